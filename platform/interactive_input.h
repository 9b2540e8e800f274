// What every backend shares for interactive input (the last section of platform.h): the bounded
// queue of input events with the dropped paths it holds, the table of held keys, and the mapping
// of a controller's raw axis values. Only the backends and the tests include this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// From this many queued events on, a pointer move that finds a move at the queue's tail merges
// into it (the tail takes the new position and adds up both distances) instead of queuing.
constexpr std::size_t kMergeMovesFrom = 64;

// The longest dropped path kept, in bytes; a longer one is not queued (a cut path names nothing).
constexpr std::size_t kMaxDroppedPathBytes = 4096;

// Empties the queue, releases every key and forgets the pointer's position; from now on the
// Queue procedures below queue events. Before it, and after ForgetInput, they queue nothing.
void BeginInputQueue();

// BeginInputQueue the first time (since the process started or ForgetInput ran), and true; false
// when the queue had started already. StartInteractiveInput does its work only on true.
bool StartInputQueueOnce();

// True between BeginInputQueue and ForgetInput.
bool InputQueueStarted();

// Empties the queue, gives back its memory, releases every key and stops queuing.
void ForgetInput();

// A key went down (repeat: the system's auto-repeat) or up. KeyHeld follows at once, even when
// the queue is full and the event itself is dropped. kKeyNone and keys out of range are ignored.
void QueueKey(int32_t key, bool down, bool repeat);

// The pointer is at (x, y) in client coordinates. dx, dy count from the previous move (zero for
// the first); a move to where the pointer already was is not queued.
void QueuePointerMove(int32_t x, int32_t y);

// A pointer button went down or up at (x, y).
void QueueButton(int32_t button, bool down, int32_t x, int32_t y);

// The wheel turned by the given steps, positive away from the user; zero is not queued.
void QueueWheel(float steps);

// The client area is now width x height; queued only when that differs from the last queued size.
void QueueResize(int32_t width, int32_t height);

// One dropped path of the given length in bytes (it need not end in a zero byte).
void QueueDrop(const char* path, std::size_t length);

// The end of one drop.
void QueueDropEnd();

// The window lost the keyboard focus: every held key is released, with a key-up queued for it.
void ReleaseHeldKeys();

// Defined by each backend's events file: handles what the system holds for this process now (on
// Win32 at most kMaxInputEvents messages), recording window events and queuing input.
void PumpInputMessages();

// ---------------------------------------------------------------------------------------------
// Controllers

// A stick's raw value beyond its full scale either way still reads as -1 or 1.
constexpr int32_t kStickFullScale = 32767;
// The dead zones of the sticks (raw values this close to the centre read as 0) and the trigger
// threshold as a share of the trigger's full scale: the common controller's documented values
// (7849 and 8689 of 32767, 30 of 255).
constexpr int32_t kLeftStickDeadZone = 7849;
constexpr int32_t kRightStickDeadZone = 8689;
constexpr float kTriggerThresholdShare = 30.0f / 255.0f;

// A controller as its system reports it: sticks -32768..32767 with y down, triggers 0..triggerFullScale.
struct RawController {
    int32_t leftX = 0;
    int32_t leftY = 0;
    int32_t rightX = 0;
    int32_t rightY = 0;
    int32_t leftTrigger = 0;
    int32_t rightTrigger = 0;
    int32_t triggerFullScale = 1;
};

// One raw axis value as -1..1 (0..1 for a value that is never negative): 0 within deadZone of
// the centre, then rising evenly to 1 at fullScale and beyond.
float AxisFromRaw(int32_t raw, int32_t deadZone, int32_t fullScale);

// The connected controller's state from its raw values, through AxisFromRaw.
ControllerState ControllerFromRaw(const RawController& raw);
