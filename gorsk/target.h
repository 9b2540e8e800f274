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

// Hands OpenGL the points Plot still holds back (in a browser, the whole picture held in memory,
// see NoticeClear), then sets OpenGL's colour to SetColor's last; every other toolkit operation
// that draws into the window, reads it or hands OpenGL a texture calls it first, and so must code
// that calls OpenGL itself after plotting. On a desktop nothing is ever held back and it makes no
// OpenGL call.
void FlushPoints();

// What operations that only change how later drawing is done (the projection, the point size,
// blending, a texture's picture) call first instead of FlushPoints: the points plotted so far are
// drawn as they were plotted, but a picture held in memory stays held. On a desktop nothing.
void SettlePoints();

// ---------------------------------------------------------------------------------------------
// What the toolkit's own operations tell the target or ask of it

// Later points are drawn under a 2D projection of width x height units, origin top-left and y
// down, over the full-window viewport (SetOrtho2D's, or ResetProjection's of the window's size).
// A desktop's OpenGL knows it already; a browser's frame of points needs it.
void NoticePointProjection(int32_t width, int32_t height);

// Later points are size pixels wide, as glPointSize was handed it (PointSizeDrawn's size).
void NoticePointSize(float size);

// ClearScreen has just cleared the window with OpenGL. In a browser the window's picture is then
// held in memory, the clear colour in every pixel, and points, captures of it and sprites of such
// captures are drawn there by the processor (software WebGL takes longer to fill paintscape's six
// full-window layers than the processor does), until an operation calls FlushPoints: the picture
// then reaches OpenGL as one upload and one quad (none while it is still only the clear colour).
// On a desktop nothing.
void NoticeClear();

// Later sprites are added (source times its alpha) or, false, written as they are.
void NoticeBlend(bool additive);

// CopyScreenToTexture's copy of the lower-left size x size pixels into level 0 of the texture, done
// from the picture held in memory: true when the target has done it all (in a browser, while it
// holds the picture, for mode 0, RGB), false for OpenGL to copy its frame buffer. Either way the
// texture is left bound.
bool CopyHeldPictureToTexture(int32_t texture, int32_t size, int32_t mode);

// CopyPictureToTexture has defined level 0 of the bound texture, RGB, from size x size pixels
// (rowLength words apart, rows from the bottom): a browser keeps them for sprites drawn in memory.
void NoticeTexturePicture(int32_t texture, const uint32_t* pixels, int32_t size, int32_t rowLength);

// DrawSprite drawn into the picture held in memory: true when the target has drawn it (in a
// browser, while it holds the picture, for a texture it keeps, turned by a multiple of 90 degrees
// under the current 2D projection), false for OpenGL to draw it.
bool DrawSpriteIntoHeldPicture(int32_t texture, float x, float y, float angle, float width, float height, float alpha);

// Mipmaps for TextureFromImage's filter mode 2: defines level 0 of the bound 2D texture from
// width x height RGBA texels (4 bytes each, rows packed) and every smaller level down to 1 x 1,
// each a box-filtered half of the one before. GLU's gluBuild2DMipmaps on a desktop (which scales a
// picture whose sides are not powers of two first); the toolkit's own in a browser, whose GLU
// lacks it (WebGL 2 takes any side, so nothing is scaled).
void BuildMipmaps(int32_t width, int32_t height, const unsigned char* texels);
