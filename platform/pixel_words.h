// Pixel words as the backends hand them on: the toolkit's words are 0xAABBGGRR (bytes R, G, B, A);
// X servers' surfaces and GDI's bitmaps take 0xAARRGGBB.
#pragma once

#include <cstdint>

// The word with its red and blue bytes swapped, green and alpha where they are.
inline uint32_t SwappedRedAndBlue(uint32_t word)
{
    constexpr uint32_t kGreenAlpha = 0xFF00FF00u;
    constexpr uint32_t kRedByte = 0x000000FFu;
    constexpr uint32_t kBlueByte = 0x00FF0000u;
    constexpr int kRedToBlue = 16;
    return (word & kGreenAlpha) | ((word & kRedByte) << kRedToBlue) | ((word & kBlueByte) >> kRedToBlue);
}
