// The full-screen display mode on SDL2: a mode of exactly the window's size and depth looked up
// among the primary display's modes, remembered for the full-screen window.
#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"

namespace {

// The primary display: the one full screen runs on.
constexpr int kPrimaryDisplay = 0;
// Bits in a byte, to turn the requested bits per pixel into bytes per pixel.
constexpr int kBitsPerByte = 8;

struct DisplayModeState {
    SDL_DisplayMode fullScreenMode{};  // the mode SetDisplayMode found
    bool fullScreenModeChosen = false; // fullScreenMode holds an accepted mode
    std::string refusal;               // why the last request was refused
} modeState;

// The primary display's modes as "W x H at B bits per pixel", each size and depth once, in the
// display's order; "none" when it lists none. Bits per pixel count whole bytes, as the match does.
std::string ListedModes()
{
    std::vector<std::pair<std::pair<int, int>, int>> seen;
    std::string text;
    const int modeCount = SDL_GetNumDisplayModes(kPrimaryDisplay);
    for (int i = 0; i < modeCount; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(kPrimaryDisplay, i, &mode) != 0) {
            continue;
        }
        const int bits = static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * kBitsPerByte;
        const std::pair<std::pair<int, int>, int> key{{mode.w, mode.h}, bits};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            continue;
        }
        seen.push_back(key);
        text += (text.empty() ? "" : ", ") + std::to_string(mode.w) + " x " + std::to_string(mode.h) + " at " +
                std::to_string(bits) + " bits per pixel";
    }
    return text.empty() ? "none" : text;
}

} // namespace

// Accepts only a mode the primary display lists with exactly this size and bytes per pixel; a
// refusal keeps, in one line, which mode was looked for and which the display has.
bool SetDisplayMode(int width, int height, int bitsPerPixel)
{
    StartVideo();
    modeState.fullScreenModeChosen = false;
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel % kBitsPerByte != 0) {
        modeState.refusal = "no full-screen mode can have this size and depth";
        return false;
    }
    const int bytesPerPixel = bitsPerPixel / kBitsPerByte;
    SDL_DisplayMode desktop{};
    const bool desktopKnown = SDL_GetDesktopDisplayMode(kPrimaryDisplay, &desktop) == 0;
    const int modeCount = SDL_GetNumDisplayModes(kPrimaryDisplay);
    for (int i = 0; i < modeCount; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(kPrimaryDisplay, i, &mode) != 0) {
            continue;
        }
        if (mode.w != width || mode.h != height || static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) != bytesPerPixel) {
            continue;
        }
        // The refresh rate is not part of the request: keep the desktop's where the display has it.
        const bool sameRefresh = desktopKnown && mode.refresh_rate == desktop.refresh_rate;
        if (!modeState.fullScreenModeChosen || sameRefresh) {
            modeState.fullScreenMode = mode;
            modeState.fullScreenModeChosen = true;
        }
        if (sameRefresh) {
            break;
        }
    }
    if (!modeState.fullScreenModeChosen) {
        modeState.refusal = "no full-screen mode " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                            std::to_string(bitsPerPixel) + " bits per pixel; the display has " + ListedModes();
    }
    return modeState.fullScreenModeChosen;
}

// The accepted mode, or null when SetDisplayMode has accepted none.
const SDL_DisplayMode* ChosenFullScreenMode()
{
    return modeState.fullScreenModeChosen ? &modeState.fullScreenMode : nullptr;
}

// The last refusal's line, or "".
const char* DisplayModeRefusal()
{
    return modeState.refusal.c_str();
}
