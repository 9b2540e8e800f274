// The window's frame in memory, inside the toolkit: what ShowPicture fills on the memory route and
// the overlay, the read-back and FlipScreen use while it stands for the window.
#pragma once

#include <cstdint>

#include "gorsk/gorsk.h"

// Fills the window pixels whose centres lie in [left, right) x [top, bottom) (window pixels from
// the top-left) with the word.
void FillWindowFrame(float left, float top, float right, float bottom, uint32_t word);

// Blends the colour over the same pixels by alpha: each channel becomes colour x alpha + channel x
// (1 - alpha), rounded to the nearest byte.
void BlendWindowFrame(float left, float top, float right, float bottom, float red, float green, float blue,
                      float alpha);

// The frame's width x height pixels from (x, y) (from the top-left) as rows of red, green and blue
// bytes from the top; pixels outside the frame read black.
RgbImage ReadWindowFrame(int32_t x, int32_t y, int32_t width, int32_t height);

// Hands the frame to PresentPixels; PictureInMemory is false afterwards.
void PresentWindowFrame();
