// The one way every reader opens a file: only a regular file is opened, without ever waiting on a
// pipe or a device, and the file whose type was checked is the file read (its open handle is
// checked, not its name). Reads are at offsets and never past the size the file had when opened.
// POSIX and Windows each have their own regular_file_*.cpp, chosen by the target system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/bmp_decode.h"

// Why a file was not opened or read whole; kNone when it was.
enum class FileRefusal : uint8_t {
    kNone,
    kMissing,          // nothing at the path
    kPermissionDenied, // there, but this user may not read it
    kCannotOpen,       // opening failed for another reason (systemReason says which)
    kIsFolder,
    kIsPipe,           // a named pipe (FIFO)
    kIsDevice,         // a character or block device (/dev/zero, a terminal, CON)
    kIsSocket,
    kNotRegular,       // something else that is no regular file
    kTooLarge,         // larger than the reader takes (size and limit say how much)
    kCannotRead,       // opened, but a read failed or came short (the file shrank)
};

// What went wrong, with the figures a message needs.
struct FileProblem {
    FileRefusal refusal = FileRefusal::kNone;
    std::string systemReason; // kCannotOpen, kCannotRead: the system's own words, if any
    uint64_t size = 0;        // kTooLarge: the file's size
    uint64_t limit = 0;       // kTooLarge: the most the reader takes
};

// A regular file open for reading and its size when it was opened. Moved, never copied; closed
// when it goes.
class OpenedFile {
public:
    OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    ~OpenedFile();

    bool IsOpen() const { return handle_ != kNoHandle; }
    uint64_t Size() const { return size_; }
    // The system handle: a descriptor on POSIX, a HANDLE on Windows.
    intptr_t Handle() const { return handle_; }

    // For the open procedures only: takes over an open handle of a regular file of size bytes.
    void Adopt(intptr_t handle, uint64_t size);
    // Closes the file now (also done when it goes).
    void Close();

private:
    static constexpr intptr_t kNoHandle = -1;
    intptr_t handle_ = kNoHandle;
    uint64_t size_ = 0;
};

// Opens path for reading when it names a regular file (a link is followed). Returns at once for a
// pipe, a device, a socket or a folder: false, with the refusal in problem, and nothing open.
bool OpenRegularFile(const std::string& path, OpenedFile* file, FileProblem* problem);

// Copies count bytes from offset into out; false when any of them lies past the size the file had
// when opened or cannot be read.
bool ReadFileAt(const OpenedFile& file, uint64_t offset, uint8_t* out, std::size_t count);

// A byte source over the open file (which must outlive it).
ByteSource FileByteSource(const OpenedFile& file);

// Reads a regular file whole into bytes when it holds at most mostBytes; else false, with the
// refusal in problem (kTooLarge before anything is read).
bool ReadWholeFile(const std::string& path, uint64_t mostBytes, std::string* bytes, FileProblem* problem);

// A few words for a one-line message after the file's name: "cannot be opened: No such file or
// directory", "is a named pipe, not a file", "is 570 MB, more than the 64 MB taken", ...
std::string FileProblemText(const FileProblem& problem);
