// The map checker's grid pictures: grids turned into 8-bit PNG images through the project's own PNG
// writer (the same on Linux and Windows), one image row per picture row, so the image looks like
// the map picture, and the camera's path drawn over them as a line of cells.
#include "tools/mapcheck/grid_pictures.h"

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "formats/picture_file.h"

namespace {

constexpr int kMapSide = kMapBound + 1; // 513 cells along each map axis
constexpr int kRgbChannels = 3;
constexpr float kChannelTop = 255.0f;   // grid values are whole numbers 0..255
// The route's colour: magenta, which no ground colour or grey height is likely to be.
constexpr uint8_t kRouteColor[kRgbChannels] = {255, 0, 255};

// One grid value as a byte: rounded to nearest (ties to even) and held to 0..255.
uint8_t ToByte(float value)
{
    const float rounded = std::nearbyint(value);
    return static_cast<uint8_t>(rounded < 0.0f ? 0.0f : (rounded > kChannelTop ? kChannelTop : rounded));
}

// True when the grid holds a whole map of the given channel count.
bool IsWholeMap(const FloatGrid& grid, int channels)
{
    return grid.extent0 == kMapSide && grid.extent1 == kMapSide && grid.extent2 == channels &&
           grid.cells.size() == static_cast<std::size_t>(kMapSide) * kMapSide * static_cast<std::size_t>(channels);
}

// Writes the row-major image bytes of the given channels (1 grey, 3 RGB).
bool WriteImage(const std::vector<uint8_t>& bytes, int channels, const std::string& path, std::string* error)
{
    if (!WritePngFile(path, bytes.data(), kMapSide, kMapSide, channels)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Paints one RGB pixel in the route's colour; cells off the map are left out.
void MarkCell(std::vector<uint8_t>& rgb, int x, int y)
{
    if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide) {
        return;
    }
    const std::size_t at = (static_cast<std::size_t>(y) * kMapSide + static_cast<std::size_t>(x)) * kRgbChannels;
    for (int c = 0; c < kRgbChannels; ++c) {
        rgb[at + static_cast<std::size_t>(c)] = kRouteColor[c];
    }
}

// Draws the closed route over an RGB image: every cell of it, and a line of cells (Bresenham's)
// from each to the next, so the path shows unbroken where the camera moves more than one cell.
void DrawRoute(std::vector<uint8_t>& rgb, const std::vector<GridCell>& route)
{
    for (std::size_t i = 0; i < route.size(); ++i) {
        const GridCell from = route[i];
        const GridCell to = route[(i + 1) % route.size()];
        const int dx = std::abs(to.x - from.x);
        const int dy = -std::abs(to.y - from.y);
        const int stepX = from.x < to.x ? 1 : -1;
        const int stepY = from.y < to.y ? 1 : -1;
        int error = dx + dy;
        int x = from.x;
        int y = from.y;
        while (true) {
            MarkCell(rgb, x, y);
            if (x == to.x && y == to.y) {
                break;
            }
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                x += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                y += stepY;
            }
        }
    }
}

} // namespace

// Image row y holds grid cells (0..512, y); with a route, each grey level fills all three channels.
bool WriteHeightGridPng(const FloatGrid& heights, const std::string& path, std::string* error,
                        const std::vector<GridCell>& route)
{
    if (!IsWholeMap(heights, 1)) {
        *error = "the height grid is not a whole 513 x 513 map";
        return false;
    }
    const int channels = route.empty() ? 1 : kRgbChannels;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(kMapSide) * kMapSide * static_cast<std::size_t>(channels));
    for (int y = 0; y < kMapSide; ++y) {
        for (int x = 0; x < kMapSide; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kMapSide + static_cast<std::size_t>(x)) *
                                   static_cast<std::size_t>(channels);
            for (int c = 0; c < channels; ++c) {
                bytes[at + static_cast<std::size_t>(c)] = ToByte(heights(x, y));
            }
        }
    }
    if (route.empty()) {
        return WriteImage(bytes, 1, path, error);
    }
    DrawRoute(bytes, route);
    return WriteImage(bytes, kRgbChannels, path, error);
}

// Image row y holds grid cells (0..512, y, red green blue), the route over them.
bool WriteColorGridPng(const FloatGrid& colors, const std::string& path, std::string* error,
                       const std::vector<GridCell>& route)
{
    if (!IsWholeMap(colors, kRgbChannels)) {
        *error = "the colour grid is not a whole 513 x 513 x 3 map";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(kMapSide) * kMapSide * kRgbChannels);
    for (int y = 0; y < kMapSide; ++y) {
        for (int x = 0; x < kMapSide; ++x) {
            for (int c = 0; c < kRgbChannels; ++c) {
                bytes[(static_cast<std::size_t>(y) * kMapSide + static_cast<std::size_t>(x)) * kRgbChannels +
                      static_cast<std::size_t>(c)] = ToByte(colors(x, y, c));
            }
        }
    }
    DrawRoute(bytes, route);
    return WriteImage(bytes, kRgbChannels, path, error);
}

// The folder, then the path's cells as the route, then both pictures.
bool WriteGridPictures(const MapCheck& check, const std::string& folder, std::string* heightPicture,
                       std::string* colorPicture, std::string* error)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        *error = "cannot make the folder '" + folder + "' for the pictures: " + failure.message();
        return false;
    }
    *heightPicture = (std::filesystem::path(folder) / "height-grid.png").string();
    *colorPicture = (std::filesystem::path(folder) / "color-grid.png").string();
    std::vector<GridCell> route;
    for (const FlightFrame& frame : check.flight.frames) {
        route.push_back(GridCell{frame.cellX, frame.cellY});
    }
    return WriteHeightGridPng(check.maps.HeightMap, *heightPicture, error, route) &&
           WriteColorGridPng(check.maps.ColorMap, *colorPicture, error, route);
}
