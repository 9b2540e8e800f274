// The toolkit window's pixels as the X server holds them: what a person sees, however the picture
// reached the window (OpenGL's buffer swap, or a frame in memory put there without OpenGL). Kept
// apart from the toolkit's headers, whose names Xlib's macros would clash with.
#pragma once

#include <cstdint>
#include <vector>

// The SDL window's client area from its top-left corner, width x height pixels as red, green and
// blue bytes from the top; empty where the window is not an X window or cannot be read.
std::vector<uint8_t> WindowPixelsOnScreen(void* sdlWindow, int width, int height);
