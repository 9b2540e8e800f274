// What the renderer tests share: hand-built maps (flat ground with a few marked cells) and ways
// to read the recorded plots back as rows and marked colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "terrain/terrain.h"
#include "tests/fakes/recording_draw.h"

using Rgb = std::array<float, 3>;

constexpr Rgb kBlack{0.0f, 0.0f, 0.0f};
constexpr Rgb kRed{255.0f, 0.0f, 0.0f};
constexpr Rgb kGreen{0.0f, 255.0f, 0.0f};
constexpr Rgb kBlue{0.0f, 0.0f, 255.0f};

// Cells along each side of the map grids.
constexpr int kMapCells = kMapBound + 1;

// The 32-bit float nearest pi / 2: looking toward growing world x.
constexpr float kLookAlongX = 1.5707964f;
// With the camera here and view angle 0, the centre ray's step j lies over cell (256, 256 + j).
constexpr float kRayCameraX = 0.5f;
constexpr float kRayCameraY = 0.5f;
constexpr int kCentreCell = 256;

// A 513 x 513 map of one height and one colour, half extents 256.
TerrainMaps FlatMaps(float height, Rgb color);

// Sets one cell's height and colour.
void SetCell(TerrainMaps& maps, int x, int y, float height, Rgb color);

// The cell that step j of the centre ray samples, for the camera at (kRayCameraX, kRayCameraY).
void SetCentreRayCell(TerrainMaps& maps, int step, float height, Rgb color);

// The rows of the plots, and the rows first..last without the missing ones.
std::set<int32_t> RowSet(const std::vector<RecordedPlot>& plots);
std::set<int32_t> RowRange(int32_t first, int32_t last, const std::vector<int32_t>& missing);

// How many recorded colours / plots have exactly 1.0 in the channel (0 red, 1 green, 2 blue):
// full-intensity channels mark the special cells on black ground.
int CountColors(const DrawRecord& record, std::size_t channel);
int CountPlots(const std::vector<RecordedPlot>& plots, std::size_t channel);
