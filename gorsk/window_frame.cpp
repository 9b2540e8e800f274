// Pictures in memory shown over the whole window: through a texture and a quad, or, where the
// platform presents pixels itself and that is cheaper than OpenGL's upload, quad and swap, into a
// frame of the window's size in memory that the platform puts on the window.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "gorsk/point_frame.h"
#include "gorsk/window_frame.h"

namespace {

// Window columns transposed from a frame of columns at a time: 16 words are one cache line of
// each window row.
constexpr int kColumnsAtATime = 16;
// A picture word's channels.
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 16;
constexpr uint32_t kByte = 0xFFu;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr float kChannelMost = 255.0f;

// What the routes keep between frames.
struct WindowFrame {
    int32_t route = kRouteFastest;
    bool open = false;             // the frame stands for the window (PictureInMemory)
    int width = 0;                 // the window's size it was filled at
    int height = 0;
    std::vector<uint32_t> pixels;  // rows from the top, words 0xAABBGGRR
    std::vector<int> sourceColumn; // per window column from the left: the picture column it shows
    std::vector<int> sourceRow;    // per window row from the top: the picture row from the bottom
    int32_t texture[2] = {0, 0};   // the texture route's texture per layout, made when first needed
    int32_t textureSides[2][2] = {{0, 0}, {0, 0}};
} frame;

// The picture pixel window pixel i of side windowSide shows, on a picture side of pictureSide.
int NearestSource(int i, int windowSide, int pictureSide)
{
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * pictureSide / (2 * static_cast<int64_t>(windowSide)));
}

// Where a picture goes in the window: window pixels from the top-left.
struct Area {
    int x;
    int y;
    int width;
    int height;
};

// The picture through the layout's texture (made again when the picture outgrows it) and one quad
// under the picture's own projection over the area's viewport; the full-window viewport again.
void ShowThroughTexture(const uint32_t* pixels, int32_t width, int32_t height, int32_t layout, const Area& area)
{
    const bool columns = layout == kPictureColumns;
    const int32_t rows = columns ? width : height;      // the texture's rows: the picture's columns
    const int32_t rowLength = columns ? height : width; // and its columns
    int32_t& texture = frame.texture[columns ? 1 : 0];
    int32_t* sides = frame.textureSides[columns ? 1 : 0];
    if (texture == 0 || rowLength > sides[0] || rows > sides[1]) {
        if (texture != 0) {
            const auto name = static_cast<GLuint>(texture);
            glDeleteTextures(1, &name);
        }
        texture = CreatePictureTexture(rowLength, rows);
        sides[0] = PictureTextureSide(rowLength);
        sides[1] = PictureTextureSide(rows);
    }
    UploadPicture(texture, pixels, rowLength, rows, rowLength);
    SetViewportArea(area.x, area.y, area.width, area.height);
    SetOrtho2D(width, height);
    DrawPicture(texture, width, height, columns, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height),
                1.0f);
    SetViewportArea(0, 0, Screen().width, Screen().height);
}

// The word ClearScreen fills the window with: OpenGL's clear colour as it stores it.
uint32_t ClearWord()
{
    GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    return PixelWord(clear[0], clear[1], clear[2], 1.0f);
}

// The picture scaled into the area of the window's frame, the rest the clear colour: a frame of
// columns a band of window columns at a time, so each window row's part of the band is one cache
// line and each picture column is read in order.
void ShowIntoMemory(const uint32_t* pixels, int32_t width, int32_t height, int32_t layout, const Area& area)
{
    const int windowWidth = Screen().width;
    const int windowHeight = Screen().height;
    frame.width = windowWidth;
    frame.height = windowHeight;
    frame.open = true;
    const std::size_t count = static_cast<std::size_t>(windowWidth) * static_cast<std::size_t>(windowHeight);
    // The area held in the window; the pixels outside it keep the clear colour.
    const int left = std::clamp(area.x, 0, windowWidth);
    const int right = std::clamp(area.x + area.width, left, windowWidth);
    const int top = std::clamp(area.y, 0, windowHeight);
    const int bottom = std::clamp(area.y + area.height, top, windowHeight);
    if (left > 0 || top > 0 || right < windowWidth || bottom < windowHeight) {
        frame.pixels.assign(count, ClearWord());
    } else {
        frame.pixels.resize(count);
    }
    frame.sourceColumn.resize(static_cast<std::size_t>(windowWidth));
    frame.sourceRow.resize(static_cast<std::size_t>(windowHeight));
    for (int x = left; x < right; ++x) {
        frame.sourceColumn[static_cast<std::size_t>(x)] = NearestSource(x - area.x, area.width, width);
    }
    for (int y = top; y < bottom; ++y) {
        frame.sourceRow[static_cast<std::size_t>(y)] =
            NearestSource(area.y + area.height - 1 - y, area.height, height);
    }
    uint32_t* out = frame.pixels.data();
    const int* sourceColumn = frame.sourceColumn.data();
    const int* sourceRow = frame.sourceRow.data();
    const auto windowRow = static_cast<std::ptrdiff_t>(windowWidth);
    if (layout == kPictureColumns && area.width == width && area.height == height) {
        // Not scaled: window pixel (x, y) shows picture column x - area.x, row area.y + height - 1 - y
        // from the bottom, so each band's columns are read straight down.
        for (int band = left; band < right; band += kColumnsAtATime) {
            const int bandWidth = std::min(kColumnsAtATime, right - band);
            const uint32_t* bandTop = pixels + static_cast<std::ptrdiff_t>(band - area.x) * height + (area.y + height - 1);
            for (int y = top; y < bottom; ++y) {
                uint32_t* line = out + y * windowRow + band;
                const uint32_t* source = bandTop - y;
                if (bandWidth == kColumnsAtATime) {
                    for (int i = 0; i < kColumnsAtATime; ++i) {
                        line[i] = source[static_cast<std::ptrdiff_t>(i) * height];
                    }
                    continue;
                }
                for (int i = 0; i < bandWidth; ++i) {
                    line[i] = source[static_cast<std::ptrdiff_t>(i) * height];
                }
            }
        }
        return;
    }
    if (layout == kPictureColumns) {
        for (int band = left; band < right; band += kColumnsAtATime) {
            const int bandEnd = std::min(band + kColumnsAtATime, right);
            for (int y = top; y < bottom; ++y) {
                uint32_t* line = out + y * windowRow;
                const auto row = static_cast<std::ptrdiff_t>(sourceRow[y]);
                for (int x = band; x < bandEnd; ++x) {
                    line[x] = pixels[static_cast<std::ptrdiff_t>(sourceColumn[x]) * height + row];
                }
            }
        }
        return;
    }
    for (int y = top; y < bottom; ++y) {
        const uint32_t* source = pixels + static_cast<std::ptrdiff_t>(sourceRow[y]) * width;
        uint32_t* line = out + y * windowRow;
        if (left == 0 && right == windowWidth && width == windowWidth) {
            std::copy(source, source + width, line);
            continue;
        }
        for (int x = left; x < right; ++x) {
            line[x] = source[sourceColumn[x]];
        }
    }
}

// The window pixels a rectangle covers: columns left..right - 1, rows top..bottom - 1.
struct Covered {
    int left;
    int top;
    int right;
    int bottom;
};

// The first and one-past-the-last window pixel whose centre lies in [from, to), held in 0..side.
void CoveredSpan(float from, float to, int side, int* first, int* last)
{
    *first = std::clamp(static_cast<int>(std::ceil(from - 0.5f)), 0, side);
    *last = std::clamp(static_cast<int>(std::ceil(to - 0.5f)), *first, side);
}

// The pixels of the window's frame whose centres lie in [left, right) x [top, bottom).
Covered CoveredPixels(float left, float top, float right, float bottom)
{
    Covered covered{};
    CoveredSpan(left, right, frame.width, &covered.left, &covered.right);
    CoveredSpan(top, bottom, frame.height, &covered.top, &covered.bottom);
    return covered;
}

// Bytes a channel may hold.
constexpr int kChannelValues = 256;

// What each byte of one channel becomes under a colour channel blended over it by alpha, as
// OpenGL blends an 8-bit one, shifted to the channel's place: worked out once per rectangle
// (rounding a float per pixel and channel costs a call into the C library on some systems).
void FillBlendTable(uint32_t (&table)[kChannelValues], float over, float alpha, int shift)
{
    for (int under = 0; under < kChannelValues; ++under) {
        const float mixed = over * alpha * kChannelMost + static_cast<float>(under) * (1.0f - alpha);
        table[under] = static_cast<uint32_t>(std::clamp(std::nearbyint(mixed), 0.0f, kChannelMost)) << shift;
    }
}

} // namespace

// Later pictures take the route.
void ChoosePictureRoute(int32_t route)
{
    frame.route = route;
}

// Over the whole window.
void ShowPicture(const uint32_t* pixels, int32_t width, int32_t height, int32_t layout)
{
    ShowPictureIn(pixels, width, height, layout, 0, 0, Screen().width, Screen().height);
}

// Memory where the route and the platform allow it, else the texture.
void ShowPictureIn(const uint32_t* pixels, int32_t width, int32_t height, int32_t layout, int32_t x, int32_t y,
                   int32_t areaWidth, int32_t areaHeight)
{
    FlushPoints();
    if (pixels == nullptr || width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0 || Screen().width <= 0 ||
        Screen().height <= 0) {
        return;
    }
    const Area area{x, y, areaWidth, areaHeight};
    if (frame.route != kRouteTexture && PresentsPixels()) {
        ShowIntoMemory(pixels, width, height, layout, area);
    } else {
        ShowThroughTexture(pixels, width, height, layout, area);
    }
}

// Until FlipScreen.
bool PictureInMemory()
{
    return frame.open;
}

// Row by row over the covered pixels.
void FillWindowFrame(float left, float top, float right, float bottom, uint32_t word)
{
    const Covered covered = CoveredPixels(left, top, right, bottom);
    for (int y = covered.top; y < covered.bottom; ++y) {
        uint32_t* line = frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * frame.width;
        std::fill(line + covered.left, line + covered.right, word);
    }
}

// Each covered pixel's channels mixed with the colour.
void BlendWindowFrame(float left, float top, float right, float bottom, float red, float green, float blue,
                      float alpha)
{
    uint32_t reds[kChannelValues];
    uint32_t greens[kChannelValues];
    uint32_t blues[kChannelValues];
    FillBlendTable(reds, red, alpha, 0);
    FillBlendTable(greens, green, alpha, kGreenShift);
    FillBlendTable(blues, blue, alpha, kBlueShift);
    const Covered covered = CoveredPixels(left, top, right, bottom);
    for (int y = covered.top; y < covered.bottom; ++y) {
        uint32_t* line = frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * frame.width;
        for (int x = covered.left; x < covered.right; ++x) {
            const uint32_t under = line[x];
            line[x] = kOpaque | reds[under & kByte] | greens[(under >> kGreenShift) & kByte] |
                      blues[(under >> kBlueShift) & kByte];
        }
    }
}

// Each pixel's three low bytes.
RgbImage ReadWindowFrame(int32_t x, int32_t y, int32_t width, int32_t height)
{
    RgbImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0);
    uint8_t* out = image.pixels.data();
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column, out += 3) {
            const int64_t fx = static_cast<int64_t>(x) + column;
            const int64_t fy = static_cast<int64_t>(y) + row;
            if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) {
                continue;
            }
            const uint32_t word = frame.pixels[static_cast<std::size_t>(fy * frame.width + fx)];
            out[0] = static_cast<uint8_t>(word & kByte);
            out[1] = static_cast<uint8_t>((word >> kGreenShift) & kByte);
            out[2] = static_cast<uint8_t>((word >> kBlueShift) & kByte);
        }
    }
    return image;
}

// The platform shows it; the next frame starts without it.
void PresentWindowFrame()
{
    PresentPixels(Screen().window, frame.pixels.data(), frame.width, frame.height);
    frame.open = false;
}
