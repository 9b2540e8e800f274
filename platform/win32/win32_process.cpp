// Start-up and end of the platform layer on Win32: the program parameter read from the whole
// command line, what a display failure says, and the process exit.
#include <windows.h>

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
