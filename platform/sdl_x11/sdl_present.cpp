// Frames in memory on SDL2: copied into the window's surface (an X image in shared memory, SDL's
// accelerated stand-in turned off before video starts) and put on the window with one update.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>

#include "platform/pixel_words.h"
#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"

namespace {

// Bytes of a pixel word.
constexpr int kWordBytes = 4;

// Words 0xAABBGGRR as 0xAARRGGBB, the order of the surfaces X servers give (red and blue swapped).
void CopySwappingRedAndBlue(const uint32_t* from, uint32_t* to, int count)
{
    for (int i = 0; i < count; ++i) {
        to[i] = SwappedRedAndBlue(from[i]);
    }
}

} // namespace

// Every SDL video driver gives a window a surface.
bool PresentsPixels()
{
    return true;
}

// Rows into the surface, in its own pixel order, then the one update.
bool PresentPixels(WindowHandle window, const uint32_t* pixels, int width, int height)
{
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    if (sdlWindow == nullptr || sdlWindow != ToolkitSdlWindow() || pixels == nullptr) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) {
        return false;
    }
    const int columns = std::min(width, surface->w);
    const int rows = std::min(height, surface->h);
    const Uint32 format = surface->format->format;
    auto* target = static_cast<unsigned char*>(surface->pixels);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        for (int row = 0; row < rows; ++row) {
            auto* line = reinterpret_cast<uint32_t*>(target + static_cast<std::ptrdiff_t>(row) * surface->pitch);
            CopySwappingRedAndBlue(pixels + static_cast<std::ptrdiff_t>(row) * width, line, columns);
        }
    } else if (columns > 0 && rows > 0) {
        SDL_ConvertPixels(columns, rows, SDL_PIXELFORMAT_ABGR8888, pixels, width * kWordBytes, format, target,
                          surface->pitch);
    }
    SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(sdlWindow) == 0;
}
