// Opening and reading regular files on Windows: the path is opened (folders too, so that they can
// be told apart) and the open handle's type decides: a disk file that is no folder is read, a pipe,
// a character device (CON, NUL, a serial port) or a folder is refused before any byte is read.
#include <windows.h>

#include <algorithm>

#include "formats/regular_file.h"

namespace {

// Room for the system's own words on an error.
constexpr DWORD kReasonLength = 512;

// The refusal for an open that failed with error.
FileRefusal OpenRefusal(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return FileRefusal::kMissing;
    case ERROR_ACCESS_DENIED:
        return FileRefusal::kPermissionDenied;
    default:
        return FileRefusal::kCannotOpen;
    }
}

// The system's sentence for error on one line, without its closing full stop.
std::string ErrorText(DWORD error)
{
    char text[kReasonLength] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, kReasonLength, nullptr);
    std::string reason(text, length);
    std::replace(reason.begin(), reason.end(), '\r', ' ');
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason;
}

// The refusal for the open handle: kNone for a disk file that is no folder.
FileRefusal HandleRefusal(HANDLE file)
{
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION information;
        ZeroMemory(&information, sizeof(information));
        if (!GetFileInformationByHandle(file, &information)) {
            return FileRefusal::kNotRegular;
        }
        return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileRefusal::kIsFolder
                                                                               : FileRefusal::kNone;
    }
    case FILE_TYPE_PIPE:
        return FileRefusal::kIsPipe;
    case FILE_TYPE_CHAR:
        return FileRefusal::kIsDevice;
    default:
        return FileRefusal::kNotRegular;
    }
}

} // namespace

// Opened existing only, shared for reading; folders open too (backup semantics), to be refused by
// their type like the rest.
bool OpenRegularFile(const std::string& path, OpenedFile* file, FileProblem* problem)
{
    file->Close();
    *problem = FileProblem{};
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        problem->refusal = OpenRefusal(error);
        problem->systemReason = ErrorText(error);
        return false;
    }
    problem->refusal = HandleRefusal(handle);
    LARGE_INTEGER size;
    size.QuadPart = 0;
    if (problem->refusal == FileRefusal::kNone && (!GetFileSizeEx(handle, &size) || size.QuadPart < 0)) {
        problem->refusal = FileRefusal::kNotRegular;
    }
    if (problem->refusal != FileRefusal::kNone) {
        CloseHandle(handle);
        return false;
    }
    file->Adopt(reinterpret_cast<intptr_t>(handle), static_cast<uint64_t>(size.QuadPart));
    return true;
}

// ReadFile at each offset until every byte is in.
bool ReadFileAt(const OpenedFile& file, uint64_t offset, uint8_t* out, std::size_t count)
{
    if (!file.IsOpen() || offset > file.Size() || count > file.Size() - offset) {
        return false;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(file.Handle());
    while (count > 0) {
        OVERLAPPED at;
        ZeroMemory(&at, sizeof(at));
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
        DWORD got = 0;
        if (!ReadFile(handle, out, wanted, &got, &at) || got == 0) {
            return false;
        }
        out += got;
        offset += got;
        count -= got;
    }
    return true;
}

// Closed once; a moved-from or never opened file has nothing to close.
void OpenedFile::Close()
{
    if (handle_ != kNoHandle) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = kNoHandle;
        size_ = 0;
    }
}
