// The event queue on SDL2: only window events and quit are queued, one taken per call without
// waiting, window events recorded for the toolkit oldest first (at most 10,000), a close request
// recorded and ignored, and Escape polled with "down now or pressed since the last query" meaning.
#include <SDL2/SDL.h>

#include <cstddef>
#include <deque>
#include <new>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

// Poll result bits: the key is down now / it was pressed since the previous query.
constexpr int32_t kEscapeDownNow = 0x8000;
constexpr int32_t kEscapePressedSince = 0x0001;

// Event kinds SDL is told not to make at all: nothing reads them, and a moving mouse or a typing
// user must cost as little as possible.
constexpr Uint32 kNeverMade[] = {
    SDL_MOUSEMOTION, SDL_MOUSEWHEEL,   SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
    SDL_TEXTINPUT,   SDL_TEXTEDITING,  SDL_TEXTEDITING_EXT, SDL_KEYUP,
    SDL_KEYMAPCHANGED, SDL_FINGERMOTION, SDL_FINGERDOWN,    SDL_FINGERUP,
};

// The most window events the list holds; more are dropped without notice while it is full, as a
// full message queue refuses messages.
constexpr std::size_t kMaxRecorded = 10000;

struct EventState {
    std::deque<int32_t> recorded; // window events waiting to be handed out, oldest first
    bool escapePressed = false;   // set by the queue's filter, cleared by each query
    bool filtering = false;       // the queue's filter is installed
} events;

// Sees every event SDL makes, before it is queued: notes Escape presses (a press and release that
// arrive together still leave their mark) and lets into the queue only what the pump handles,
// window events and quit, so nothing else piles up there between frames.
int SDLCALL FilterQueue(void* /*unused*/, SDL_Event* event)
{
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE) {
        events.escapePressed = true;
    }
    return (event->type == SDL_WINDOWEVENT || event->type == SDL_QUIT) ? 1 : 0;
}

// Appends one code; a code that finds the list full or no memory is dropped.
void Record(int32_t code)
{
    if (events.recorded.size() >= kMaxRecorded) {
        return;
    }
    try {
        events.recorded.push_back(code);
    } catch (const std::bad_alloc&) {
    }
}

// The recorded code for a window event, kWindowEventNone for those that are not recorded.
int32_t WindowEventCode(Uint8 windowEvent)
{
    switch (windowEvent) {
    case SDL_WINDOWEVENT_CLOSE:
        return kWindowEventClose;
    case SDL_WINDOWEVENT_MOVED:
        return kWindowEventMove;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return kWindowEventSize;
    case SDL_WINDOWEVENT_MINIMIZED:
        return kWindowEventMinimise;
    case SDL_WINDOWEVENT_MAXIMIZED:
        return kWindowEventMaximise;
    case SDL_WINDOWEVENT_RESTORED:
        return kWindowEventRestore;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return kWindowEventActivate;
    case SDL_WINDOWEVENT_EXPOSED:
        return kWindowEventRepaint;
    default:
        return kWindowEventNone;
    }
}

// Records what the toolkit window is told. A close request or a quit is recorded and nothing
// else happens: the window stays.
void HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        Record(kWindowEventClose);
        return;
    }
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    SDL_Window* window = ToolkitSdlWindow();
    if (window == nullptr || event.window.windowID != SDL_GetWindowID(window)) {
        return;
    }
    const int32_t code = WindowEventCode(event.window.event);
    if (code != kWindowEventNone) {
        Record(code);
    }
}

} // namespace

// Only window events and quit enter the queue; Escape presses are noticed from now on.
void StartEventFiltering()
{
    for (const Uint32 kind : kNeverMade) {
        SDL_EventState(kind, SDL_IGNORE);
    }
    SDL_StopTextInput();
    if (!events.filtering) {
        SDL_SetEventFilter(FilterQueue, nullptr);
        events.filtering = true;
    }
}

// Nothing recorded, Escape not pressed.
void ResetEvents()
{
    events.recorded.clear();
    events.escapePressed = false;
}

// The list's memory is given back.
void ReleaseEventMemory()
{
    std::deque<int32_t>().swap(events.recorded);
}

// Oldest recorded event first; false when none is recorded.
bool TakeRecordedEvent(int32_t* code)
{
    if (events.recorded.empty()) {
        return false;
    }
    *code = events.recorded.front();
    events.recorded.pop_front();
    return true;
}

// At most one event, never waiting; returns its SDL event type, 0 when none was queued. A window
// another program destroyed ends the program here.
int32_t DispatchOneMessage()
{
    if (!VideoStarted()) {
        return 0;
    }
    SDL_PumpEvents();
    if (X11WindowLost()) {
        EndWithLostWindow();
    }
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
        return 0;
    }
    HandleEvent(event);
    return static_cast<int32_t>(event.type);
}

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
    int32_t state = (events.escapePressed || pressedOnDesktop) ? kEscapePressedSince : 0;
    events.escapePressed = false;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (keys[SDL_GetScancodeFromKey(SDLK_ESCAPE)] != 0 || X11EscapeHeld(ToolkitSdlWindow())) {
        state |= kEscapeDownNow;
    }
    return state;
}
