// The toolkit's window on SDL2: the one window in its two forms (placed by hand around the
// desktop's frame), the focus and the client size.
#include <SDL2/SDL.h>

#include <string>

#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"
#include "platform/sdl_x11/x11_desktop.h"

namespace {

// The primary display: the one the windowed form is centred on and full screen runs on.
constexpr int kPrimaryDisplay = 0;
// SDL's video driver that draws off screen, for the tools.
constexpr const char* kOffscreenDriver = "offscreen";

struct WindowState {
    SDL_Window* window = nullptr;      // the toolkit window (CreateToolkitWindow)
} windowState;

// Space the desktop's frame adds around the client area on each side.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Where the client area of the windowed form goes, in screen coordinates.
struct ClientPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The windowed form's client rectangle: the outer size is the client size plus the frame, each
// outer dimension cut down to the screen's, and the outer rectangle centred on the screen
// (halves truncated), so a cut dimension starts at the screen edge.
ClientPlacement PlaceWindowed(int width, int height, const FrameExtents& frame, const SDL_Rect& screen)
{
    int outerWidth = width + frame.left + frame.right;
    int outerHeight = height + frame.top + frame.bottom;
    if (outerWidth > screen.w) {
        outerWidth = screen.w;
    }
    if (outerHeight > screen.h) {
        outerHeight = screen.h;
    }
    ClientPlacement placement;
    placement.x = screen.x + (screen.w - outerWidth) / 2 + frame.left;
    placement.y = screen.y + (screen.h - outerHeight) / 2 + frame.top;
    placement.width = outerWidth - frame.left - frame.right;
    placement.height = outerHeight - frame.top - frame.bottom;
    return placement;
}

// The frame the desktop has put around the shown window; false when it has none or does not say.
bool FindFrameExtents(SDL_Window* window, FrameExtents* frame)
{
    if (X11WindowOf(window)) {
        return X11FrameExtents(window, &frame->left, &frame->right, &frame->top, &frame->bottom);
    }
    return SDL_GetWindowBordersSize(window, &frame->top, &frame->left, &frame->bottom, &frame->right) == 0;
}

// The windowed form: title bar, no close box, fixed size, centred; shown. An off-screen window
// (the tools') has no screen to be cut to: it keeps its size whatever SDL's stand-in display says.
SDL_Window* CreateWindowedForm(const char* title, int width, int height)
{
    SDL_Rect screen{0, 0, width, height};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != kOffscreenDriver) {
        SDL_GetDisplayBounds(kPrimaryDisplay, &screen);
    }
    const ClientPlacement guess = PlaceWindowed(width, height, FrameExtents{}, screen);
    SDL_Window* window = SDL_CreateWindow(title, guess.x, guess.y, guess.width, guess.height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        return nullptr;
    }
    // Watched before it is shown: from then on another program may destroy it.
    X11WatchWindowLoss(window);
    X11SetTitleBarWithoutCloseBox(window);
    SDL_ShowWindow(window);
    // The frame is known only once the desktop has framed the shown window; place it again then.
    FrameExtents frame;
    if (!FindFrameExtents(window, &frame)) {
        return window;
    }
    const ClientPlacement placement = PlaceWindowed(width, height, frame, screen);
    if (placement.width != guess.width || placement.height != guess.height) {
        SDL_SetWindowSize(window, placement.width, placement.height);
    }
    if (!X11MoveFrame(window, placement.x - frame.left, placement.y - frame.top)) {
        SDL_SetWindowPosition(window, placement.x, placement.y);
    }
    return window;
}

// The full-screen form: frameless, at the display's origin, in the mode SetDisplayMode accepted.
SDL_Window* CreateFullScreenForm(const char* title, int width, int height)
{
    SDL_Rect screen{0, 0, width, height};
    SDL_GetDisplayBounds(kPrimaryDisplay, &screen);
    SDL_Window* window = SDL_CreateWindow(title, screen.x, screen.y, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS |
                                              SDL_WINDOW_FULLSCREEN);
    if (window == nullptr) {
        return nullptr;
    }
    // Watched before it is shown: from then on another program may destroy it.
    X11WatchWindowLoss(window);
    X11SetFrameless(window);
    SDL_SetWindowDisplayMode(window, ChosenFullScreenMode());
    SDL_ShowWindow(window);
    return window;
}

} // namespace

// The toolkit window in the requested form, shown; null when it could not be made. A window
// still open from an earlier call is destroyed first: there is only ever one. A window another
// program destroys while it is being made ends the program with one line and exit code 1.
WindowHandle CreateToolkitWindow(const char* title, int width, int height, bool fullScreen)
{
    StartVideo();
    DestroyToolkitWindow();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    RequestFrameBuffer();
    windowState.window = fullScreen ? CreateFullScreenForm(title, width, height)
                                    : CreateWindowedForm(title, width, height);
    X11WatchEscapePresses(windowState.window);
    X11KeepUnreadInputAway(windowState.window);
    // That asked the X server about the window, so a window destroyed meanwhile is known by now;
    // SDL cannot make a context on it.
    if (X11WindowLost()) {
        EndWithLostWindow();
    }
    return windowState.window;
}

// Raises the window and gives it the keyboard focus where the desktop lets it.
void RaiseAndFocus(WindowHandle window)
{
    if (window == nullptr || window != windowState.window) {
        return;
    }
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    SDL_RaiseWindow(sdlWindow);
    SDL_SetWindowInputFocus(sdlWindow);
}

// The client area's size; 0 x 0 without the window.
void WindowClientSize(WindowHandle window, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (window == nullptr || window != windowState.window) {
        return;
    }
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    if (!X11ClientSize(sdlWindow, width, height)) {
        SDL_GetWindowSize(sdlWindow, width, height);
    }
}

// The toolkit window, or null.
SDL_Window* ToolkitSdlWindow()
{
    return windowState.window;
}

// No toolkit window exists afterwards; its context is left as it is.
void DestroyToolkitWindow()
{
    if (windowState.window != nullptr) {
        // The window stays watched: an error about it from here on (another program may have
        // destroyed it first) is let pass instead of ending the process with Xlib's report.
        SDL_DestroyWindow(windowState.window);
        windowState.window = nullptr;
    }
}
