// Keys and the cursor on SDL2: Escape polled with "down now or pressed since the last query"
// meaning for the whole desktop, and the pointer in the toolkit window's client coordinates.
#include <SDL2/SDL.h>

#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"
#include "platform/sdl_x11/x11_desktop.h"

namespace {

// Poll result bits: the key is down now / it was pressed since the previous query.
constexpr int32_t kEscapeDownNow = 0x8000;
constexpr int32_t kEscapePressedSince = 0x0001;

} // namespace

// Non-zero when Escape is down now (anywhere on the desktop where the X server tells) or was
// pressed since the previous call; clears the "pressed since" mark.
int32_t PollEscapeKey()
{
    if (!VideoStarted()) {
        return 0;
    }
    // Fetching what the desktop sent runs the watch; the events stay queued for the pump.
    SDL_PumpEvents();
    if (X11WindowLost()) {
        EndWithLostWindow();
    }
    // Both marks are read and cleared: SDL's only covers presses that reach the focused window.
    const bool pressedOnDesktop = X11EscapePressedSince(ToolkitSdlWindow());
    const bool pressedInWindow = TakeEscapePressMark();
    int32_t state = (pressedInWindow || pressedOnDesktop) ? kEscapePressedSince : 0;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (keys[SDL_GetScancodeFromKey(SDLK_ESCAPE)] != 0 || X11EscapeHeld(ToolkitSdlWindow())) {
        state |= kEscapeDownNow;
    }
    return state;
}

// The pointer in client coordinates (it may lie outside the client area); false without the window.
bool CursorClientPosition(WindowHandle window, int* x, int* y)
{
    if (window == nullptr || window != ToolkitSdlWindow()) {
        return false;
    }
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    if (X11WindowOf(sdlWindow)) {
        // SDL's own idea of the pointer goes stale when the pointer is moved by another client.
        return X11PointerPosition(sdlWindow, x, y);
    }
    int globalX = 0;
    int globalY = 0;
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
    *x = globalX - windowX;
    *y = globalY - windowY;
    return true;
}
