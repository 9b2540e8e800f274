// The toolkit's window on SDL2: the message boxes, the full-screen display-mode check, the one
// window in its two forms, its OpenGL context and buffer swaps, the focus, the cursor position
// and the client size.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

// The primary display: the one the windowed form is centred on and full screen runs on.
constexpr int kPrimaryDisplay = 0;
// Bits in a byte, to turn the requested bits per pixel into bytes per pixel.
constexpr int kBitsPerByte = 8;

// Colour, alpha and depth bits of the OpenGL frame buffer.
constexpr int kColourChannelBits = 8;
constexpr int kAlphaBits = 0;
constexpr int kDepthBits = 16;
// Buffer swaps never wait for the display's refresh.
constexpr int kSwapImmediately = 0;

// Button numbers handed back by SDL's message box.
constexpr int kButtonNo = 0;
constexpr int kButtonYes = 1;
constexpr int kButtonOk = 2;

struct WindowState {
    SDL_Window* window = nullptr;      // the toolkit window (CreateToolkitWindow)
    SDL_DisplayMode fullScreenMode{};  // the mode SetDisplayMode found (SetDisplayMode)
    bool fullScreenModeChosen = false; // fullScreenMode holds an accepted mode (SetDisplayMode)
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

// The frame buffer every window of this system asks for; must precede window creation.
void RequestFrameBuffer()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// The windowed form: title bar, no close box, fixed size, centred; shown.
SDL_Window* CreateWindowedForm(const char* title, int width, int height)
{
    SDL_Rect screen{0, 0, width, height};
    SDL_GetDisplayBounds(kPrimaryDisplay, &screen);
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
    SDL_SetWindowDisplayMode(window, windowState.fullScreenModeChosen ? &windowState.fullScreenMode : nullptr);
    SDL_ShowWindow(window);
    return window;
}

// The button the user chose, or -1 when the box could not be shown or was closed.
int ShowBox(const char* text, const char* caption, const SDL_MessageBoxButtonData* buttons, int buttonCount)
{
    StartVideo();
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = buttonCount;
    box.buttons = buttons;
    box.colorScheme = nullptr;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        return -1;
    }
    return chosen;
}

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

// Returns once the one-button box is confirmed or dismissed (or could not be shown).
void ShowMessage(const char* text, const char* caption)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonOk, "OK"},
    };
    ShowBox(text, caption, buttons, SDL_arraysize(buttons));
}

// True only when Yes was chosen; Return picks Yes, Escape and a failed box give No.
bool AskYesNo(const char* text, const char* caption)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kButtonYes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonNo, "No"},
    };
    return ShowBox(text, caption, buttons, SDL_arraysize(buttons)) == kButtonYes;
}

// Accepts only a mode the primary display lists with exactly this size and bytes per pixel; on a
// refusal says on standard error, in one line, which mode was looked for and which the display has.
bool SetDisplayMode(int width, int height, int bitsPerPixel)
{
    StartVideo();
    windowState.fullScreenModeChosen = false;
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel % kBitsPerByte != 0) {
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
        if (!windowState.fullScreenModeChosen || sameRefresh) {
            windowState.fullScreenMode = mode;
            windowState.fullScreenModeChosen = true;
        }
        if (sameRefresh) {
            break;
        }
    }
    if (!windowState.fullScreenModeChosen) {
        std::fprintf(stderr, "%s: no full-screen mode %d x %d at %d bits per pixel; the display has %s\n",
                     ProgramName(), width, height, bitsPerPixel, ListedModes().c_str());
    }
    return windowState.fullScreenModeChosen;
}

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

// The SDL window is its own device: buffer swaps go through it.
DeviceHandle WindowDevice(WindowHandle window)
{
    return window;
}

// A current compatibility context with swaps that never wait; null when none could be made. A
// window another program has destroyed ends the program with one line and exit code 1.
RenderHandle CreateRenderContext(DeviceHandle device)
{
    SDL_Window* window = static_cast<SDL_Window*>(device);
    if (window == nullptr) {
        return nullptr;
    }
    // SDL crashes making a context on a window that no longer exists.
    if (X11WindowGone(window)) {
        EndWithLostWindow();
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        // Destroyed in the meantime, the window is the better reason to give.
        if (X11WindowGone(window)) {
            EndWithLostWindow();
        }
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(kSwapImmediately);
    return context;
}

// Presents the back buffer; failures are ignored.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (device != nullptr) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(device));
    }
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

// The pointer in client coordinates (it may lie outside the client area); false without the window.
bool CursorClientPosition(WindowHandle window, int* x, int* y)
{
    if (window == nullptr || window != windowState.window) {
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
