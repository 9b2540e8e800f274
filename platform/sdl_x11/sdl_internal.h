// What the SDL files of this backend share and nothing above platform/ sees: starting SDL video,
// the toolkit window and the event module's set-up. The Xlib part is x11_desktop.h.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include "platform/backend.h"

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
