// The end of every program, written once for every backend: the end sequence in its fixed order,
// then the event list and the input queue the platform keeps, then the backend's own exit.
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/event_list.h"
#include "platform/interactive_input.h"
#include "platform/platform.h"

namespace {

// The exit code of a run that cannot make or keep its window or OpenGL context.
constexpr int kDisplayFailureExitCode = 1;

} // namespace

// Files, libraries, windows, images, in that order; returns to the caller.
void RunEndSequence()
{
    // Open files and loaded libraries come first. No backend holds a file open (a picture's file is
    // closed once it is read) or a library the end must unload (OpenGL's goes with the window), so
    // the sequence proper starts at the windows.
    DestroyToolkitWindow();
    FreeAllPictures();
}

// The end sequence, the lists, then the backend's exit.
void EndWithCode(int exitCode)
{
    RunEndSequence();
    ReleaseRecordedEvents();
    ForgetInput();
    ExitWithCode(exitCode);
}

// Exit code 0.
void EndProcess()
{
    EndWithCode(EXIT_SUCCESS);
}

// The same end with the code given.
void EndProcessWithCode(int exitCode)
{
    EndWithCode(exitCode);
}

// One line told to the person with the place and the reason, read first; then the end, exit code 1.
void EndWithDisplayFailure(const char* what)
{
    const std::string place = DisplayFailurePlace();
    TellPerson(what + place);
    EndWithCode(kDisplayFailureExitCode);
}
