// The image store over our own bitmap reader, for the backends that have no picture loader of
// their own (Linux, the web): decoded pictures in numbered slots and pixel access to one slot at a
// time. Files are read through a seeking byte source, so only the headers and the kept rows of a
// picture are ever read; a pixel read is a bounds check and one memory load.
#include <algorithm>
#include <utility>
#include <vector>

#include "formats/bmp_decode.h"
#include "formats/file_signature.h"
#include "formats/regular_file.h"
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

// Opens a regular file through the shared opener (never waiting on a pipe or a device); false,
// with the reason in the report, when it cannot.
bool OpenForStore(const char* path, OpenedFile* file, PictureLoadReport& report)
{
    FileProblem problem;
    if (!OpenRegularFile(path, file, &problem)) {
        report.failure = PictureFailureOf(problem.refusal);
        report.systemReason = problem.systemReason;
        return false;
    }
    report.opened = true;
    report.fileSize = file->Size();
    return true;
}

} // namespace

// Empties the slot first, so every failure below leaves it empty.
void LoadPicture(int slot, const char* path)
{
    FreePicture(slot);
    PictureLoadReport& report = StartPictureLoadRecord(slot);
    report.result = BmpResult{BmpStatus::kNotBitmap, "the file cannot be opened"};
    OpenedFile file;
    if (path == nullptr || !OpenForStore(path, &file, report)) {
        return;
    }
    const ByteSource source = FileByteSource(file);
    uint8_t head[kSignatureBytes] = {};
    const std::size_t headCount = std::min<uint64_t>(report.fileSize, kSignatureBytes);
    const bool headRead = ReadFileAt(file, 0, head, headCount);
    BmpPicture picture;
    if (headRead && BeginsWithBitmapSignature(head, headCount)) {
        report.result = DecodeBmp(source, kMaxStoredSide, &picture);
        report.failure = report.result.status == BmpStatus::kOk ? PictureFailure::kNone : PictureFailure::kRefused;
    } else {
        report.result = BmpResult{BmpStatus::kNotBitmap, "the file does not begin with \"BM\""};
        report.failure = PictureFailure::kNotBitmap;
        report.lookalike = headRead ? FormatFromSignature(head, headCount) : nullptr;
    }
    file.Close();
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
