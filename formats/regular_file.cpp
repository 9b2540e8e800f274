// What the two systems' file openers share: moving an open file, reading one whole, the byte
// source over one, and the words for why a file was refused.
#include "formats/regular_file.h"

#include <cstdio>
#include <utility>

namespace {

constexpr uint64_t kKibibyte = 1024;
constexpr uint64_t kMebibyte = kKibibyte * kKibibyte;

// Reads from the open file the context points at.
bool ReadOpenedFileAt(const void* context, uint64_t offset, uint8_t* out, std::size_t count)
{
    return ReadFileAt(*static_cast<const OpenedFile*>(context), offset, out, count);
}

// "300 bytes", "12 KiB", "570 MiB": whole units, rounded down.
std::string SizeText(uint64_t bytes)
{
    if (bytes < kKibibyte) {
        return std::to_string(bytes) + " bytes";
    }
    if (bytes < kMebibyte) {
        return std::to_string(bytes / kKibibyte) + " KiB";
    }
    return std::to_string(bytes / kMebibyte) + " MiB";
}

} // namespace

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(std::exchange(other.size_, 0))
{
}

// The file held before is closed first.
OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

OpenedFile::~OpenedFile()
{
    Close();
}

// The file held before is closed first.
void OpenedFile::Adopt(intptr_t handle, uint64_t size)
{
    Close();
    handle_ = handle;
    size_ = size;
}

// Reads through ReadFileAt.
ByteSource FileByteSource(const OpenedFile& file)
{
    ByteSource source;
    source.readAt = ReadOpenedFileAt;
    source.context = &file;
    source.size = file.Size();
    return source;
}

// Opened, its size checked against the limit, then one read into storage of that size.
bool ReadWholeFile(const std::string& path, uint64_t mostBytes, std::string* bytes, FileProblem* problem)
{
    OpenedFile file;
    if (!OpenRegularFile(path, &file, problem)) {
        return false;
    }
    if (file.Size() > mostBytes) {
        problem->refusal = FileRefusal::kTooLarge;
        problem->size = file.Size();
        problem->limit = mostBytes;
        return false;
    }
    bytes->resize(static_cast<std::size_t>(file.Size()));
    if (!ReadFileAt(file, 0, reinterpret_cast<uint8_t*>(bytes->data()), bytes->size())) {
        bytes->clear();
        problem->refusal = FileRefusal::kCannotRead;
        return false;
    }
    return true;
}

// One phrase per refusal.
std::string FileProblemText(const FileProblem& problem)
{
    const std::string because = problem.systemReason.empty() ? "" : ": " + problem.systemReason;
    switch (problem.refusal) {
    case FileRefusal::kNone:
        return "";
    case FileRefusal::kMissing:
        return "cannot be opened: there is no such file";
    case FileRefusal::kPermissionDenied:
        return "cannot be opened: permission denied";
    case FileRefusal::kCannotOpen:
        return "cannot be opened" + because;
    case FileRefusal::kIsFolder:
        return "is a folder, not a file";
    case FileRefusal::kIsPipe:
        return "is a named pipe, not a file";
    case FileRefusal::kIsDevice:
        return "is a device, not a file";
    case FileRefusal::kIsSocket:
        return "is a socket, not a file";
    case FileRefusal::kNotRegular:
        return "is not a regular file";
    case FileRefusal::kTooLarge:
        return "is " + SizeText(problem.size) + ", more than the " + SizeText(problem.limit) + " it may have";
    case FileRefusal::kCannotRead:
        return "cannot be read" + (because.empty() ? std::string(" (did it shrink while it was read?)") : because);
    }
    return "";
}
