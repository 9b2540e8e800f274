// The image store over our own bitmap reader, for the backends that have no picture loader of
// their own (Linux, the web): decoded pictures in numbered slots and pixel access to one slot at a
// time. Files are read through a seeking byte source, so only the headers and the kept rows of a
// picture are ever read; a pixel read is a bounds check and one memory load.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

#include "formats/bmp_decode.h"
#include "formats/file_signature.h"
#include "platform/picture_load_report.h"
#include "platform/picture_slots.h"
#include "platform/platform.h"

namespace {

constexpr PixelColor kBlack = 0x00000000u;

// One filled slot: the declared size and the kept top-left pixels.
struct StoredPicture {
    int width = 0;  // declared size, reported by PictureSize
    int height = 0;
    int storedWidth = 0; // kept columns and rows, at most kMaxStoredSide each
    int storedHeight = 0;
    std::vector<PixelColor> pixels; // storedWidth per row, rows from the top
};

// The slots and what the one pixel access reads.
struct ImageStore {
    PictureSlots<StoredPicture> slots;
    const PixelColor* accessPixels = nullptr; // the open slot's pixels; null in an empty access
    int accessWidth = 0;                      // the open slot's kept extent; 0 in an empty access
    int accessHeight = 0;
} store;

// Reads from the file descriptor the context points at; false on any short or failed read.
bool ReadFileAt(const void* context, uint64_t offset, uint8_t* out, std::size_t count)
{
    const int descriptor = *static_cast<const int*>(context);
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

// The open access reads nothing from here on.
void DetachAccess()
{
    store.accessPixels = nullptr;
    store.accessWidth = 0;
    store.accessHeight = 0;
}

// Decoded pixels are released with their slot.
void ReleasePicture(StoredPicture& /*picture*/)
{
}

// Opens a regular file for reading without blocking on devices or pipes; -1, with the reason in
// the report, when it cannot.
int OpenRegularFile(const char* path, PictureLoadReport& report)
{
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        const int error = errno;
        report.failure = error == ENOENT || error == ENOTDIR ? PictureFailure::kMissing
                         : error == EACCES || error == EPERM ? PictureFailure::kPermissionDenied
                                                             : PictureFailure::kCannotOpen;
        report.systemReason = std::strerror(error);
        return -1;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        report.failure = S_ISDIR(status.st_mode) ? PictureFailure::kIsFolder : PictureFailure::kNotRegularFile;
        close(descriptor);
        return -1;
    }
    report.opened = true;
    report.fileSize = static_cast<uint64_t>(status.st_size);
    return descriptor;
}

} // namespace

// Empties the slot first, so every failure below leaves it empty.
void LoadPicture(int slot, const char* path)
{
    FreePicture(slot);
    PictureLoadReport& report = StartPictureLoadRecord(slot);
    report.result = BmpResult{BmpStatus::kNotBitmap, "the file cannot be opened"};
    const int descriptor = path != nullptr ? OpenRegularFile(path, report) : -1;
    if (descriptor < 0) {
        return;
    }
    ByteSource source;
    source.readAt = ReadFileAt;
    source.context = &descriptor;
    source.size = report.fileSize;
    uint8_t head[kSignatureBytes] = {};
    const std::size_t headCount = std::min<uint64_t>(report.fileSize, kSignatureBytes);
    const bool headRead = ReadFileAt(&descriptor, 0, head, headCount);
    BmpPicture picture;
    if (headRead && BeginsWithBitmapSignature(head, headCount)) {
        report.result = DecodeBmp(source, kMaxStoredSide, &picture);
        report.failure = report.result.status == BmpStatus::kOk ? PictureFailure::kNone : PictureFailure::kRefused;
    } else {
        report.result = BmpResult{BmpStatus::kNotBitmap, "the file does not begin with \"BM\""};
        report.failure = PictureFailure::kNotBitmap;
        report.lookalike = headRead ? FormatFromSignature(head, headCount) : nullptr;
    }
    close(descriptor);
    if (report.failure != PictureFailure::kNone) {
        return;
    }
    report.form = picture.form;
    StoredPicture& stored = store.slots.filled[slot];
    stored.width = picture.form.width;
    stored.height = picture.form.height;
    stored.storedWidth = picture.storedWidth;
    stored.storedHeight = picture.storedHeight;
    stored.pixels = std::move(picture.pixels);
}

// The slot is emptied even when the size is refused.
bool CreateBlackPicture(int slot, int width, int height)
{
    FreePicture(slot);
    if (width <= 0 || height <= 0 || width > kMaxStoredSide || height > kMaxStoredSide) {
        return false;
    }
    StoredPicture& stored = store.slots.filled[slot];
    stored.width = width;
    stored.height = height;
    stored.storedWidth = width;
    stored.storedHeight = height;
    stored.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlack);
    return true;
}

// The declared size, which may exceed the kept corner; null outputs are skipped.
void PictureSize(int slot, int* width, int* height)
{
    SlotPictureSize(store.slots, slot, width, height);
}

// An access open on the slot reads nothing afterwards.
void FreePicture(int slot)
{
    EmptySlot(store.slots, slot, DetachAccess, ReleasePicture);
}

// Every slot is empty afterwards; an open access reads nothing.
void FreeAllPictures()
{
    EmptyAllSlots(store.slots, DetachAccess, ReleasePicture);
}

// Any earlier access is ended; an empty slot gives an access that reads kInvalidPixel.
void BeginPixelAccess(int slot)
{
    EndPixelAccess();
    const StoredPicture* picture = OpenSlotAccess(store.slots, slot);
    if (picture != nullptr) {
        store.accessPixels = picture->pixels.data();
        store.accessWidth = picture->storedWidth;
        store.accessHeight = picture->storedHeight;
    }
}

// Outside the kept corner is outside the picture as far as reads go: kInvalidPixel.
PixelColor ReadPixel(int x, int y)
{
    if (static_cast<unsigned>(x) < static_cast<unsigned>(store.accessWidth) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(store.accessHeight)) {
        return store.accessPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(store.accessWidth) +
                                  static_cast<std::size_t>(x)];
    }
    return kInvalidPixel;
}

// Reads give kInvalidPixel until the next BeginPixelAccess.
void EndPixelAccess()
{
    CloseSlotAccess(store.slots);
    DetachAccess();
}
