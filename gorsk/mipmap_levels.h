// The toolkit's own mipmap rule, with no OpenGL in it (so tests run it anywhere): the next level
// of an RGBA picture, each side halved and rounded down (at least 1), each texel the rounded mean
// of the up to 2 x 2 texels it covers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes per texel: red, green, blue, alpha.
constexpr int kMipmapTexelBytes = 4;

// The side of the level below one of this side: half, rounded down, at least 1.
inline int32_t HalvedSide(int32_t side)
{
    return side > 1 ? side / 2 : 1;
}

// The level below a width x height picture: texel (x, y) is the mean, rounded to the nearest (halves
// up), of texels 2x..2x+1 and 2y..2y+1 of the picture that lie inside it (an odd side's last row or
// column goes with the one before; a side of 1 averages that one).
inline std::vector<unsigned char> HalvedLevel(const unsigned char* texels, int32_t width, int32_t height)
{
    const int32_t halfWidth = HalvedSide(width);
    const int32_t halfHeight = HalvedSide(height);
    std::vector<unsigned char> half(static_cast<std::size_t>(halfWidth) * static_cast<std::size_t>(halfHeight) *
                                    kMipmapTexelBytes);
    for (int32_t y = 0; y < halfHeight; ++y) {
        // An odd side's last texel joins the last pair: the covered span runs to the edge.
        const int32_t top = y * 2;
        const int32_t bottom = y + 1 == halfHeight ? height - 1 : std::min(top + 1, height - 1);
        for (int32_t x = 0; x < halfWidth; ++x) {
            const int32_t left = x * 2;
            const int32_t right = x + 1 == halfWidth ? width - 1 : std::min(left + 1, width - 1);
            for (int channel = 0; channel < kMipmapTexelBytes; ++channel) {
                uint32_t sum = 0;
                uint32_t count = 0;
                for (int32_t row = top; row <= bottom; ++row) {
                    for (int32_t column = left; column <= right; ++column) {
                        sum += texels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(column)) * kMipmapTexelBytes + channel];
                        ++count;
                    }
                }
                half[(static_cast<std::size_t>(y) * static_cast<std::size_t>(halfWidth) + static_cast<std::size_t>(x)) *
                         kMipmapTexelBytes + channel] = static_cast<unsigned char>((sum + count / 2) / count);
            }
        }
    }
    return half;
}
