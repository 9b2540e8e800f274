// Start-up and end of the platform layer on Win32: the program parameter read from the whole
// command line, the end sequence in its fixed order, the process exit and sleeping.
#include <windows.h>

#include <string>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

// The exit code of every run.
constexpr UINT kExitCode = 0;

struct ProcessState {
    std::string firstParameter; // the token after the program's path (PlatformInit)
} processState;

} // namespace

// The parameter comes from GetCommandLineA, not from argv: the C runtime's own rules for quotes
// and backslashes are not this system's.
void PlatformInit(int /*argc*/, char** /*argv*/)
{
    processState.firstParameter = FirstParameterOfCommandLine(GetCommandLineA());
    ResetEvents();
    DestroyToolkitWindow();
    FreeAllPictures();
}

// The first parameter as the command line's tokenizer found it, or "".
const char* FirstProgramParameter()
{
    return processState.firstParameter.c_str();
}

// Files, libraries, windows, images, in that order; returns to the caller.
void RunEndSequence()
{
    // This layer keeps no file open (a picture's file is closed once its first bytes are read)
    // and loads no library itself, so the sequence proper starts at the windows.
    DestroyToolkitWindow();
    FreeAllPictures();
}

// The end sequence, the event list, then ExitProcess(0).
void EndProcess()
{
    RunEndSequence();
    ReleaseEventMemory();
    ExitProcess(kExitCode);
}

// Sleep(milliseconds): at least that long.
void SleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0) {
        Sleep(static_cast<DWORD>(milliseconds));
    }
}
