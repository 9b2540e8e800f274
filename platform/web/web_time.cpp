// Time in a browser: sleeping by handing control to the browser, and its steady clock.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/platform.h"

namespace {

// Milliseconds in a second.
constexpr double kMsPerSecond = 1000.0;

struct ClockState {
    double origin = 0.0;  // emscripten_get_now at the first SecondsNow, milliseconds
    bool started = false; // origin is set
} steadyClock;

} // namespace

// Hands control to the browser for the time given (ASYNCIFY unwinds and rewinds the program's
// stack), so the page stays alive while a program's own loop runs.
void SleepMilliseconds(int milliseconds)
{
    emscripten_sleep(static_cast<unsigned int>(milliseconds > 0 ? milliseconds : 0));
}

// The browser's steady clock, counted from the first call.
double SecondsNow()
{
    const double now = emscripten_get_now();
    if (!steadyClock.started) {
        steadyClock.origin = now;
        steadyClock.started = true;
    }
    return (now - steadyClock.origin) / kMsPerSecond;
}
