// The Xlib part of the SDL backend: what SDL2 does not do well enough on an X server (the window's
// frame, the live pointer and client size, the Escape key whichever window has the focus, keeping
// unread input off SDL's connection, a lost window or connection), for the SDL files beside it.
// Each helper answers false when the window is not an X11 window. Nothing above platform/ sees it.
#pragma once

#include <SDL2/SDL_video.h>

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
