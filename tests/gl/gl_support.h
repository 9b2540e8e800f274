// Shared by the OpenGL tests: one real 800 x 600 window with a current Mesa context, opened
// once by main, and reading pixels back from the back buffer in top-left coordinates.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>

// The test window's client size.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

using Rgba = std::array<int, 4>;

// The back-buffer pixel at column x, row y counted from the top of the window.
inline Rgba ReadBackPixel(int x, int yFromTop)
{
    glFinish();
    std::array<unsigned char, 4> p{};
    glReadPixels(x, kWindowHeight - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2], p[3]};
}

// The same as red, green and blue only (the window has no alpha channel).
inline std::array<int, 3> ReadBackRgb(int x, int yFromTop)
{
    const Rgba p = ReadBackPixel(x, yFromTop);
    return {p[0], p[1], p[2]};
}
