// The column ray both terrain renderers cast: up to 199 one-unit steps from the camera over the
// height map, each sample projected to a screen row by the horizon's projection. The renderers
// differ only in how they spread the columns and how they draw the spans.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "terrain/terrain.h"

// Steps of one world unit per ray: terrain farther than 199 units never shows.
constexpr int kStepsPerRay = 199;
// Every second column index is cast: 256 columns.
constexpr int kColumnStride = 2;
// Occlusion row at the start of every column: nothing is drawn at or below it.
constexpr float kStartOcclusionY = 480.0f;

// Nearest integer, halves to even (the default rounding mode, which nothing changes).
inline int32_t RoundToInt(float value)
{
    return static_cast<int32_t>(std::nearbyint(value));
}

// The projection of one frame: sample y = numerator / j - heightScale x height / j.
struct ColumnProjection {
    float heightScale = 0.0f;
    std::array<float, kStepsPerRay + 1> groundAtStep{}; // numerator / j, for j = 1..199
};

// The samples of one column's ray, indexed by step 1..199.
struct ColumnRay {
    std::array<float, kStepsPerRay + 1> sampleY; // projected row; +infinity outside the square
    std::array<int, kStepsPerRay + 1> cellX;     // the sampled cell (only inside the square)
    std::array<int, kStepsPerRay + 1> cellY;
};

// The first and last column index: round(-halfExtentX) and round(halfExtentX - 1), -256 and 254.
int32_t FirstColumn(const TerrainMaps& maps);
int32_t LastColumn(const TerrainMaps& maps);

// The frame's projection for horizon: numerator 24000 - 100 x horizon, height scale
// 40 + 0.25 x horizon, and the numerator over every step's distance, each a 32-bit float.
ColumnProjection ProjectionForHorizon(float horizon);

// Casts one ray from the camera along rayAngle (radians; 0 looks toward growing y). Every stored
// value is a 32-bit float; a step outside the open map square gets sample y +infinity, so an
// occlusion test drops it and a ray that has left never re-enters.
void CastColumnRay(const TerrainMaps& maps, const ColumnProjection& projection, float cameraX, float cameraY,
                   float rayAngle, ColumnRay& ray);
