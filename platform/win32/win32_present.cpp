// Frames in memory on Win32: StretchDIBits of a top-down 32-bit device-independent bitmap onto the
// window's device context, one to one.
#include <windows.h>

#include <cstddef>
#include <vector>

#include "platform/pixel_words.h"
#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

// Bits of a pixel word.
constexpr WORD kWordBits = 32;

// The frame in GDI's order (blue in the lowest byte), kept between frames.
std::vector<uint32_t> gdiWords;

} // namespace

// GDI draws bitmaps on any window.
bool PresentsPixels()
{
    return true;
}

// Red and blue swapped into GDI's order, then one StretchDIBits at the client area's origin.
bool PresentPixels(WindowHandle window, const uint32_t* pixels, int width, int height)
{
    HWND windowHandle = static_cast<HWND>(window);
    if (windowHandle == nullptr || windowHandle != ToolkitWindowHandle() || pixels == nullptr || width <= 0 ||
        height <= 0) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    gdiWords.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        gdiWords[i] = SwappedRedAndBlue(pixels[i]);
    }
    BITMAPINFO info;
    ZeroMemory(&info, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kWordBits;
    info.bmiHeader.biCompression = BI_RGB;
    HDC device = GetDC(windowHandle);
    if (device == nullptr) {
        return false;
    }
    const int drawn = StretchDIBits(device, 0, 0, width, height, 0, 0, width, height, gdiWords.data(), &info,
                                    DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(windowHandle, device);
    return drawn > 0;
}
