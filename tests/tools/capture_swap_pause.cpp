// A library the capture test preloads into a real program: it counts the program's buffer swaps
// and stops the process (SIGSTOP) as a chosen swap begins, so the window keeps showing the frame
// presented just before while the test reads it from the X server.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

struct SDL_Window;

namespace {

// The environment variable naming the swap (counted from 1) at whose start the process stops.
constexpr const char* kStopAtSwapVariable = "CAPTURE_STOP_AT_SWAP";

struct SwapCount {
    long swaps = 0;   // swaps begun so far
    long stopAt = -1; // the swap to stop at; -1 until read, 0 for never
} swapCount;

using SwapWindow = void (*)(SDL_Window*);

} // namespace

// Stops the process when the chosen swap begins, then swaps as SDL would.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    if (swapCount.stopAt < 0) {
        const char* text = std::getenv(kStopAtSwapVariable);
        swapCount.stopAt = text != nullptr ? std::atol(text) : 0;
    }
    ++swapCount.swaps;
    if (swapCount.swaps == swapCount.stopAt) {
        raise(SIGSTOP);
    }
    static const auto next = reinterpret_cast<SwapWindow>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (next != nullptr) {
        next(window);
    }
}
