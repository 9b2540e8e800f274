// The buffer swap of the test-only "hold" builds of the Windows programs: swaps as the shipped
// programs do, but as the chosen swap begins it stops drawing for good, so the window keeps
// showing the frame presented just before while the test reads it from the X server. Only these
// test builds read the variable; the shipped programs never contain this file.
#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>

#include "platform/platform.h"

namespace {

// The environment variable naming the swap (counted from 1) at whose start the program holds.
constexpr const char* kHoldAtSwapVariable = "GORSK_HOLD_AT_SWAP";
// How long each sleep of the hold lasts; the test ends the process.
constexpr DWORD kHoldSleepMs = 1000;

struct SwapHold {
    long swaps = 0;   // swaps begun so far
    long holdAt = -1; // the swap to hold at; -1 until read, 0 for never
} swapHold;

} // namespace

// Holds forever when the chosen swap begins; swaps otherwise.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (swapHold.holdAt < 0) {
        const char* text = std::getenv(kHoldAtSwapVariable);
        swapHold.holdAt = text != nullptr ? std::atol(text) : 0;
    }
    ++swapHold.swaps;
    if (swapHold.swaps == swapHold.holdAt) {
        glFlush();
        for (;;) {
            Sleep(kHoldSleepMs);
        }
    }
    if (device != nullptr) {
        SwapBuffers(static_cast<HDC>(device));
    }
}
