// The map checker's pictures: grids turned into 8-bit PNG images through libpng's simplified
// writing interface, one image row per picture row, so the image looks like the map picture.
#include "tools/mapcheck/png.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kMapSide = kMapBound + 1; // 513 cells along each map axis
constexpr int kRgbChannels = 3;
constexpr float kChannelTop = 255.0f;   // grid values are whole numbers 0..255

// One grid value as a byte: rounded to nearest (ties to even) and held to 0..255.
png_byte ToByte(float value)
{
    const float rounded = std::nearbyint(value);
    return static_cast<png_byte>(rounded < 0.0f ? 0.0f : (rounded > kChannelTop ? kChannelTop : rounded));
}

// True when the grid holds a whole map of the given channel count.
bool IsWholeMap(const FloatGrid& grid, int channels)
{
    return grid.extent0 == kMapSide && grid.extent1 == kMapSide && grid.extent2 == channels &&
           grid.cells.size() == static_cast<std::size_t>(kMapSide) * kMapSide * static_cast<std::size_t>(channels);
}

// Writes the row-major image bytes; the message libpng gives is passed on.
bool WriteImage(const std::vector<png_byte>& bytes, png_uint_32 format, int channels, const std::string& path,
                std::string* error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kMapSide;
    image.height = kMapSide;
    image.format = format;
    const png_int_32 rowStride = kMapSide * channels;
    if (png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), rowStride, nullptr) == 0) {
        *error = "cannot write " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace

// Image row y holds grid cells (0..512, y).
bool WriteHeightGridPng(const FloatGrid& heights, const std::string& path, std::string* error)
{
    if (!IsWholeMap(heights, 1)) {
        *error = "the height grid is not a whole 513 x 513 map";
        return false;
    }
    std::vector<png_byte> bytes(static_cast<std::size_t>(kMapSide) * kMapSide);
    for (int y = 0; y < kMapSide; ++y) {
        for (int x = 0; x < kMapSide; ++x) {
            bytes[static_cast<std::size_t>(y) * kMapSide + static_cast<std::size_t>(x)] = ToByte(heights(x, y));
        }
    }
    return WriteImage(bytes, PNG_FORMAT_GRAY, 1, path, error);
}

// Image row y holds grid cells (0..512, y, red green blue).
bool WriteColorGridPng(const FloatGrid& colors, const std::string& path, std::string* error)
{
    if (!IsWholeMap(colors, kRgbChannels)) {
        *error = "the colour grid is not a whole 513 x 513 x 3 map";
        return false;
    }
    std::vector<png_byte> bytes(static_cast<std::size_t>(kMapSide) * kMapSide * kRgbChannels);
    for (int y = 0; y < kMapSide; ++y) {
        for (int x = 0; x < kMapSide; ++x) {
            for (int c = 0; c < kRgbChannels; ++c) {
                bytes[(static_cast<std::size_t>(y) * kMapSide + static_cast<std::size_t>(x)) * kRgbChannels +
                      static_cast<std::size_t>(c)] = ToByte(colors(x, y, c));
            }
        }
    }
    return WriteImage(bytes, PNG_FORMAT_RGB, kRgbChannels, path, error);
}
