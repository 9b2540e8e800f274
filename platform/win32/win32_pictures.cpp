// The image store on Win32 and GDI: map pictures loaded by LoadImageA from the file (palette
// pictures converted to the display's format), the work image a display-compatible bitmap filled
// black, and pixels read with GetPixel through a memory device context.
#include <windows.h>

#include <map>

#include "platform/platform.h"

namespace {

// The first two bytes of every Windows bitmap file.
constexpr char kSignature[2] = {'B', 'M'};
constexpr DWORD kSignatureSize = 2;
// A DIB section at the file's own size and depth; the second attempt converts to the display.
constexpr UINT kLoadAsDibSection = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
constexpr UINT kLoadForDisplay = LR_LOADFROMFILE;
// Pictures of this many bits per pixel or fewer carry a palette and are loaded a second time.
constexpr WORD kPaletteDepth = 8;
static_assert(CLR_INVALID == kInvalidPixel, "GetPixel's failure value is the store's invalid pixel");

// One filled slot: the bitmap and its size and depth as GetObjectA reported them.
struct StoredBitmap {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// The slots and the one pixel access.
struct PictureStore {
    std::map<int, StoredBitmap> slots; // filled slots only
    bool accessOpen = false;
    int accessSlot = 0;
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

// True when the file opens (no sharing, existing only) and begins with "BM"; it is closed again.
bool BeginsWithSignature(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    char first[kSignatureSize] = {0, 0};
    DWORD got = 0;
    const BOOL read = ReadFile(file, first, kSignatureSize, &got, nullptr);
    CloseHandle(file);
    return read && got == kSignatureSize && first[0] == kSignature[0] && first[1] == kSignature[1];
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

} // namespace

// Empties the slot; then the file must open and begin with "BM", and LoadImageA must load it
// (a second time, converted to the display's format, for 8 bits per pixel or fewer).
void LoadPicture(int slot, const char* path)
{
    FreePicture(slot);
    if (path == nullptr || !BeginsWithSignature(path)) {
        return;
    }
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(instance, path, IMAGE_BITMAP, 0, 0, kLoadAsDibSection));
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
        bitmap = static_cast<HBITMAP>(LoadImageA(instance, path, IMAGE_BITMAP, 0, 0, kLoadForDisplay));
        if (bitmap == nullptr) {
            return;
        }
        stored.bitmap = bitmap;
    }
    store.slots[slot] = stored;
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
    store.slots[slot] = stored;
    return true;
}

// The size GetObjectA reported; 0 and 0 for an empty slot; null outputs are skipped.
void PictureSize(int slot, int* width, int* height)
{
    const auto found = store.slots.find(slot);
    const bool filled = found != store.slots.end();
    if (width != nullptr) {
        *width = filled ? found->second.width : 0;
    }
    if (height != nullptr) {
        *height = filled ? found->second.height : 0;
    }
}

// DeleteObject for the slot's bitmap; an access open on it becomes an empty access first.
void FreePicture(int slot)
{
    if (store.accessOpen && store.accessSlot == slot) {
        CloseAccessContext();
    }
    const auto found = store.slots.find(slot);
    if (found != store.slots.end()) {
        DeleteObject(found->second.bitmap);
        store.slots.erase(found);
    }
}

// Every slot is empty afterwards; an open access reads nothing.
void FreeAllPictures()
{
    CloseAccessContext();
    for (const auto& entry : store.slots) {
        DeleteObject(entry.second.bitmap);
    }
    store.slots.clear();
}

// CreateCompatibleDC(NULL) with the slot's bitmap selected; an empty slot or a failed step gives
// an empty access.
void BeginPixelAccess(int slot)
{
    EndPixelAccess();
    store.accessOpen = true;
    store.accessSlot = slot;
    const auto found = store.slots.find(slot);
    if (found == store.slots.end()) {
        return;
    }
    HDC context = CreateCompatibleDC(nullptr);
    if (context == nullptr) {
        return;
    }
    HGDIOBJ previous = SelectObject(context, found->second.bitmap);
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
    store.accessOpen = false;
}
