// hold_frame: the test driver that stops a program at a chosen frame. It runs the program from its
// description exactly as the program's own main does (the question, the window, the frame loop),
// and once frame N is presented it draws no more and says so on standard output, so that a test
// can read frame N from the window. Escape ends it as it ends the program.
// Usage: hold_frame PROGRAM N [the program's own parameters]
#include <cstdio>
#include <vector>

#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "gorsk/program.h"
#include "platform/platform.h"
#include "tools/programs/known_programs.h"

namespace {

// How long the held program sleeps between two looks at its events and at Escape.
constexpr int kHoldPauseMs = 10;

// The whole text as a frame number of at least 1; false for anything else.
bool ParseFrame(const char* text, int* frame)
{
    return ParseWhole(text, frame) && *frame >= 1;
}

} // namespace

int main(int argc, char** argv)
{
    int frame = 0;
    const ProgramDescription* program = argc >= 3 ? FindProgram(argv[1]) : nullptr;
    if (program == nullptr || !ParseFrame(argv[2], &frame)) {
        std::fprintf(stderr, "usage: hold_frame PROGRAM N [parameters] (PROGRAM: %s; N at least 1)\n",
                     KnownProgramNames().c_str());
        return kUsageExitCode;
    }
    // The program sees its own name and its own parameters, as when it is started itself.
    std::vector<char*> arguments = {argv[1]};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    arguments.push_back(nullptr);
    StartProgram(*program, static_cast<int>(arguments.size()) - 1, arguments.data());
    for (int shown = 1; shown <= frame; ++shown) {
        if (!RunProgramFrame(*program)) {
            EndProcess();
        }
    }
    std::printf("held at frame %d\n", frame);
    std::fflush(stdout);
    while (EscapePressed() == 0) {
        PollWindowEvent();
        SleepMilliseconds(kHoldPauseMs);
    }
    EndProcess();
}
