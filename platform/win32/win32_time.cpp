// Time on Win32: sleeping, and the steady clock frames are timed with (QueryPerformanceCounter).
#include <windows.h>

#include "platform/platform.h"

namespace {

struct ClockState {
    LARGE_INTEGER origin{}; // QueryPerformanceCounter at the first SecondsNow
    bool started = false;   // origin is set
} steadyClock;

} // namespace

// Sleep(milliseconds): at least that long.
void SleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0) {
        Sleep(static_cast<DWORD>(milliseconds));
    }
}

// The performance counter, counted from the first call.
double SecondsNow()
{
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    if (!steadyClock.started) {
        steadyClock.origin = now;
        steadyClock.started = true;
    }
    return static_cast<double>(now.QuadPart - steadyClock.origin.QuadPart) / static_cast<double>(frequency.QuadPart);
}
