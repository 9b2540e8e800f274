// The event pump against the real window: what may enter the queue, Escape seen on the way in,
// and the bound on the recorded window events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "gorsk/gorsk.h"

namespace {

// The most recorded window events the list holds.
constexpr int kRecordedBound = 10000;
// Events pushed past the bound in the bound test.
constexpr int kPastBound = 5;

// The toolkit window's SDL id.
Uint32 ToolkitWindowId()
{
    return SDL_GetWindowID(SDL_GL_GetCurrentWindow());
}

// Hands out and handles everything waiting, so a test starts from an empty queue and list.
void DrainEvents()
{
    int32_t code = 0;
    while (TakeRecordedEvent(&code) || DispatchOneMessage() != 0) {
    }
    PollEscapeKey();
}

// Events waiting in SDL's queue.
int QueuedEvents()
{
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

SDL_Event KeyDown(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = ToolkitWindowId();
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

SDL_Event WindowEvent(Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = ToolkitWindowId();
    event.window.event = kind;
    return event;
}

SDL_Event OfType(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

struct QueueCase {
    const char* name;
    SDL_Event event;
    int queued;        // events the queue holds afterwards
    bool escapeNoticed; // the Escape query reports a press
};

TEST(EventQueue, OnlyWindowEventsAndQuitAreQueuedAndEscapeIsNoticedOnTheWay)
{
    const QueueCase cases[] = {
        {"Escape key", KeyDown(SDLK_ESCAPE), 0, true},
        {"other key", KeyDown(SDLK_a), 0, false},
        {"user event", OfType(SDL_USEREVENT), 0, false},
        {"clipboard", OfType(SDL_CLIPBOARDUPDATE), 0, false},
        {"window exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), 1, false},
        {"quit", OfType(SDL_QUIT), 1, false},
    };
    for (QueueCase testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DrainEvents();
        SDL_PushEvent(&testCase.event);
        EXPECT_EQ(QueuedEvents(), testCase.queued);
        EXPECT_EQ((PollEscapeKey() & 1) != 0, testCase.escapeNoticed);
    }
    DrainEvents();
}

TEST(EventQueue, RecordedWindowEventsStopAtTheBoundAndLaterOnesAreDropped)
{
    DrainEvents();
    for (int i = 0; i < kRecordedBound + kPastBound; ++i) {
        SDL_Event event = WindowEvent(SDL_WINDOWEVENT_EXPOSED);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_EQ(DispatchOneMessage(), static_cast<int32_t>(SDL_WINDOWEVENT));
    }
    int handedOut = 0;
    int32_t code = 0;
    while (TakeRecordedEvent(&code)) {
        ++handedOut;
    }
    EXPECT_EQ(handedOut, kRecordedBound);
    // Room again: the next event is recorded and handed out.
    SDL_Event event = WindowEvent(SDL_WINDOWEVENT_EXPOSED);
    SDL_PushEvent(&event);
    EXPECT_EQ(PollWindowEvent(), static_cast<int32_t>(SDL_WINDOWEVENT));
    EXPECT_EQ(PollWindowEvent(), kWindowEventRepaint);
    DrainEvents();
}

} // namespace
