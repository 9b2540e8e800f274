// Start-up and end of the platform layer in a browser: the program parameters (the page's
// arguments), what a display failure says, the end of a run (the page then says the program has
// ended and offers to start it again), and one processor.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/program_parameters.h"
#include "platform/web/web_internal.h"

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

// The page lists every line of standard error.
bool StandardErrorIsKept()
{
    return true;
}

// A page has no command line to run a tool from.
std::string CompanionToolCommand(const char* /*name*/)
{
    return "";
}

// A browser's one reason: no WebGL 2.
std::string DisplayFailurePlace()
{
    return " in this browser: it offers no WebGL 2, or has turned it off";
}

// The run ends: the page says so and offers to start again. The end is taken from a callback of
// the browser's own timer, where emscripten catches it: right after a dialog the program runs on
// inside a promise, which would report the end as an uncaught exception.
[[noreturn]] void ExitWithCode(int exitCode)
{
    emscripten_sleep(0);
    std::exit(exitCode);
}

// A page runs on the browser's one thread: no threads are made.
int ProcessorCount()
{
    return 1;
}

// The page's program is built without threads.
bool ThreadsAvailable()
{
    return false;
}
