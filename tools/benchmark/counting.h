// The renderers without OpenGL, for the benchmark: both renderers' sources are compiled a second
// time into the benchmark with SetColor and Plot renamed to the stand-ins below, which only count
// the points (or, when asked, record them for the batched drawing). Same code, same compiler
// flags, no change to the renderers.
#pragma once

#include <cstdint>
#include <vector>

#include "terrain/terrain.h"

// The second copies of the renderers: identical to RenderVoxels and RenderLandscape except that
// their SetColor and Plot calls go to CountingSetColor and CountingPlot.
int CountingRenderVoxels(const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon);
int CountingRenderLandscape(const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon);

// The stand-ins: the colour is kept as OpenGL keeps its current colour, each point is counted.
void CountingSetColor(float red, float green, float blue, float alpha);
void CountingPlot(int32_t x, int32_t y);

// Points and their colours in plotting order, laid out for one vertex-array draw.
struct RecordedPoints {
    std::vector<int32_t> positions; // x, y per point
    std::vector<float> colors;      // red, green, blue, alpha per point
};

// Starts a count from zero; when record is non-null every later point is also appended to it.
void StartCounting(RecordedPoints* record);

// Points plotted since StartCounting.
int64_t CountedPoints();
