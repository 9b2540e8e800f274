// The few things SDL2 does not do well enough on an X server, done with Xlib on SDL's own
// connection: a title bar without a close box, the live pointer position, the client size and
// the Escape key's state whichever window has the focus.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/sdl_internal.h"

namespace {

// Motif window-manager hints: which fields are set, which functions the desktop offers and
// which decorations it draws.
constexpr unsigned long kMotifHintsFunctions = 1UL << 0;
constexpr unsigned long kMotifHintsDecorations = 1UL << 1;
constexpr unsigned long kMotifFunctionMove = 1UL << 2;
constexpr unsigned long kMotifDecorationBorder = 1UL << 1;
constexpr unsigned long kMotifDecorationTitle = 1UL << 3;
// The hints property: flags, functions, decorations, input mode, status.
constexpr int kMotifHintsFields = 5;
// Xlib passes format-32 property items as longs.
constexpr int kFormat32 = 32;
// Key states come as a bit array, eight keycodes per byte.
constexpr int kKeymapBytes = 32;
constexpr int kKeysPerByte = 8;

// SDL's X connection and the window's X id.
struct X11Target {
    Display* display = nullptr;
    Window window = 0;
};

// Fills target when the window is an X11 window.
bool FindX11Target(SDL_Window* window, X11Target* target)
{
    if (window == nullptr) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    target->display = info.info.x11.display;
    target->window = info.info.x11.window;
    return target->display != nullptr && target->window != 0;
}

// Writes the window's Motif hints (flags, functions, decorations, input mode, status).
bool WriteMotifHints(SDL_Window* window, unsigned long flags, unsigned long functions, unsigned long decorations)
{
    X11Target target;
    if (!FindX11Target(window, &target)) {
        return false;
    }
    const Atom hintsAtom = XInternAtom(target.display, "_MOTIF_WM_HINTS", False);
    const long hints[kMotifHintsFields] = {
        static_cast<long>(flags), static_cast<long>(functions), static_cast<long>(decorations), 0, 0,
    };
    XChangeProperty(target.display, target.window, hintsAtom, hintsAtom, kFormat32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), kMotifHintsFields);
    XFlush(target.display);
    return true;
}

} // namespace

// True for a window on an X server.
bool X11WindowOf(SDL_Window* window)
{
    X11Target target;
    return FindX11Target(window, &target);
}

// The window offers moving only and is drawn with a border and a title bar: no close box, no
// minimise or maximise box, no sizing border. Set before the window is first shown.
bool X11SetTitleBarWithoutCloseBox(SDL_Window* window)
{
    return WriteMotifHints(window, kMotifHintsFunctions | kMotifHintsDecorations, kMotifFunctionMove,
                           kMotifDecorationBorder | kMotifDecorationTitle);
}

// The window is drawn without any frame; the desktop's functions are left at its defaults.
bool X11SetFrameless(SDL_Window* window)
{
    return WriteMotifHints(window, kMotifHintsDecorations, 0, 0);
}

// The pointer as the X server sees it now, relative to the window's top-left client corner.
bool X11PointerPosition(SDL_Window* window, int* x, int* y)
{
    X11Target target;
    if (!FindX11Target(window, &target)) {
        return false;
    }
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(target.display, target.window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons) ==
        False) {
        return false;
    }
    *x = windowX;
    *y = windowY;
    return true;
}

// The window's size on the X server now.
bool X11ClientSize(SDL_Window* window, int* width, int* height)
{
    X11Target target;
    if (!FindX11Target(window, &target)) {
        return false;
    }
    Window root = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int windowWidth = 0;
    unsigned int windowHeight = 0;
    unsigned int borderWidth = 0;
    unsigned int depth = 0;
    if (XGetGeometry(target.display, target.window, &root, &windowX, &windowY, &windowWidth, &windowHeight,
                     &borderWidth, &depth) == 0) {
        return false;
    }
    *width = static_cast<int>(windowWidth);
    *height = static_cast<int>(windowHeight);
    return true;
}

// The X server's key table, which does not depend on the focus, says Escape is down.
bool X11EscapeHeld(SDL_Window* window)
{
    X11Target target;
    if (!FindX11Target(window, &target)) {
        return false;
    }
    const KeyCode escape = XKeysymToKeycode(target.display, XK_Escape);
    if (escape == 0) {
        return false;
    }
    char keys[kKeymapBytes] = {};
    XQueryKeymap(target.display, keys);
    return (keys[escape / kKeysPerByte] & (1 << (escape % kKeysPerByte))) != 0;
}
