// The one pixel word every picture reader hands out and the image store keeps.
#pragma once

#include <cstdint>

// A pixel read's result: 0x00BBGGRR, red in the low byte.
using PixelColor = uint32_t;
// What a read returns outside the picture, from an empty slot or without pixel access.
constexpr PixelColor kInvalidPixel = 0xFFFFFFFFu;
