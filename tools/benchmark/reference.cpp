// The textbook flyer: a ray per column, a step that grows with the distance, a y-buffer and
// vertical runs in a frame of rows, shown through one streaming texture.
#include "tools/benchmark/reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "formats/picture_file.h"
#include "gorsk/gorsk.h"

namespace {

// The first step's depth and its length, in cells; each step is longer by a 128th of its depth,
// the growth of the free view's strides, so both take as many samples along a ray.
constexpr float kFirstDepth = 1.0f;
constexpr float kStepGrowth = 1.0f / 128.0f;
// The pictures' sides the free view takes.
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 8192;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kRedMask = 0xFFu;

// Brings a coordinate back into 0..side after a step shorter than a side.
inline float Wrapped(float value, float side)
{
    if (value >= side) {
        return value - side;
    }
    return value < 0.0f ? value + side : value;
}

// The first of the folder's two names that can be read, its picture in picture.
bool ReadEither(const std::string& folder, const char* bitmap, const char* png, Picture* picture, std::string* error)
{
    if (ReadPictureFile(folder + "/" + bitmap, kSmallestSide, kLargestSide, picture, error)) {
        return true;
    }
    return ReadPictureFile(folder + "/" + png, kSmallestSide, kLargestSide, picture, error);
}

} // namespace

// The height picture's red channel, the colour picture's nearest pixel over each of its cells.
bool LoadReferenceMaps(const std::string& folder, ReferenceMaps& maps, std::string* error)
{
    Picture height;
    Picture color;
    if (!ReadEither(folder, "height.bmp", "height.png", &height, error) ||
        !ReadEither(folder, "color.bmp", "color.png", &color, error)) {
        return false;
    }
    maps.width = height.width;
    maps.height = height.height;
    const std::size_t cells = static_cast<std::size_t>(maps.width) * static_cast<std::size_t>(maps.height);
    maps.heights.resize(cells);
    maps.colors.resize(cells);
    for (int y = 0; y < maps.height; ++y) {
        const int colorY = static_cast<int>(static_cast<int64_t>(y) * color.height / maps.height);
        for (int x = 0; x < maps.width; ++x) {
            const int colorX = static_cast<int>(static_cast<int64_t>(x) * color.width / maps.width);
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(maps.width) +
                                   static_cast<std::size_t>(x);
            maps.heights[at] = static_cast<uint8_t>(height.pixels[at] & kRedMask);
            maps.colors[at] = kOpaque | color.pixels[static_cast<std::size_t>(colorY) *
                                                          static_cast<std::size_t>(color.width) +
                                                      static_cast<std::size_t>(colorX)];
        }
    }
    return true;
}

// Sky first; then per column: march, project, fill what rises above the y-buffer.
void RenderReference(const ReferenceMaps& maps, const FreeCamera& camera, float distance, float fieldOfView,
                     uint32_t sky, int width, int height, ReferenceFrame& frame)
{
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), sky);
    const float focal = static_cast<float>(width) / 2.0f / std::tan(fieldOfView / 2.0f);
    const float horizon = static_cast<float>(height) * (0.5f + camera.pitch);
    const float sideX = static_cast<float>(maps.width);
    const float sideY = static_cast<float>(maps.height);
    const float startX = Wrapped(static_cast<float>(std::fmod(camera.x, maps.width)), sideX);
    const float startY = Wrapped(static_cast<float>(std::fmod(camera.y, maps.height)), sideY);
    const float forwardX = std::sin(camera.heading);
    const float forwardY = std::cos(camera.heading);
    const auto rowWords = static_cast<std::ptrdiff_t>(width);
    for (int column = 0; column < width; ++column) {
        const float across = (static_cast<float>(column) + 0.5f - static_cast<float>(width) / 2.0f) / focal;
        const float rayX = forwardX - forwardY * across;
        const float rayY = forwardY + forwardX * across;
        // Rows from the top: from lowest down, the column is filled.
        int lowest = height;
        float depth = kFirstDepth;
        float x = Wrapped(startX + rayX * depth, sideX);
        float y = Wrapped(startY + rayY * depth, sideY);
        while (depth < distance && lowest > 0) {
            const std::size_t cell = static_cast<std::size_t>(std::min(static_cast<int>(y), maps.height - 1)) *
                                         static_cast<std::size_t>(maps.width) +
                                     static_cast<std::size_t>(std::min(static_cast<int>(x), maps.width - 1));
            const float scale = kHeightUnitInCells * focal / depth;
            const float row = horizon + (camera.altitude - static_cast<float>(maps.heights[cell])) * scale;
            const int top = std::clamp(static_cast<int>(std::ceil(row)), 0, height);
            if (top < lowest) {
                // Rows top..lowest - 1 from the top are frame rows height - lowest .. height - 1 - top.
                const uint32_t color = maps.colors[cell];
                uint32_t* pixel = frame.pixels.data() + (height - lowest) * rowWords + column;
                for (int r = top; r < lowest; ++r, pixel += rowWords) {
                    *pixel = color;
                }
                lowest = top;
            }
            const float step = std::max(1.0f, depth * kStepGrowth);
            depth += step;
            x = Wrapped(x + rayX * step, sideX);
            y = Wrapped(y + rayY * step, sideY);
        }
    }
}

// A texture of the frame's size (made again when the frame outgrows it), one upload, one quad.
void ShowReference(ReferenceFrame& frame)
{
    if (frame.texture == 0 || frame.width > frame.textureWidth || frame.height > frame.textureHeight) {
        frame.texture = CreatePictureTexture(frame.width, frame.height);
        frame.textureWidth = PictureTextureSide(frame.width);
        frame.textureHeight = PictureTextureSide(frame.height);
    }
    UploadPicture(frame.texture, frame.pixels.data(), frame.width, frame.height, frame.width);
    SetOrtho2D(frame.width, frame.height);
    DrawPicture(frame.texture, frame.width, frame.height, false, 0.0f, 0.0f, static_cast<float>(frame.width),
                static_cast<float>(frame.height), 1.0f);
}
