// The full-screen display mode on Win32: one ChangeDisplaySettingsA request for exactly the
// window's size and depth, made for this run only (CDS_FULLSCREEN) and never switched back.
#include <windows.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/platform.h"

namespace {

struct DisplayModeState {
    std::string refusal; // why the last request was refused
} modeState;

// DEVMODEA without its two trailing panning members, as the request has always been sized.
constexpr WORD kDisplayModeRequestSize = 148;
// DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT: the frequency stays the display's own choice.
constexpr DWORD kDisplayModeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
static_assert(kDisplayModeFields == 0x001C0000, "the mode request names size and depth only");

// The display's modes as "W x H at B bits per pixel", each once, in the order EnumDisplaySettingsA
// lists them; "none" when it lists none.
std::string ListedModes()
{
    std::vector<std::tuple<DWORD, DWORD, DWORD>> seen;
    std::string text;
    DEVMODEA mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
        const auto key = std::make_tuple(mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            continue;
        }
        seen.push_back(key);
        text += (text.empty() ? "" : ", ") + std::to_string(mode.dmPelsWidth) + " x " +
                std::to_string(mode.dmPelsHeight) + " at " + std::to_string(mode.dmBitsPerPel) + " bits per pixel";
    }
    return text.empty() ? "none" : text;
}

} // namespace

// True only when the display switched to the mode (DISP_CHANGE_SUCCESSFUL); the display is
// changed at once, not when the window opens. A refusal keeps the modes the display lists.
bool SetDisplayMode(int width, int height, int bitsPerPixel)
{
    DEVMODEA request;
    ZeroMemory(&request, sizeof(request));
    request.dmSize = kDisplayModeRequestSize;
    request.dmFields = kDisplayModeFields;
    request.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    request.dmPelsWidth = static_cast<DWORD>(width);
    request.dmPelsHeight = static_cast<DWORD>(height);
    if (ChangeDisplaySettingsA(&request, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) {
        return true;
    }
    modeState.refusal = "no full-screen mode " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                        std::to_string(bitsPerPixel) + " bits per pixel; the display has " + ListedModes();
    return false;
}

// The last refusal's line, or "".
const char* DisplayModeRefusal()
{
    return modeState.refusal.c_str();
}
