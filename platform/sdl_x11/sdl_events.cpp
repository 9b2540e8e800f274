// The event queue on SDL2: only window events and quit are queued, one taken per call without
// waiting, window events recorded in the shared list, a close request recorded and ignored, and
// Escape presses noticed on their way in. Once interactive input starts, the input events are made
// again and go from the filter straight into the shared bounded input queue.
#include <SDL2/SDL.h>

#include "platform/event_list.h"
#include "platform/interactive_input.h"
#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"
#include "platform/sdl_x11/x11_desktop.h"

namespace {

// Event kinds SDL is told not to make at all: nothing reads them, and a moving mouse or a typing
// user must cost as little as possible. Without the drop kinds the window takes no drops at all.
constexpr Uint32 kNeverMade[] = {
    SDL_MOUSEMOTION,  SDL_MOUSEWHEEL,  SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_TEXTINPUT,
    SDL_TEXTEDITING,  SDL_TEXTEDITING_EXT, SDL_KEYUP,       SDL_KEYMAPCHANGED, SDL_FINGERMOTION,
    SDL_FINGERDOWN,   SDL_FINGERUP,    SDL_DROPFILE,        SDL_DROPTEXT,      SDL_DROPBEGIN,
    SDL_DROPCOMPLETE,
};

// The kinds interactive input makes again; text, touches and the key map stay unmade.
constexpr Uint32 kMadeWhenInteractive[] = {
    SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_KEYUP,
    SDL_DROPFILE,    SDL_DROPTEXT,   SDL_DROPBEGIN,       SDL_DROPCOMPLETE,
};

struct EventState {
    bool escapePressed = false;   // set by the queue's filter, cleared by each query
    bool filtering = false;       // the queue's filter is installed
    bool interactive = false;     // input events go to the shared input queue (StartEventInput)
} events;

// Sees every event SDL makes, before it is queued: notes Escape presses (a press and release that
// arrive together still leave their mark), hands input to the shared input queue once interactive
// input has started, and lets into SDL's queue only what the pump handles, window events and
// quit, so nothing else piles up there between frames.
int SDLCALL FilterQueue(void* /*unused*/, SDL_Event* event)
{
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE) {
        events.escapePressed = true;
    }
    if (events.interactive) {
        QueueInteractiveEvent(*event);
    }
    // SDL sends a drop's files only once the drop's beginning is queued; the pump discards it.
    return (event->type == SDL_WINDOWEVENT || event->type == SDL_QUIT || event->type == SDL_DROPBEGIN) ? 1 : 0;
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
        RecordWindowEvent(kWindowEventClose);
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
        RecordWindowEvent(code);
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

// Input events are made again and reach the shared input queue from now on.
void StartEventInput()
{
    for (const Uint32 kind : kMadeWhenInteractive) {
        SDL_EventState(kind, SDL_ENABLE);
    }
    events.interactive = true;
}

// Nothing recorded, Escape not pressed.
void ResetEvents()
{
    ForgetRecordedEvents();
    events.escapePressed = false;
}

// True when an Escape press reached the queue's filter since the previous call; clears the mark.
bool TakeEscapePressMark()
{
    const bool pressed = events.escapePressed;
    events.escapePressed = false;
    return pressed;
}

// What the desktop sent is fetched (input reaches the shared queue through the filter); a window
// another program destroyed ends the program here. False before video starts.
bool FetchDesktopEvents()
{
    if (!VideoStarted()) {
        return false;
    }
    SDL_PumpEvents();
    if (X11WindowLost()) {
        EndWithLostWindow();
    }
    return true;
}

// At most one event, never waiting; returns its SDL event type, 0 when none was queued.
int32_t DispatchOneMessage()
{
    if (!FetchDesktopEvents()) {
        return 0;
    }
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
        return 0;
    }
    HandleEvent(event);
    return static_cast<int32_t>(event.type);
}


// Everything the desktop sent is fetched and every queued window event recorded: SDL's queue holds
// only window events and quit, at most SDL's own bound of them.
void PumpInputMessages()
{
    if (!FetchDesktopEvents()) {
        return;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        HandleEvent(event);
    }
}
