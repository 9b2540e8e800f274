// What the browser target's own files share (points.cpp, sprites.cpp, clear_color.cpp) and nothing
// else sees: the window's picture held in memory between a clear and the next FlushPoints, and the
// textures kept in memory for sprites drawn into it.
#pragma once

#include <cstdint>

#include "gorsk/point_frame.h"

// The clear colour as the bytes OpenGL's clear writes, for the held picture's clears.
void KeepClearWord(uint32_t word);

// The window's picture while it is held in memory (rows from the bottom, the window's size), else
// null. Points plotted so far are in it.
PixelFrame* HeldPicture();

// Marks the held picture as drawn into beyond the clear colour: the next FlushPoints hands it over.
void MarkHeldPictureDrawn();

// The 2D projection later points and sprites are drawn under (NoticePointProjection's).
void CurrentProjection(int32_t* width, int32_t* height);

// Whether later sprites are added (BlendAdditive) or written (BlendOff).
bool SpritesAdditive();

// The kept copy of a texture is gone: OpenGL's own copy of the frame buffer (or another
// definition) replaced its level 0.
void ForgetKeptTexture(int32_t texture);
