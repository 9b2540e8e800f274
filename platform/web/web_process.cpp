// Start-up and end of the platform layer in a browser: the program parameters (the page's
// arguments), the end sequence, the end of a run (the page then says the program has ended and
// offers to start it again), sleeping by handing control to the browser, and one processor.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/event_list.h"
#include "platform/interactive_input.h"
#include "platform/platform.h"
#include "platform/program_parameters.h"
#include "platform/web/web_internal.h"

namespace {

// Exit code of a run that cannot draw in this browser.
constexpr int kNoDisplayExitCode = 1;

// Ends the run with the exit code. The end is taken from a callback of the browser's own timer,
// where emscripten catches it: right after a dialog the program runs on inside a promise, which
// would report the end as an uncaught exception.
[[noreturn]] void EndRun(int exitCode)
{
    emscripten_sleep(0);
    std::exit(exitCode);
}

} // namespace

// Remembers the parameters and the program name; empties the event list, the window and the images.
void PlatformInit(int argc, char** argv)
{
    RememberProgramArguments(argc, argv);
    ResetPageEvents();
    DestroyToolkitWindow();
    FreeAllPictures();
}

// A page's program has no folder of its own: its maps are where the page wrote them.
const char* ProgramFolder()
{
    return "";
}

// Standard error goes to the page's message list, which is no terminal: a refusal is also shown
// in a page dialog.
bool StandardErrorIsTerminal()
{
    return false;
}

// Files, libraries, windows, images, in that order; returns to the caller.
void RunEndSequence()
{
    // No open files or loaded libraries are held here: pictures are read whole by the image store.
    DestroyToolkitWindow();
    FreeAllPictures();
}

// The end sequence, the event list and the input queue, then the run ends with exit code 0: the
// page says so and offers to start again.
[[noreturn]] void EndProcess()
{
    RunEndSequence();
    ReleaseRecordedEvents();
    ForgetInput();
    EndRun(EXIT_SUCCESS);
}

// One line on stderr (the page's messages), the end sequence, exit code 1.
[[noreturn]] void EndWithDisplayFailure(const char* what)
{
    std::fprintf(stderr, "%s: %s in this browser: it offers no WebGL 2, or has turned it off\n", ProgramName(), what);
    RunEndSequence();
    EndRun(kNoDisplayExitCode);
}

// A page runs on the browser's one thread: no threads are made.
int ProcessorCount()
{
    return 1;
}

// Hands control to the browser for the time given (ASYNCIFY unwinds and rewinds the program's
// stack), so the page stays alive while a program's own loop runs.
void SleepMilliseconds(int milliseconds)
{
    emscripten_sleep(static_cast<unsigned int>(milliseconds > 0 ? milliseconds : 0));
}
