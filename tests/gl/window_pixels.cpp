// XGetImage of the SDL window: a round trip, so everything sent to the server before it is shown.
#include "tests/gl/window_pixels.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Where each channel's mask lies in a pixel of a 24-bit TrueColor image.
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;

} // namespace

// The window's image, each pixel's channels by the image's masks.
std::vector<uint8_t> WindowPixelsOnScreen(void* sdlWindow, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    std::vector<uint8_t> rgb;
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11) {
        return rgb;
    }
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return rgb;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb.push_back(static_cast<uint8_t>((pixel & image->red_mask) >> kRedShift));
            rgb.push_back(static_cast<uint8_t>((pixel & image->green_mask) >> kGreenShift));
            rgb.push_back(static_cast<uint8_t>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return rgb;
}
