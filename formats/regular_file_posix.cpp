// Opening and reading regular files on POSIX systems (Linux, emscripten's file system): open with
// O_NONBLOCK, so a pipe without a writer or a device never holds the caller, then fstat on the open
// descriptor decides, so the file checked is the file read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "formats/regular_file.h"

namespace {

// The refusal for an open that failed with error.
FileRefusal OpenRefusal(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileRefusal::kMissing;
    case EACCES:
    case EPERM:
        return FileRefusal::kPermissionDenied;
    case EISDIR:
        return FileRefusal::kIsFolder;
    case ENXIO: // a socket, or a device with nothing behind it
        return FileRefusal::kNotRegular;
    default:
        return FileRefusal::kCannotOpen;
    }
}

// The refusal for a file of the given mode that is not regular.
FileRefusal TypeRefusal(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return FileRefusal::kIsFolder;
    }
    if (S_ISFIFO(mode)) {
        return FileRefusal::kIsPipe;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileRefusal::kIsDevice;
    }
    if (S_ISSOCK(mode)) {
        return FileRefusal::kIsSocket;
    }
    return FileRefusal::kNotRegular;
}

} // namespace

// Open without waiting, then the type of what was opened.
bool OpenRegularFile(const std::string& path, OpenedFile* file, FileProblem* problem)
{
    file->Close();
    *problem = FileProblem{};
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        const int error = errno;
        problem->refusal = OpenRefusal(error);
        problem->systemReason = std::strerror(error);
        // A socket cannot be opened at all: its type, for the message only, from its name.
        struct stat named {};
        if (error == ENXIO && stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            problem->refusal = TypeRefusal(named.st_mode);
        }
        return false;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        const int error = errno;
        close(descriptor);
        problem->refusal = FileRefusal::kCannotOpen;
        problem->systemReason = std::strerror(error);
        return false;
    }
    if (!S_ISREG(status.st_mode) || status.st_size < 0) {
        close(descriptor);
        problem->refusal = TypeRefusal(status.st_mode);
        return false;
    }
    file->Adopt(descriptor, static_cast<uint64_t>(status.st_size));
    return true;
}

// pread until every byte is in, retrying interrupted reads.
bool ReadFileAt(const OpenedFile& file, uint64_t offset, uint8_t* out, std::size_t count)
{
    if (!file.IsOpen() || offset > file.Size() || count > file.Size() - offset) {
        return false;
    }
    const auto descriptor = static_cast<int>(file.Handle());
    while (count > 0) {
        const ssize_t got = pread(descriptor, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        out += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// Closed once; a moved-from or never opened file has nothing to close.
void OpenedFile::Close()
{
    if (handle_ != kNoHandle) {
        close(static_cast<int>(handle_));
        handle_ = kNoHandle;
        size_ = 0;
    }
}
