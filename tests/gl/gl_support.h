// Shared by the OpenGL tests: one real 800 x 600 window with a current Mesa context, opened
// once by main, and reading pixels back from the back buffer in top-left coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "gorsk/gorsk.h"

// The test window's client size.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// The back-buffer pixel at column x, row y counted from the top of the window, as red, green and
// blue (the window has no alpha channel), read through the toolkit's one read-back.
inline std::array<int, 3> ReadBackRgb(int x, int yFromTop)
{
    const RgbImage pixel = ReadBackRegion(x, yFromTop, 1, 1);
    return {pixel.pixels[0], pixel.pixels[1], pixel.pixels[2]};
}
