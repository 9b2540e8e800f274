// What each target folder of the toolkit defines, and nothing else does: desktop/ (OpenGL 1.1
// through Mesa or a Windows driver) or web/ (emscripten's OpenGL emulation over WebGL 2), one of
// them built, chosen by CMake from the target system as platform/ chooses its backend. Where the
// two draw the same thing differently, the comment says how each does it.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Toolkit operations (gorsk.h includes these)

// The colour ClearScreen fills with. In a browser each channel is first rounded to the byte a
// desktop's OpenGL (Mesa) makes of it, which WebGL would round its own way (0.7 gives 178 on Mesa,
// 179 in Chromium's software WebGL).
void ClearColor(float red, float green, float blue, float alpha);

// The colour of later points.
void SetColor(float red, float green, float blue, float alpha);

// One point at integer coordinates. On a desktop its own glBegin/glVertex2i/glEnd, with SetColor's
// glColor4f. In a browser, where software WebGL takes too long to rasterise a frame of points, the
// processor draws them into a frame in memory, exactly the pixels and colours OpenGL draws for them
// under the 2D projection (SetOrtho2D's or ResetProjection's) over the full-window viewport, and the
// frame reaches OpenGL as one quad that covers only those pixels, at the latest when any other
// toolkit operation runs (FlushPoints). The picture is the desktop's wherever blending and the depth
// test are off while points are drawn (SetOrtho2D turns the latter off); only the last point on a
// pixel reaches OpenGL.
void Plot(int32_t x, int32_t y);

// Hands OpenGL the points Plot still holds back, then sets OpenGL's colour to SetColor's last; every
// other toolkit operation calls it first, and so must code that calls OpenGL itself after plotting.
// On a desktop nothing is ever held back and it makes no OpenGL call.
void FlushPoints();

// ---------------------------------------------------------------------------------------------
// What the toolkit's own operations tell the target or ask of it

// Later points are drawn under a 2D projection of width x height units, origin top-left and y
// down, over the full-window viewport (SetOrtho2D's, or ResetProjection's of the window's size).
// A desktop's OpenGL knows it already; a browser's frame of points needs it.
void NoticePointProjection(int32_t width, int32_t height);

// Later points are size pixels wide, as glPointSize was handed it (PointSizeDrawn's size).
void NoticePointSize(float size);

// Mipmaps for TextureFromImage's filter mode 2: defines level 0 of the bound 2D texture from
// width x height RGBA texels (4 bytes each, rows packed) and every smaller level down to 1 x 1,
// each a box-filtered half of the one before. GLU's gluBuild2DMipmaps on a desktop (which scales a
// picture whose sides are not powers of two first); the toolkit's own in a browser, whose GLU
// lacks it (WebGL 2 takes any side, so nothing is scaled).
void BuildMipmaps(int32_t width, int32_t height, const unsigned char* texels);
