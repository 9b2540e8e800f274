// The few things SDL2 does not do well enough on an X server, done with Xlib: a title bar
// without a close box, the live pointer position, the client size, the Escape key (down or
// pressed, whichever window has the focus, however much other input floods in), keeping input
// nothing reads off SDL's connection, and one line instead of Xlib's report when the window or
// the connection is lost.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sdl_x11/sdl_internal.h"
#include "platform/sdl_x11/x11_desktop.h"

namespace {

// Motif window-manager hints: which fields are set, which functions the desktop offers and
// which decorations it draws.
constexpr unsigned long kMotifHintsFunctions = 1UL << 0;
constexpr unsigned long kMotifHintsDecorations = 1UL << 1;
constexpr unsigned long kMotifFunctionMove = 1UL << 2;
constexpr unsigned long kMotifDecorationBorder = 1UL << 1;
constexpr unsigned long kMotifDecorationTitle = 1UL << 3;
// The first bit of the functions and of the decorations stands for all of them.
constexpr unsigned long kMotifFunctionAll = 1UL << 0;
constexpr unsigned long kMotifDecorationAll = 1UL << 0;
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

// The most events the Escape watch takes from its connection per query: a flood of key presses
// costs each frame a bounded amount of work (a few milliseconds) and leaves the rest waiting in
// the X server. Far more than an X server delivers between two frames, so no backlog builds up.
constexpr int kMaxWatchEventsPerQuery = 65536;
// Where a raw key event carries its keycode: after the event's type (1 byte), extension (1),
// sequence number (2), length (4), X Input event type (2), device (2) and time (4).
constexpr std::size_t kRawEventDetailOffset = 16;
// The top bit of an event's type says it was sent by a client.
constexpr uint8_t kEventTypeBits = 0x7f;

// Input SDL asks for on the toolkit window that this system never reads: pointer motion, buttons,
// the pointer entering and leaving, key releases and the key table. A flood of any of them would
// otherwise keep SDL's pump busy for as long as it lasts.
constexpr long kUnreadWindowInput = PointerMotionMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                                    EnterWindowMask | LeaveWindowMask | KeyReleaseMask | KeymapStateMask;

// What SDL had selected on the toolkit window before X11KeepUnreadInputAway narrowed it.
struct InputSelection {
    Window window = 0;  // the window the mask belongs to; 0 until one was narrowed
    long sdlMask = 0;   // SDL's own event mask for it
} inputSelection;

// Key presses seen on a connection of our own, which asks for the server's raw key events:
// those come whatever window has the focus, so a tap is noticed even when both its press and
// its release fall between two queries.
struct KeyWatch {
    Display* display = nullptr; // the watching connection; null until it is open
    int extensionOpcode = 0;    // X Input's major opcode on that connection
    KeyCode escape = 0;         // Escape's keycode on this server
    bool tried = false;         // opening has been attempted; it is attempted once
} keyWatch;

// The OpenGL extension of the X server, and its error code for a drawable that does not exist
// (counted from the extension's first error code).
constexpr const char* kGlxExtension = "GLX";
constexpr int kGlxBadDrawableOffset = 2;

// What the X error handlers need to know: the toolkit window and the handler ours stands in front of.
struct ErrorWatch {
    Window window = 0;                                 // the toolkit window's X id; 0 until watched
    int glxBadDrawable = -1;                           // OpenGL's own "no such drawable" code, if any
    bool windowLost = false;                           // an error said the window no longer exists
    int (*previous)(Display*, XErrorEvent*) = nullptr; // the handler before ours, for other errors
    bool installed = false;                            // our handlers are in place
} errorWatch;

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

// A procedure of the X Input library, loaded on first use; null when the library or the
// procedure is missing. The library is never closed: X Input's hooks for decoding its events
// live in it.
template <typename Proc>
Proc XInputProc(const char* name)
{
    void* library = dlopen(kXInputLibrary, RTLD_NOW | RTLD_LOCAL);
    return library == nullptr ? nullptr : reinterpret_cast<Proc>(dlsym(library, name));
}

// Opens the watching connection on the server of the given connection; false when the server or
// the library lacks X Input 2.
bool OpenKeyWatch(Display* server)
{
    keyWatch.tried = true;
    const XIQueryVersionProc queryVersion = XInputProc<XIQueryVersionProc>("XIQueryVersion");
    const XISelectEventsProc selectEvents = XInputProc<XISelectEventsProc>("XISelectEvents");
    if (queryVersion == nullptr || selectEvents == nullptr) {
        return false;
    }
    Display* display = XOpenDisplay(DisplayString(server));
    if (display == nullptr) {
        return false;
    }
    // Events are taken one at a time straight from the connection (see X11EscapePressedSince);
    // Xlib only sends the requests below and reads their replies.
    XSetEventQueueOwner(display, XCBOwnsEventQueue);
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

// A request that names the toolkit window fails once another client has destroyed it: that is
// noted (the event pump ends the program, outside this handler, where X calls are allowed) and
// from then on every window and drawable error is let pass, the end sequence's own included.
// Other errors go to the previous handler.
int OnXError(Display* display, XErrorEvent* error)
{
    const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable ||
                             static_cast<int>(error->error_code) == errorWatch.glxBadDrawable;
    if (aboutWindow && errorWatch.window != 0 && error->resourceid == errorWatch.window) {
        errorWatch.windowLost = true;
    }
    if (aboutWindow && errorWatch.windowLost) {
        return 0;
    }
    return errorWatch.previous != nullptr ? errorWatch.previous(display, error) : 0;
}

// The X server closed the connection or went away: one line and exit code 1.
[[noreturn]] int OnXConnectionLost(Display* display)
{
    EndWithLostConnection(DisplayString(display));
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
    // The connection is read only when the events already read are used up, a few kilobytes at a
    // time, so what waits here stays small however fast key presses arrive.
    xcb_connection_t* connection = XGetXCBConnection(keyWatch.display);
    bool pressed = false;
    for (int taken = 0; taken < kMaxWatchEventsPerQuery; ++taken) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            break;
        }
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if ((event->response_type & kEventTypeBits) == XCB_GE_GENERIC &&
            generic->extension == keyWatch.extensionOpcode && generic->event_type == XI_RawKeyPress) {
            uint32_t keycode = 0;
            std::memcpy(&keycode, reinterpret_cast<const unsigned char*>(event) + kRawEventDetailOffset,
                        sizeof keycode);
            pressed = pressed || (keyWatch.escape != 0 && keycode == keyWatch.escape);
        }
        std::free(event);
    }
    return pressed;
}

// SDL's connection no longer receives the window's pointer input, touches, key releases or, while
// the Escape watch works, key presses, nor the raw pointer events SDL asks of the whole screen.
bool X11KeepUnreadInputAway(SDL_Window* window)
{
    X11Target target;
    if (!FindX11Target(window, &target)) {
        return false;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(target.display, target.window, &attributes) == 0) {
        return false;
    }
    inputSelection.window = target.window;
    inputSelection.sdlMask = attributes.your_event_mask;
    long unread = kUnreadWindowInput;
    if (X11WatchEscapePresses(window)) {
        // Escape comes through the watch; without it SDL's key presses are the only way it comes.
        unread |= KeyPressMask;
    }
    XSelectInput(target.display, target.window, attributes.your_event_mask & ~unread);
    // An empty mask clears what SDL selected for the master devices: raw motion and buttons on the
    // root window, which come from the whole screen, and motion and touches on the window.
    const XISelectEventsProc selectEvents = XInputProc<XISelectEventsProc>("XISelectEvents");
    if (selectEvents != nullptr) {
        int opcode = 0;
        int firstEvent = 0;
        int firstError = 0;
        if (XQueryExtension(target.display, kXInputExtension, &opcode, &firstEvent, &firstError) != False) {
            XIEventMask none;
            none.deviceid = XIAllMasterDevices;
            none.mask_len = 0;
            none.mask = nullptr;
            selectEvents(target.display, DefaultRootWindow(target.display), &none, 1);
            selectEvents(target.display, target.window, &none, 1);
        }
    }
    XFlush(target.display);
    return true;
}

// SDL's own mask on the window again; the raw events of the whole screen are not asked back
// (SDL reads them only for a relative pointer, which this system never uses).
bool X11LetInputIn(SDL_Window* window)
{
    X11Target target;
    if (!FindX11Target(window, &target) || target.window != inputSelection.window) {
        return false;
    }
    XSelectInput(target.display, target.window, inputSelection.sdlMask);
    XFlush(target.display);
    return true;
}

// Every Motif function and decoration: the frame the desktop gives any window.
bool X11SetOrdinaryFrame(SDL_Window* window)
{
    return WriteMotifHints(window, kMotifHintsFunctions | kMotifHintsDecorations, kMotifFunctionAll,
                           kMotifDecorationAll);
}

// True once an X error has said that the toolkit window no longer exists.
bool X11WindowLost()
{
    return errorWatch.windowLost;
}

// Asks the X server about the window unless it is already known to be gone; an error in reply
// marks it lost.
bool X11WindowGone(SDL_Window* window)
{
    X11Target target;
    if (!errorWatch.windowLost && errorWatch.window != 0 && FindX11Target(window, &target)) {
        XWindowAttributes attributes;
        XGetWindowAttributes(target.display, target.window, &attributes);
    }
    return errorWatch.windowLost;
}

// From now on a destroyed toolkit window or a lost X connection ends the program with one line;
// without an X11 window no window is watched.
bool X11WatchWindowLoss(SDL_Window* window)
{
    X11Target target;
    if (!FindX11Target(window, &target)) {
        errorWatch.window = 0;
        return false;
    }
    errorWatch.window = target.window;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (XQueryExtension(target.display, kGlxExtension, &opcode, &firstEvent, &firstError) != False) {
        errorWatch.glxBadDrawable = firstError + kGlxBadDrawableOffset;
    }
    if (!errorWatch.installed) {
        errorWatch.previous = XSetErrorHandler(OnXError);
        XSetIOErrorHandler(OnXConnectionLost);
        errorWatch.installed = true;
    }
    return true;
}
