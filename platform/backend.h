// What every backend folder (sdl_x11/, win32/, web/) and the platform's shared files tell each
// other, and nothing above platform/ sees: the few procedures each backend defines for the shared
// code, and the shared end every backend ends through.
#pragma once

#include <string>

// Defined by each backend.

// Destroys the toolkit window if there is one; the desktop's display mode comes back with it.
// SDL: the SDL window. Windows: the window and its class. Web: the canvas leaves full screen and
// keeps its last picture.
void DestroyToolkitWindow();

// The end of EndWithDisplayFailure's line after what failed: where (the display, the desktop or
// the browser) and the system's reason, read before anything else runs.
std::string DisplayFailurePlace();

// Ends the process at once with the exit code; the end sequence has run. SDL: exit, without
// SDL_Quit. Windows: ExitProcess. Web: the end of the run, which the page tells.
[[noreturn]] void ExitWithCode(int exitCode);

// Defined once, in end_sequence.cpp.

// The end sequence, then the event list and the input queue, then ExitWithCode.
[[noreturn]] void EndWithCode(int exitCode);
