// The image store on Win32 and GDI: map pictures loaded by LoadImageA from the file's full path
// (palette pictures converted to the display's format), the work image a display-compatible
// bitmap filled black, and pixels read with GetPixel through a memory device context.
#include <windows.h>

#include <algorithm>
#include <string>

#include "formats/bmp_decode.h"
#include "formats/file_signature.h"
#include "formats/regular_file.h"
#include "platform/picture_load_report.h"
#include "platform/picture_slots.h"
#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

// A DIB section at the file's own size and depth; the second attempt converts to the display.
constexpr UINT kLoadAsDibSection = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
constexpr UINT kLoadForDisplay = LR_LOADFROMFILE;
// Pictures of this many bits per pixel or fewer carry a palette and are loaded a second time.
constexpr WORD kPaletteDepth = 8;
// Room for a full path, as GetFullPathNameA asks for it.
constexpr DWORD kPathRoom = MAX_PATH * 4;
static_assert(CLR_INVALID == kInvalidPixel, "GetPixel's failure value is the store's invalid pixel");

// One filled slot: the bitmap and its size and depth as GetObjectA reported them.
struct StoredBitmap {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// The slots and the one pixel access's device context.
struct PictureStore {
    PictureSlots<StoredBitmap> slots;
    HDC accessContext = nullptr;        // the memory device context; null in an empty access
    HGDIOBJ accessPrevious = nullptr;   // what the context held before the slot's bitmap
} store;

// Width, height and depth of a bitmap; false when GetObjectA cannot describe it.
bool DescribeBitmap(HBITMAP bitmap, StoredBitmap* stored)
{
    BITMAP description;
    ZeroMemory(&description, sizeof(description));
    if (GetObjectA(bitmap, sizeof(description), &description) == 0) {
        return false;
    }
    stored->bitmap = bitmap;
    stored->width = description.bmWidth;
    stored->height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
    stored->bitsPerPixel = description.bmBitsPixel;
    return true;
}

// The path as LoadImageA must be given it: a relative name made full from the current folder, so
// that GDI does not look in the program's own folder first. The path itself when that fails.
std::string FullPath(const char* path)
{
    char full[kPathRoom] = {};
    const DWORD length = GetFullPathNameA(path, kPathRoom, full, nullptr);
    return length > 0 && length < kPathRoom ? std::string(full, length) : std::string(path);
}

// Opens the file through the shared opener (a regular file only, refused without waiting
// otherwise) and checks what can be checked before GDI sees it: "BM" first, and a declared size
// GDI may hold whole. False, with the reason in the report, when the file must not reach
// LoadImageA; the file is closed again either way.
bool CheckBeforeLoading(const std::string& path, PictureLoadReport& report)
{
    OpenedFile file;
    FileProblem problem;
    if (!OpenRegularFile(path, &file, &problem)) {
        report.failure = PictureFailureOf(problem.refusal);
        report.systemReason = problem.systemReason;
        return false;
    }
    report.opened = true;
    report.fileSize = file.Size();
    uint8_t head[kSignatureBytes] = {};
    const std::size_t headCount = static_cast<std::size_t>(std::min<uint64_t>(report.fileSize, kSignatureBytes));
    const bool headRead = ReadFileAt(file, 0, head, headCount);
    if (!headRead || !BeginsWithBitmapSignature(head, headCount)) {
        report.failure = PictureFailure::kNotBitmap;
        report.result = BmpResult{BmpStatus::kNotBitmap, "the file does not begin with \"BM\""};
        report.lookalike = headRead ? FormatFromSignature(head, headCount) : nullptr;
        return false;
    }
    report.result = ReadBmpForm(FileByteSource(file), &report.form);
    file.Close();
    // GDI accepts some files our reader refuses; only a declared size it would hold whole stops it.
    const int64_t pixels = int64_t{report.form.width} * int64_t{report.form.height};
    if (report.result.status == BmpStatus::kOk && pixels > kMaxLoadedPixels) {
        report.failure = PictureFailure::kTooLarge;
        return false;
    }
    return true;
}

// Ends the access on the slot: its bitmap is deselected and the memory context deleted.
void CloseAccessContext()
{
    if (store.accessContext != nullptr) {
        SelectObject(store.accessContext, store.accessPrevious);
        DeleteDC(store.accessContext);
        store.accessContext = nullptr;
        store.accessPrevious = nullptr;
    }
}

// The slot's bitmap is given back to GDI.
void ReleaseBitmap(StoredBitmap& stored)
{
    DeleteObject(stored.bitmap);
}

} // namespace

// Empties the slot; then the file, by its full path, must pass the checks above, and LoadImageA
// must load it (a second time, converted to the display's format, for 8 bits per pixel or fewer).
void LoadPicture(int slot, const char* path)
{
    FreePicture(slot);
    PictureLoadReport& report = StartPictureLoadRecord(slot);
    if (path == nullptr) {
        return;
    }
    const std::string fullPath = FullPath(path);
    if (!CheckBeforeLoading(fullPath, report)) {
        return;
    }
    report.failure = PictureFailure::kRefused;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(instance, fullPath.c_str(), IMAGE_BITMAP, 0, 0, kLoadAsDibSection));
    if (bitmap == nullptr) {
        return;
    }
    StoredBitmap stored;
    if (!DescribeBitmap(bitmap, &stored)) {
        DeleteObject(bitmap);
        return;
    }
    if (stored.bitsPerPixel <= kPaletteDepth) {
        DeleteObject(bitmap);
        bitmap = static_cast<HBITMAP>(LoadImageA(instance, fullPath.c_str(), IMAGE_BITMAP, 0, 0, kLoadForDisplay));
        if (bitmap == nullptr) {
            return;
        }
        stored.bitmap = bitmap;
    }
    report.failure = PictureFailure::kNone;
    store.slots.filled[slot] = stored;
}

// A black bitmap compatible with the display, filled with the stock black brush.
bool CreateBlackPicture(int slot, int width, int height)
{
    FreePicture(slot);
    if (width <= 0 || height <= 0 || width > kMaxStoredSide || height > kMaxStoredSide) {
        return false;
    }
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (display == nullptr) {
        return false;
    }
    HBITMAP bitmap = CreateCompatibleBitmap(display, width, height);
    HDC painter = bitmap != nullptr ? CreateCompatibleDC(display) : nullptr;
    if (painter == nullptr) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        DeleteDC(display);
        return false;
    }
    HGDIOBJ previous = SelectObject(painter, bitmap);
    const RECT whole = {0, 0, width, height};
    FillRect(painter, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(painter, previous);
    StoredBitmap stored;
    stored.bitmap = bitmap;
    stored.width = width;
    stored.height = height;
    stored.bitsPerPixel = GetDeviceCaps(display, BITSPIXEL);
    DeleteDC(painter);
    DeleteDC(display);
    store.slots.filled[slot] = stored;
    return true;
}

// The size GetObjectA reported; 0 and 0 for an empty slot; null outputs are skipped.
void PictureSize(int slot, int* width, int* height)
{
    SlotPictureSize(store.slots, slot, width, height);
}

// DeleteObject for the slot's bitmap; an access open on it becomes an empty access first.
void FreePicture(int slot)
{
    EmptySlot(store.slots, slot, CloseAccessContext, ReleaseBitmap);
}

// Every slot is empty afterwards; an open access reads nothing.
void FreeAllPictures()
{
    EmptyAllSlots(store.slots, CloseAccessContext, ReleaseBitmap);
}

// CreateCompatibleDC(NULL) with the slot's bitmap selected; an empty slot or a failed step gives
// an empty access.
void BeginPixelAccess(int slot)
{
    EndPixelAccess();
    const StoredBitmap* stored = OpenSlotAccess(store.slots, slot);
    if (stored == nullptr) {
        return;
    }
    HDC context = CreateCompatibleDC(nullptr);
    if (context == nullptr) {
        return;
    }
    HGDIOBJ previous = SelectObject(context, stored->bitmap);
    if (previous == nullptr || previous == HGDI_ERROR) {
        DeleteDC(context);
        return;
    }
    store.accessContext = context;
    store.accessPrevious = previous;
}

// GetPixel inside the kept corner; kInvalidPixel (CLR_INVALID) outside it or in an empty access.
PixelColor ReadPixel(int x, int y)
{
    if (store.accessContext == nullptr || x < 0 || y < 0 || x >= kMaxStoredSide || y >= kMaxStoredSide) {
        return kInvalidPixel;
    }
    return static_cast<PixelColor>(GetPixel(store.accessContext, x, y));
}

// DeleteDC; ending an empty access does nothing more.
void EndPixelAccess()
{
    CloseAccessContext();
    CloseSlotAccess(store.slots);
}
