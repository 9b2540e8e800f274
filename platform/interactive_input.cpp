// The interactive input every backend shares: at most kMaxInputEvents events queued oldest first
// (pointer moves merging once the queue is long), the dropped paths they carry, the held keys,
// and a controller's raw values as the contract's -1..1 and 0..1.
#include "platform/interactive_input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <new>
#include <string>

namespace {

// One queued event and the path it carries (kInputDrop only).
struct QueuedInput {
    InputEvent event;
    std::string path;
};

struct InputQueueState {
    std::deque<QueuedInput> queued;              // oldest first, at most kMaxInputEvents
    std::string handedPath;                      // the path of the event handed out last
    std::array<bool, kKeyCount> held{};          // held[key] while the key is down
    int32_t pointerX = 0;                        // where the last queued move left the pointer
    int32_t pointerY = 0;
    bool pointerKnown = false;                   // a move has been seen since BeginInputQueue
    int32_t width = 0;                           // the client size the last queued resize gave
    int32_t height = 0;
    bool roundOpen = false;                      // TakeInputEvent has pumped and not yet run dry
    bool started = false;                        // BeginInputQueue was called
} inputs;

// Appends the event; false (and nothing queued) when the queue is full, memory runs out or the
// queue has not been started.
bool Queue(const InputEvent& event, const char* path = nullptr, std::size_t length = 0)
{
    if (!inputs.started || inputs.queued.size() >= static_cast<std::size_t>(kMaxInputEvents)) {
        return false;
    }
    try {
        QueuedInput entry{event, path != nullptr ? std::string(path, length) : std::string()};
        inputs.queued.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// True for a key the table has a place for.
bool KnownKey(int32_t key)
{
    return key > kKeyNone && key < kKeyCount;
}

} // namespace

// An empty queue that queues from now on.
void BeginInputQueue()
{
    ForgetInput();
    inputs.started = true;
}

// Starts the queue unless it runs already.
bool StartInputQueueOnce()
{
    if (inputs.started) {
        return false;
    }
    BeginInputQueue();
    return true;
}

// True while the queue takes events.
bool InputQueueStarted()
{
    return inputs.started;
}

// No event, no path, no held key, no memory held; queuing stops.
void ForgetInput()
{
    std::deque<QueuedInput>().swap(inputs.queued);
    std::string().swap(inputs.handedPath);
    inputs.held.fill(false);
    inputs.pointerKnown = false;
    inputs.width = 0;
    inputs.height = 0;
    inputs.roundOpen = false;
    inputs.started = false;
}

// The held table always follows; the event may be dropped.
void QueueKey(int32_t key, bool down, bool repeat)
{
    if (!inputs.started || !KnownKey(key)) {
        return;
    }
    inputs.held[static_cast<std::size_t>(key)] = down;
    InputEvent event;
    event.kind = down ? kInputKeyDown : kInputKeyUp;
    event.key = key;
    event.repeat = down && repeat;
    Queue(event);
}

// A long queue whose tail is a move takes the new position into that move.
void QueuePointerMove(int32_t x, int32_t y)
{
    if (!inputs.started) {
        return;
    }
    const int32_t dx = inputs.pointerKnown ? x - inputs.pointerX : 0;
    const int32_t dy = inputs.pointerKnown ? y - inputs.pointerY : 0;
    if (inputs.pointerKnown && dx == 0 && dy == 0) {
        return;
    }
    inputs.pointerX = x;
    inputs.pointerY = y;
    inputs.pointerKnown = true;
    if (inputs.queued.size() >= kMergeMovesFrom && inputs.queued.back().event.kind == kInputPointerMove) {
        InputEvent& tail = inputs.queued.back().event;
        tail.x = x;
        tail.y = y;
        tail.dx += dx;
        tail.dy += dy;
        return;
    }
    InputEvent event;
    event.kind = kInputPointerMove;
    event.x = x;
    event.y = y;
    event.dx = dx;
    event.dy = dy;
    Queue(event);
}

// Down or up, with where it happened.
void QueueButton(int32_t button, bool down, int32_t x, int32_t y)
{
    InputEvent event;
    event.kind = down ? kInputButtonDown : kInputButtonUp;
    event.button = button;
    event.x = x;
    event.y = y;
    Queue(event);
}

// Steps away from the user are positive; a turn of nothing is not queued.
void QueueWheel(float steps)
{
    if (steps == 0.0f) {
        return;
    }
    InputEvent event;
    event.kind = kInputWheel;
    event.wheel = steps;
    Queue(event);
}

// The new client size in x and y; the size the last resize gave already is not queued again.
void QueueResize(int32_t width, int32_t height)
{
    if (!inputs.started || (width == inputs.width && height == inputs.height)) {
        return;
    }
    inputs.width = width;
    inputs.height = height;
    InputEvent event;
    event.kind = kInputResize;
    event.x = width;
    event.y = height;
    Queue(event);
}

// The path is copied; one longer than kMaxDroppedPathBytes or empty is not queued.
void QueueDrop(const char* path, std::size_t length)
{
    if (path == nullptr || length == 0 || length > kMaxDroppedPathBytes) {
        return;
    }
    InputEvent event;
    event.kind = kInputDrop;
    Queue(event, path, length);
}

// Closes one drop.
void QueueDropEnd()
{
    InputEvent event;
    event.kind = kInputDropEnd;
    Queue(event);
}

// A key-up for each held key, in key order; none held afterwards.
void ReleaseHeldKeys()
{
    for (int32_t key = kKeyNone + 1; key < kKeyCount; ++key) {
        if (inputs.held[static_cast<std::size_t>(key)]) {
            QueueKey(key, false, false);
        }
    }
}

// The first call, and the first after one that found nothing, pumps the system's queue; the
// others only hand out what is queued. So a loop that takes until false ends however fast input
// arrives, after at most kMaxInputEvents events.
bool TakeInputEvent(InputEvent* event)
{
    if (!inputs.roundOpen) {
        PumpInputMessages();
        inputs.roundOpen = true;
    }
    *event = InputEvent{};
    if (inputs.queued.empty()) {
        inputs.roundOpen = false;
        return false;
    }
    QueuedInput& oldest = inputs.queued.front();
    *event = oldest.event;
    if (event->kind == kInputDrop) {
        inputs.handedPath.swap(oldest.path);
        event->path = inputs.handedPath.c_str();
    }
    inputs.queued.pop_front();
    return true;
}

// The held table; false for keys it has no place for.
bool KeyHeld(int32_t key)
{
    return KnownKey(key) && inputs.held[static_cast<std::size_t>(key)];
}

// Dead zone first, then an even rise to full scale, clamped.
float AxisFromRaw(int32_t raw, int32_t deadZone, int32_t fullScale)
{
    const int64_t magnitude = raw < 0 ? -int64_t{raw} : int64_t{raw};
    if (magnitude <= deadZone || fullScale <= deadZone) {
        return 0.0f;
    }
    const float share = static_cast<float>(magnitude - deadZone) / static_cast<float>(fullScale - deadZone);
    const float clamped = std::min(share, 1.0f);
    return raw < 0 ? -clamped : clamped;
}

// Sticks through their dead zones, triggers through the threshold; connected.
ControllerState ControllerFromRaw(const RawController& raw)
{
    // The threshold rounds to the nearest raw value (30 of 255 stays 30).
    const auto triggerThreshold =
        static_cast<int32_t>(kTriggerThresholdShare * static_cast<float>(raw.triggerFullScale) + 0.5f);
    ControllerState state;
    state.connected = true;
    state.leftX = AxisFromRaw(raw.leftX, kLeftStickDeadZone, kStickFullScale);
    state.leftY = AxisFromRaw(raw.leftY, kLeftStickDeadZone, kStickFullScale);
    state.rightX = AxisFromRaw(raw.rightX, kRightStickDeadZone, kStickFullScale);
    state.rightY = AxisFromRaw(raw.rightY, kRightStickDeadZone, kStickFullScale);
    state.leftTrigger = std::max(0.0f, AxisFromRaw(raw.leftTrigger, triggerThreshold, raw.triggerFullScale));
    state.rightTrigger = std::max(0.0f, AxisFromRaw(raw.rightTrigger, triggerThreshold, raw.triggerFullScale));
    return state;
}
