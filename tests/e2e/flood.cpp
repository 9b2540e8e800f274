// A bounded input flood for the end-to-end tests: from a client of its own, fakes pointer motion
// over the whole screen and taps of an ordinary key through XTest, as fast as the X server takes
// them, for the given number of seconds; then waits until the server has handled them all.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Exit codes: done, the display or XTest is missing, a wrong command line.
constexpr int kExitDone = 0;
constexpr int kExitNoDisplay = 1;
constexpr int kExitUsage = 2;
// Longest flood the command accepts, in seconds: the tool is bounded whatever it is asked.
constexpr double kMaxSeconds = 600.0;
// Requests written before the connection is flushed and the clock looked at again.
constexpr int kMovesPerBatch = 256;
// One key tap (press and release) goes with this many moves (or would, when only taps are sent).
constexpr int kMovesPerTap = 4;
// Steps between successive pointer positions, prime to most screen sizes so the pointer covers
// the screen instead of a line.
constexpr int kStepX = 37;
constexpr int kStepY = 23;
// Fake events take effect at once.
constexpr unsigned long kNoDelay = CurrentTime;
// The key that is tapped: one no program of this system reads.
constexpr KeySym kTappedKey = XK_a;
// The screen the pointer moves on.
constexpr int kScreenOfDefault = -1;

// What the flood sends.
struct FloodKinds {
    bool moves = true;
    bool taps = true;
};

// What the flood sent.
struct FloodCount {
    long moves = 0;
    long taps = 0;
};

// Sends moves and taps until the time is up, then waits for the server to have handled them.
FloodCount Flood(Display* display, double seconds, FloodKinds kinds)
{
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const KeyCode key = XKeysymToKeycode(display, kTappedKey);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    FloodCount count;
    int x = 0;
    int y = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < kMovesPerBatch; ++i) {
            if (kinds.moves) {
                x = (x + kStepX) % width;
                y = (y + kStepY) % height;
                XTestFakeMotionEvent(display, kScreenOfDefault, x, y, kNoDelay);
                ++count.moves;
            }
            if (kinds.taps && key != 0 && i % kMovesPerTap == 0) {
                XTestFakeKeyEvent(display, key, True, kNoDelay);
                XTestFakeKeyEvent(display, key, False, kNoDelay);
                ++count.taps;
            }
        }
        XFlush(display);
    }
    XSync(display, False);
    return count;
}

} // namespace

// flood SECONDS [moves|taps]: floods the display DISPLAY names with both kinds of input, or only
// the one named; prints what it sent.
int main(int argc, char** argv)
{
    FloodKinds kinds;
    if (argc == 3 && std::strcmp(argv[2], "moves") == 0) {
        kinds.taps = false;
    } else if (argc == 3 && std::strcmp(argv[2], "taps") == 0) {
        kinds.moves = false;
    } else if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS [moves|taps]\n", argv[0]);
        return kExitUsage;
    }
    char* rest = nullptr;
    const double seconds = std::strtod(argv[1], &rest);
    if (rest == argv[1] || *rest != '\0' || !(seconds > 0.0) || seconds > kMaxSeconds) {
        std::fprintf(stderr, "%s: SECONDS must be a number above 0 and at most %.0f\n", argv[0], kMaxSeconds);
        return kExitUsage;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the display named by DISPLAY\n", argv[0]);
        return kExitNoDisplay;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == False) {
        std::fprintf(stderr, "%s: the X server %s has no XTEST extension\n", argv[0], DisplayString(display));
        XCloseDisplay(display);
        return kExitNoDisplay;
    }
    const FloodCount count = Flood(display, seconds, kinds);
    XCloseDisplay(display);
    std::printf("flood: %ld moves and %ld key taps in %.1f s\n", count.moves, count.taps, seconds);
    return kExitDone;
}
