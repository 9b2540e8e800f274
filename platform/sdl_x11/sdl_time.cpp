// Time on SDL2: sleeping, and the steady clock frames are timed with.
#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace {

struct ClockState {
    Uint64 origin = 0;    // the performance counter at the first SecondsNow
    bool started = false; // origin is set
} steadyClock;

} // namespace

// Returns no earlier than the given number of milliseconds later.
void SleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// SDL's performance counter, counted from the first call.
double SecondsNow()
{
    const Uint64 now = SDL_GetPerformanceCounter();
    if (!steadyClock.started) {
        steadyClock.origin = now;
        steadyClock.started = true;
    }
    return static_cast<double>(now - steadyClock.origin) / static_cast<double>(SDL_GetPerformanceFrequency());
}
