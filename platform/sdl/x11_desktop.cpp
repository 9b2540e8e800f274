// The few things SDL2 does not do well enough on an X server, done with Xlib: a title bar
// without a close box, the live pointer position, the client size, and the Escape key, down or
// pressed, whichever window has the focus.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "platform/sdl/sdl_internal.h"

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
// _NET_FRAME_EXTENTS holds left, right, top and bottom.
constexpr long kFrameExtentFields = 4;
// How long a window manager gets to tell the frame it put around a new window, and how often
// the property is looked at meanwhile.
constexpr int kFrameWaitMilliseconds = 500;
constexpr int kFramePollMilliseconds = 5;
// Key states come as a bit array, eight keycodes per byte.
constexpr int kKeymapBytes = 32;
constexpr int kKeysPerByte = 8;

// The X Input library, loaded at run time as SDL loads it, and the version asked of the server
// (raw events reach every client that asks from 2.1 on).
constexpr const char* kXInputLibrary = "libXi.so.6";
constexpr const char* kXInputExtension = "XInputExtension";
constexpr int kXInputMajor = 2;
constexpr int kXInputMinor = 2;

using XIQueryVersionProc = Status (*)(Display*, int*, int*);
using XISelectEventsProc = int (*)(Display*, Window, XIEventMask*, int);

// Key presses seen on a connection of our own, which asks for the server's raw key events:
// those come whatever window has the focus, so a tap is noticed even when both its press and
// its release fall between two queries.
struct KeyWatch {
    Display* display = nullptr; // the watching connection; null until it is open
    int extensionOpcode = 0;    // X Input's major opcode on that connection
    KeyCode escape = 0;         // Escape's keycode on this server
    bool tried = false;         // opening has been attempted; it is attempted once
} keyWatch;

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

// True when a window manager that follows the desktop conventions runs on the server.
bool WindowManagerRuns(const X11Target& target)
{
    const Atom check = XInternAtom(target.display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(target.display, DefaultRootWindow(target.display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    const bool runs = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return runs;
}

// Reads _NET_FRAME_EXTENTS of the window; false while it is not set.
bool ReadFrameExtents(const X11Target& target, long extents[kFrameExtentFields])
{
    const Atom property = XInternAtom(target.display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(target.display, target.window, property, 0, kFrameExtentFields, False,
                                          XA_CARDINAL, &type, &format, &count, &remaining, &data);
    const bool found = status == Success && type == XA_CARDINAL && format == kFormat32 &&
                       count == static_cast<unsigned long>(kFrameExtentFields);
    if (found) {
        const long* values = reinterpret_cast<const long*>(data);
        for (long i = 0; i < kFrameExtentFields; ++i) {
            extents[i] = values[i];
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// Opens the watching connection on the server of the given connection; false when the server or
// the library lacks X Input 2.
bool OpenKeyWatch(Display* server)
{
    keyWatch.tried = true;
    // Never closed: X Input's hooks for decoding its events live in the library.
    void* library = dlopen(kXInputLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    const auto queryVersion = reinterpret_cast<XIQueryVersionProc>(dlsym(library, "XIQueryVersion"));
    const auto selectEvents = reinterpret_cast<XISelectEventsProc>(dlsym(library, "XISelectEvents"));
    if (queryVersion == nullptr || selectEvents == nullptr) {
        return false;
    }
    Display* display = XOpenDisplay(DisplayString(server));
    if (display == nullptr) {
        return false;
    }
    int firstEvent = 0;
    int firstError = 0;
    int major = kXInputMajor;
    int minor = kXInputMinor;
    if (XQueryExtension(display, kXInputExtension, &keyWatch.extensionOpcode, &firstEvent, &firstError) == False ||
        queryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return false;
    }
    unsigned char bits[XIMaskLen(XI_RawKeyPress)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    selectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    keyWatch.display = display;
    keyWatch.escape = XKeysymToKeycode(display, XK_Escape);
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

// The frame the window manager put around the shown window, waiting a little for it to say;
// false at once when no window manager runs (then there is no frame), or when it never says.
bool X11FrameExtents(SDL_Window* window, int* left, int* right, int* top, int* bottom)
{
    X11Target target;
    if (!FindX11Target(window, &target) || !WindowManagerRuns(target)) {
        return false;
    }
    long extents[kFrameExtentFields] = {};
    for (int waited = 0; !ReadFrameExtents(target, extents); waited += kFramePollMilliseconds) {
        if (waited >= kFrameWaitMilliseconds) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kFramePollMilliseconds));
    }
    *left = static_cast<int>(extents[0]);
    *right = static_cast<int>(extents[1]);
    *top = static_cast<int>(extents[2]);
    *bottom = static_cast<int>(extents[3]);
    return true;
}

// Asks for the window's frame to start at (x, y): a move request of a framed window names the
// frame's top-left corner (north-west gravity).
bool X11MoveFrame(SDL_Window* window, int x, int y)
{
    X11Target target;
    if (!FindX11Target(window, &target)) {
        return false;
    }
    XMoveWindow(target.display, target.window, x, y);
    XFlush(target.display);
    return true;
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

// From now on Escape presses anywhere on the window's X server are noticed.
bool X11WatchEscapePresses(SDL_Window* window)
{
    X11Target target;
    if (!keyWatch.tried && FindX11Target(window, &target)) {
        OpenKeyWatch(target.display);
    }
    return keyWatch.display != nullptr;
}

// True when Escape went down anywhere on the X server since the previous call.
bool X11EscapePressedSince(SDL_Window* window)
{
    if (!X11WatchEscapePresses(window)) {
        return false;
    }
    bool pressed = false;
    while (XPending(keyWatch.display) > 0) {
        XEvent event;
        XNextEvent(keyWatch.display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != keyWatch.extensionOpcode ||
            XGetEventData(keyWatch.display, cookie) == False) {
            continue;
        }
        if (cookie->evtype == XI_RawKeyPress && keyWatch.escape != 0 &&
            static_cast<const XIRawEvent*>(cookie->data)->detail == keyWatch.escape) {
            pressed = true;
        }
        XFreeEventData(keyWatch.display, cookie);
    }
    return pressed;
}
