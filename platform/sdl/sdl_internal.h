// What the platform folder's own files share and nothing above it sees: starting SDL video, the
// toolkit window, the event module's set-up and the Xlib helpers behind the window, the cursor
// and the Escape key.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

// Starts SDL video once (hints first). Without any display it prints one line to stderr and
// ends the process with exit code 1; afterwards every video call may be made.
void StartVideo();

// True once StartVideo has succeeded and until the process ends.
bool VideoStarted();

// For a toolkit window that another program destroyed: one line on stderr, the end sequence (which
// also gives the desktop its display mode back), exit code 1.
[[noreturn]] void EndWithLostWindow();

// For an X connection the server closed: one line on stderr naming the display, then exit code 1
// at once (no end sequence and no exit handlers: they would talk to the lost server).
[[noreturn]] void EndWithLostConnection(const char* display);

// The toolkit window, or null when none exists.
SDL_Window* ToolkitSdlWindow();

// Destroys the toolkit window if there is one (SDL restores the desktop's display mode with it).
void DestroyToolkitWindow();

// Lets only window events and quit into the queue and starts noticing Escape presses on their
// way in. Called once, right after video starts.
void StartEventFiltering();

// Forgets every recorded event and the Escape flag.
void ResetEvents();

// Makes the input events again (pointer, wheel, buttons, key releases, drops) and hands them to
// the shared input queue from the event filter. Called once, by StartInteractiveInput.
void StartEventInput();

// Fetches what the desktop sent; false before video starts. A lost window ends the program here.
bool FetchDesktopEvents();

// Called by the event filter for every event once interactive input has started: queues what the
// toolkit window is told (keys, pointer, wheel, drops, its new size) and releases the held keys
// when the window loses the keyboard focus. Takes over a dropped path's memory.
void QueueInteractiveEvent(const SDL_Event& event);

// True when an Escape press reached the event filter since the previous call; clears the mark.
bool TakeEscapePressMark();

// Asks for the frame buffer every window of this system has; must precede window creation.
void RequestFrameBuffer();

// The full-screen mode SetDisplayMode accepted, or null when it accepted none.
const SDL_DisplayMode* ChosenFullScreenMode();

// ---------------------------------------------------------------------------------------------
// Xlib helpers; each answers false when the window is not an X11 window.

// True when the window lives on an X server.
bool X11WindowOf(SDL_Window* window);

// Replaces the window's Motif hints: title bar and border, moving only, so no close box.
bool X11SetTitleBarWithoutCloseBox(SDL_Window* window);

// Replaces the window's Motif hints: no frame and no title bar at all.
bool X11SetFrameless(SDL_Window* window);

// The frame a window manager put around the shown window; false when there is none to be had.
bool X11FrameExtents(SDL_Window* window, int* left, int* right, int* top, int* bottom);

// Moves the window so that its frame's top-left corner lies at (x, y) on the screen.
bool X11MoveFrame(SDL_Window* window, int x, int y);

// The pointer relative to the window's client area; false off X11 or on another screen.
bool X11PointerPosition(SDL_Window* window, int* x, int* y);

// The client area's current size as the X server holds it.
bool X11ClientSize(SDL_Window* window, int* width, int* height);

// True when the X server reports the Escape key down now, whichever window has the focus.
bool X11EscapeHeld(SDL_Window* window);

// Starts noticing Escape presses anywhere on the window's X server; true while that works.
bool X11WatchEscapePresses(SDL_Window* window);

// True when Escape went down anywhere on the X server since the previous call.
bool X11EscapePressedSince(SDL_Window* window);

// Stops SDL's connection from receiving input the system never reads (pointer motion and buttons
// anywhere, key releases, and key presses once the Escape watch works), so an input flood from
// another client cannot keep SDL's pump busy. Called once the window exists.
bool X11KeepUnreadInputAway(SDL_Window* window);

// Gives SDL's connection back the window input X11KeepUnreadInputAway kept away (the raw events of
// the whole screen stay away), so pointer motion, buttons, the wheel and keys reach SDL.
bool X11LetInputIn(SDL_Window* window);

// Replaces the window's Motif hints: the desktop's ordinary frame and every function (close box,
// sizing border, minimise and maximise).
bool X11SetOrdinaryFrame(SDL_Window* window);

// From now on an X error about the toolkit window (another client destroyed it) is noted for
// X11WindowLost instead of ending the process with Xlib's report, and a lost X connection ends
// the process with one line on stderr and exit code 1. Called as soon as the window exists.
bool X11WatchWindowLoss(SDL_Window* window);

// True once an X error has said that the toolkit window no longer exists.
bool X11WindowLost();

// The same, after asking the X server about the window now (one round trip).
bool X11WindowGone(SDL_Window* window);
