// input_probe: the interactive-input contract made visible for the desktop tests. It opens the
// toolkit window (windowed, kProbeWidth x kProbeHeight), starts interactive input (unless
// --passive) and prints one line on standard output per input event it takes, with what KeyHeld
// says at that moment; commands on standard input ask for the rest. Built for Linux and Windows.
// Usage: input_probe [--passive]
//   output: "ready W H", "key-down KEY REPEAT HELD", "key-up KEY HELD", "move X Y DX DY",
//           "button-down B X Y", "button-up B X Y", "wheel STEPS", "resize W H", "drop PATH",
//           "drop-end", "close" (a close request), "round N" (N events taken in one round)
//   commands: "size", "full-screen 0|1", "controller", "clock MS", "count", "hold MS", "quit"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "gorsk/gorsk.h"
#include "platform/platform.h"

namespace {

// The probe window's client size.
constexpr int kProbeWidth = 320;
constexpr int kProbeHeight = 240;
constexpr int kColourDepth = 32;
// How long the probe sleeps between two rounds of taking events.
constexpr int kPauseMs = 5;
// Exit code of a wrong command line.
constexpr int kUsageExitCode = 2;

// Command lines read from standard input by a thread of their own, handed to the main loop.
struct CommandInbox {
    std::mutex lock;
    std::deque<std::string> lines; // waiting, oldest first
    std::atomic<bool> closed{false}; // standard input has ended
} inbox;

// Reads standard input line by line until it ends.
void ReadCommands()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::lock_guard<std::mutex> guard(inbox.lock);
        inbox.lines.push_back(line);
    }
    inbox.closed = true;
}

// The oldest waiting command; false when none waits.
bool NextCommand(std::string* line)
{
    const std::lock_guard<std::mutex> guard(inbox.lock);
    if (inbox.lines.empty()) {
        return false;
    }
    *line = inbox.lines.front();
    inbox.lines.pop_front();
    return true;
}

// The event's line.
void SayEvent(const InputEvent& event)
{
    switch (event.kind) {
    case kInputKeyDown:
        std::printf("key-down %d %d %d\n", event.key, event.repeat ? 1 : 0, KeyHeld(event.key) ? 1 : 0);
        break;
    case kInputKeyUp:
        std::printf("key-up %d %d\n", event.key, KeyHeld(event.key) ? 1 : 0);
        break;
    case kInputPointerMove:
        std::printf("move %d %d %d %d\n", event.x, event.y, event.dx, event.dy);
        break;
    case kInputButtonDown:
        std::printf("button-down %d %d %d\n", event.button, event.x, event.y);
        break;
    case kInputButtonUp:
        std::printf("button-up %d %d %d\n", event.button, event.x, event.y);
        break;
    case kInputWheel:
        std::printf("wheel %.3f\n", static_cast<double>(event.wheel));
        break;
    case kInputResize:
        std::printf("resize %d %d\n", event.x, event.y);
        break;
    case kInputDrop:
        std::printf("drop %s\n", event.path);
        break;
    case kInputDropEnd:
        std::printf("drop-end\n");
        break;
    default:
        std::printf("unknown %d\n", static_cast<int>(event.kind));
        break;
    }
}

// Takes every input event of one round and says each; says the round's length when it had any.
int TakeRound(bool sayEvents)
{
    int taken = 0;
    InputEvent event;
    while (TakeInputEvent(&event)) {
        ++taken;
        if (sayEvents) {
            SayEvent(event);
        }
    }
    if (taken > 0 && sayEvents) {
        std::printf("round %d\n", taken);
    }
    return taken;
}

// Says a close request among the recorded window events; the others are only taken.
void TakeWindowEvents()
{
    int32_t code = kWindowEventNone;
    while (TakeRecordedEvent(&code)) {
        if (code == kWindowEventClose) {
            std::printf("close\n");
        }
    }
}

// Carries out one command; false for "quit".
bool Obey(const std::string& line)
{
    int value = 0;
    if (line == "quit") {
        return false;
    }
    if (line == "size") {
        int width = 0;
        int height = 0;
        WindowClientSize(Screen().window, &width, &height);
        std::printf("size %d %d\n", width, height);
    } else if (std::sscanf(line.c_str(), "full-screen %d", &value) == 1) {
        SetDesktopFullScreen(value != 0);
        std::printf("full-screen %d\n", value);
    } else if (line == "controller") {
        const ControllerState pad = ReadController();
        std::printf("controller %d %.3f %.3f %.3f %.3f %.3f %.3f\n", pad.connected ? 1 : 0, static_cast<double>(pad.leftX),
            static_cast<double>(pad.leftY), static_cast<double>(pad.rightX), static_cast<double>(pad.rightY),
            static_cast<double>(pad.leftTrigger), static_cast<double>(pad.rightTrigger));
    } else if (std::sscanf(line.c_str(), "clock %d", &value) == 1) {
        const double before = SecondsNow();
        SleepMilliseconds(value);
        std::printf("clock %.6f %.6f\n", before, SecondsNow());
    } else if (line == "count") {
        // Every round until one finds nothing: what a flood left queued.
        int total = 0;
        for (int taken = TakeRound(false); taken > 0; taken = TakeRound(false)) {
            total += taken;
        }
        std::printf("count %d\n", total);
    } else if (std::sscanf(line.c_str(), "hold %d", &value) == 1) {
        SleepMilliseconds(value);
        std::printf("held\n");
    } else {
        std::printf("unknown command %s\n", line.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool passive = argc == 2 && std::strcmp(argv[1], "--passive") == 0;
    if (argc > 2 || (argc == 2 && !passive)) {
        std::fprintf(stderr, "usage: input_probe [--passive]\n");
        return kUsageExitCode;
    }
    // Every line reaches the test at once (line buffering means full buffering on Windows).
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    PlatformInit(argc, argv);
    OpenScreenAs(kProbeWidth, kProbeHeight, kColourDepth, "input probe", false);
    if (!passive) {
        StartInteractiveInput();
    }
    std::thread reader(ReadCommands);
    reader.detach();
    std::printf("ready %d %d\n", kProbeWidth, kProbeHeight);
    for (;;) {
        std::string line;
        while (NextCommand(&line)) {
            if (!Obey(line)) {
                EndProcess();
            }
        }
        if (inbox.closed) {
            EndProcess();
        }
        // A passive probe takes nothing: the "count" command shows what would wait.
        if (!passive) {
            TakeRound(true);
        } else {
            DispatchOneMessage();
        }
        TakeWindowEvents();
        SleepMilliseconds(kPauseMs);
    }
}
