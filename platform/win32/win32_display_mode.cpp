// The full-screen display mode on Win32: one ChangeDisplaySettingsA request for exactly the
// window's size and depth, made for this run only (CDS_FULLSCREEN) and never switched back.
#include <windows.h>

#include "platform/platform.h"

namespace {

// DEVMODEA without its two trailing panning members, as the request has always been sized.
constexpr WORD kDisplayModeRequestSize = 148;
// DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT: the frequency stays the display's own choice.
constexpr DWORD kDisplayModeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
static_assert(kDisplayModeFields == 0x001C0000, "the mode request names size and depth only");

} // namespace

// True only when the display switched to the mode (DISP_CHANGE_SUCCESSFUL); the display is
// changed at once, not when the window opens.
bool SetDisplayMode(int width, int height, int bitsPerPixel)
{
    DEVMODEA request;
    ZeroMemory(&request, sizeof(request));
    request.dmSize = kDisplayModeRequestSize;
    request.dmFields = kDisplayModeFields;
    request.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    request.dmPelsWidth = static_cast<DWORD>(width);
    request.dmPelsHeight = static_cast<DWORD>(height);
    return ChangeDisplaySettingsA(&request, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}
