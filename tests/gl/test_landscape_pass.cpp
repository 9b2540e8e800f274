// paintscape's landscape pass on real OpenGL: the points its renderer plots under the 512 x 512
// projection, stretched over the 800 x 600 window, must leave no pixel column of the captured
// square bare between the terrain's columns (a bare column becomes a light line in the composite).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/gl/gl_support.h"

namespace {

// The captured square: window columns 0..511 and the bottom 512 rows.
constexpr int kCaptureSide = 512;
// Bytes per pixel read back.
constexpr std::size_t kRgbaBytes = 4;
// Rolling hills: mean height, swing, and the wavelengths (in cells) of the two waves.
constexpr float kHillMean = 128.0f;
constexpr float kHillSwing = 100.0f;
constexpr float kHillWaveX = 23.0f;
constexpr float kHillWaveY = 31.0f;
// The colour grid's last channel index (red, green, blue).
constexpr int kLastChannel = 2;
// Ground darkens with height: at most by half, at the highest ground.
constexpr float kShadeHeight = 512.0f;
// A grass colour, far from the sky's blue.
constexpr float kGrassRed = 60.0f;
constexpr float kGrassGreen = 140.0f;
constexpr float kGrassBlue = 40.0f;

// Maps of the given shape: flat ground at flatHeight, or hills when flatHeight is negative; the
// ground is grass darkened by height, so every terrain pixel differs from the sky.
TerrainMaps GroundMaps(float flatHeight)
{
    TerrainMaps maps;
    maps.halfExtentX = kHalfExtent;
    maps.halfExtentY = kHalfExtent;
    CreateFloatGrid(maps.HeightMap, kMapBound, kMapBound);
    CreateFloatGrid(maps.ColorMap, kMapBound, kMapBound, kLastChannel);
    for (int x = 0; x <= kMapBound; ++x) {
        for (int y = 0; y <= kMapBound; ++y) {
            const float hills = kHillMean + kHillSwing * std::sin(static_cast<float>(x) / kHillWaveX) *
                                                std::cos(static_cast<float>(y) / kHillWaveY);
            const float height = flatHeight >= 0.0f ? flatHeight : hills;
            const float shade = 1.0f - height / kShadeHeight;
            maps.HeightMap(x, y) = height;
            maps.ColorMap(x, y, 0) = kGrassRed * shade;
            maps.ColorMap(x, y, 1) = kGrassGreen * shade;
            maps.ColorMap(x, y, 2) = kGrassBlue * shade;
        }
    }
    return maps;
}

// The captured square read back, top row first, RGBA.
std::vector<unsigned char> ReadCapturedSquare()
{
    glFinish();
    std::vector<unsigned char> square(static_cast<std::size_t>(kCaptureSide) * kCaptureSide * kRgbaBytes);
    glReadPixels(0, 0, kCaptureSide, kCaptureSide, GL_RGBA, GL_UNSIGNED_BYTE, square.data());
    return square; // row 0 here is the window's bottom row; the order does not matter below
}

// The columns of the square between its first and last terrain column that hold no terrain
// pixel at all (only the cleared sky from top to bottom).
std::vector<int> BareColumnsInsideTerrain(const std::vector<unsigned char>& square, const unsigned char* sky)
{
    std::vector<bool> terrain(kCaptureSide, false);
    for (int x = 0; x < kCaptureSide; ++x) {
        for (int y = 0; y < kCaptureSide && !terrain[static_cast<std::size_t>(x)]; ++y) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * kCaptureSide + static_cast<std::size_t>(x)) * kRgbaBytes;
            terrain[static_cast<std::size_t>(x)] =
                square[i] != sky[0] || square[i + 1] != sky[1] || square[i + 2] != sky[2];
        }
    }
    int first = 0;
    while (first < kCaptureSide && !terrain[static_cast<std::size_t>(first)]) {
        ++first;
    }
    int last = kCaptureSide - 1;
    while (last > first && !terrain[static_cast<std::size_t>(last)]) {
        --last;
    }
    std::vector<int> bare;
    for (int x = first; x <= last; ++x) {
        if (!terrain[static_cast<std::size_t>(x)]) {
            bare.push_back(x);
        }
    }
    EXPECT_LT(first, last) << "no terrain in the captured square";
    return bare;
}

struct PassCase {
    const char* name;
    float flatHeight; // negative: hills
    int frame;        // frames flown before the pass is drawn
};

const PassCase kPassCases[] = {
    {"flat ground at height 0", 0.0f, 1},
    {"flat ground at height 255", 255.0f, 90},
    {"hills", -1.0f, 1},
    {"hills", -1.0f, 135},
    {"hills", -1.0f, 270},
};

// paintscape's own start-up after the window (sky colour, point size 3.5, projection, texture),
// the case's maps, its own flight steps and its own landscape pass, read back before the capture.
TEST(LandscapePass, NoPixelColumnOfTheCapturedSquareIsLeftBare)
{
    const TempDir emptyFolder; // the maps come from each case below
    PaintscapeProgram().setUp(emptyFolder.path.c_str());
    ClearScreen();
    unsigned char sky[kRgbaBytes] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, sky);
    for (const PassCase& passCase : kPassCases) {
        PaintscapeState& state = Paintscape();
        state.maps = GroundMaps(passCase.flatHeight);
        state.flight = Flight{};
        for (int i = 0; i < passCase.frame; ++i) {
            PaintscapeProgram().step(FrameInput{});
        }
        ClearScreen();
        DrawPaintscapeLandscape();
        const std::vector<int> bare = BareColumnsInsideTerrain(ReadCapturedSquare(), sky);
        std::string listed;
        for (const int x : bare) {
            listed += ' ';
            listed += std::to_string(x);
        }
        EXPECT_TRUE(bare.empty()) << passCase.name << ", frame " << passCase.frame << ": " << bare.size()
                                  << " bare columns:" << listed;
    }
    SetOrtho2D(kWindowWidth, kWindowHeight);
}

} // namespace
