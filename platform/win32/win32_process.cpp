// Start-up and end of the platform layer on Win32: the program parameter read from the whole
// command line, what a display failure says, and the process exit.
#include <windows.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/command_line_tokens.h"
#include "platform/platform.h"
#include "platform/program_parameters.h"
#include "platform/win32/win32_internal.h"

namespace {

// The ending the program's file name carries on Windows, left out of messages.
constexpr const char* kExecutableEnding = ".exe";
// Room for the system's own wording of an error.
constexpr DWORD kReasonLength = 512;
// Room for the program's own path.
constexpr DWORD kPathRoom = MAX_PATH * 4;
// The console device a program attached to a console writes to.
constexpr const char* kConsoleOutput = "CONOUT$";

// The last component of the program's path, without a trailing ".exe" in any letter case.
std::string ProgramNameFromPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const std::string ending = kExecutableEnding;
    if (name.size() > ending.size() &&
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str() + name.size() - ending.size(),
                       static_cast<int>(ending.size()), ending.c_str(), static_cast<int>(ending.size())) == CSTR_EQUAL) {
        name.resize(name.size() - ending.size());
    }
    return name;
}

// True when the standard handle leads somewhere: it is set and names an open file of any kind.
bool StandardHandleIsOpen(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The C stream reopened on the attached console, and the standard handle set to it.
void ReopenOnConsole(FILE* stream, DWORD which)
{
    if (std::freopen(kConsoleOutput, "w", stream) == nullptr) {
        return;
    }
    SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

// The programs are built without a console of their own, so that a start from Explorer opens
// none. Started from a command prompt, they write their lines into the prompt's console: it is
// attached, and standard output and error are reopened on it where they lead nowhere yet. Where a
// handle was given (a pipe, a file) or no console started the program, nothing changes.
void UseStartingConsole()
{
    const bool errorOpen = StandardHandleIsOpen(STD_ERROR_HANDLE);
    const bool outputOpen = StandardHandleIsOpen(STD_OUTPUT_HANDLE);
    if ((errorOpen && outputOpen) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!errorOpen) {
        ReopenOnConsole(stderr, STD_ERROR_HANDLE);
    }
    if (!outputOpen) {
        ReopenOnConsole(stdout, STD_OUTPUT_HANDLE);
    }
}

} // namespace

// FormatMessageA's text for GetLastError, cut to one line without a closing full stop.
std::string LastErrorText()
{
    const DWORD error = GetLastError();
    char text[kReasonLength] = {};
    const DWORD length = error == 0 ? 0 : FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                                         nullptr, error, 0, text, kReasonLength, nullptr);
    std::string reason(text, length);
    for (char& c : reason) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "no reason given" : reason;
}

// The parameter comes from GetCommandLineA, not from argv: the C runtime's own rules for quotes
// and backslashes are not this system's.
void PlatformInit(int /*argc*/, char** /*argv*/)
{
    UseStartingConsole();
    const char* commandLine = GetCommandLineA();
    const std::vector<std::string> tokens = CommandLineTokens(commandLine);
    RememberProgramParameters(ProgramNameFromPath(tokens.empty() ? std::string() : tokens.front()),
                              std::vector<std::string>(tokens.size() > 1 ? tokens.begin() + 1 : tokens.end(), tokens.end()));
    ResetEvents();
    DestroyToolkitWindow();
    FreeAllPictures();
}

// GetModuleFileNameA without the file's name; read once.
const char* ProgramFolder()
{
    static const std::string folder = [] {
        char path[kPathRoom] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, kPathRoom);
        std::string text = length > 0 && length < kPathRoom ? std::string(path, length) : std::string();
        const std::size_t separator = text.find_last_of("\\/");
        return separator == std::string::npos ? std::string() : text.substr(0, separator);
    }();
    return folder.c_str();
}

// A console (a character device) behind the standard error handle.
bool StandardErrorIsTerminal()
{
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR;
}

// A console, a pipe or a file; not a program started with no standard error at all.
bool StandardErrorIsKept()
{
    return StandardHandleIsOpen(STD_ERROR_HANDLE);
}

// The tool's file beside the program, when it is there.
std::string CompanionToolCommand(const char* name)
{
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        return "";
    }
    const std::string path = folder + "\\" + name + kExecutableEnding;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "";
    }
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// The desktop, and the system's wording of the last error.
std::string DisplayFailurePlace()
{
    return " on this desktop: " + LastErrorText();
}

// ExitProcess, after the end sequence.
void ExitWithCode(int exitCode)
{
    ExitProcess(static_cast<UINT>(exitCode));
}

// GetSystemInfo's count of processors.
int ProcessorCount()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

// A desktop process makes threads as it likes.
bool ThreadsAvailable()
{
    return true;
}
