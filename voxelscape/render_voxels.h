// The voxel column renderer: 256 columns of up to 199 one-unit steps cast from the camera over
// the height map, drawn straight into the 640 x 480 window through a PointSink.
#pragma once

#include <array>
#include <cstdint>

#include "gorsk/point_sink.h"
#include "terrain/column_ray.h"
#include "terrain/terrain.h"

namespace voxel_render {

// Screen x per unit of (halfExtentX - column index): 512 indices spread over 640 pixels.
constexpr float kScreenXPerColumn = 1.25f;
// Ray angle per unit of column index, radians: the fan is about 1.8 radians wide.
constexpr float kAnglePerColumn = 0.00355f;
// Map channels run 0..255; the sink takes 0..1.
constexpr float kColorDivisor = 255.0f;
// Channels below this are brightened with distance, so far terrain fades toward white.
constexpr float kBrightenBelow = 0.9f;
// Step j adds j / 500 to a channel below the threshold; no clamping, values may pass 1.0.
constexpr float kBrightenDivisor = 500.0f;
// Right clip edge in screen x: the column at exactly 640 is cast (and sets colours) but never drawn.
constexpr float kScreenRight = 640.0f;
// Left clip edge in screen x, and the top edge a sample must lie below to be drawn.
constexpr float kScreenOrigin = 0.0f;
// Occlusion rows 0..479 map onto window rows 0..449 (15/16): the bottom 30 rows keep the sky.
constexpr float kRowScale = 0.9375f;
// Every colour is opaque.
constexpr float kOpaque = 1.0f;
// Occlusion rows a span can visit, 0..479: a drawn sample has screen y above 0 and every span
// ends one row short of an occlusionY of at most 480.
constexpr int kOcclusionRows = 480;
// One row above the previous sample: the span ends just short of what is already drawn.
constexpr float kOneRow = 1.0f;

// One channel scaled to 0..1 and, below the threshold, brightened by the step's distance.
inline float BrightenedChannel(float mapValue, float brighten)
{
    float channel = mapValue / kColorDivisor;
    if (channel < kBrightenBelow) {
        channel = channel + brighten;
    }
    return channel;
}

} // namespace voxel_render

// Draws one frame of voxel terrain for the camera at (cameraX, cameraY) looking along viewAngle
// (radians) with the given horizon: every column right to left as the column index grows. Reads
// only the maps; draws only through the sink.
template <class Sink>
void RenderVoxels(Sink& sink, const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon)
{
    using namespace voxel_render;
    const ColumnProjection projection = ProjectionForHorizon(horizon);
    const int32_t lastColumn = LastColumn(maps);

    // What every column shares, worked out once per frame with the very operations the steps
    // would repeat: each step's brightening and the window row of each occlusion row.
    std::array<float, kStepsPerRay + 1> brightenAtStep{};
    for (int32_t step = 1; step <= kStepsPerRay; ++step) {
        brightenAtStep[static_cast<std::size_t>(step)] = static_cast<float>(step) / kBrightenDivisor;
    }
    std::array<int32_t, kOcclusionRows> windowRow{};
    for (int32_t row = 0; row < kOcclusionRows; ++row) {
        windowRow[static_cast<std::size_t>(row)] = RoundToInt(static_cast<float>(row) * kRowScale);
    }

    ColumnRay ray;
    for (int32_t column = FirstColumn(maps); column <= lastColumn; column += kColumnStride) {
        float occlusionY = kStartOcclusionY;
        const float screenX = (maps.halfExtentX - static_cast<float>(column)) * kScreenXPerColumn;
        const bool columnOnScreen = screenX > kScreenOrigin && screenX < kScreenRight;
        const int32_t plotX = RoundToInt(screenX);
        CastColumnRay(maps, projection, cameraX, cameraY, viewAngle + static_cast<float>(column) * kAnglePerColumn, ray);

        for (int32_t step = 1; step <= kStepsPerRay; ++step) {
            const std::size_t at = static_cast<std::size_t>(step);
            const float sampleY = ray.sampleY[at];
            // Strict: a sample exactly level with what the column shows stays hidden.
            if (!(sampleY < occlusionY)) {
                continue;
            }
            const int cellX = ray.cellX[at];
            const int cellY = ray.cellY[at];
            const float brighten = brightenAtStep[at];
            const float red = BrightenedChannel(maps.ColorMap(cellX, cellY, 0), brighten);
            const float green = BrightenedChannel(maps.ColorMap(cellX, cellY, 1), brighten);
            const float blue = BrightenedChannel(maps.ColorMap(cellX, cellY, 2), brighten);
            sink.SetColor(red, green, blue, kOpaque);
            if (columnOnScreen && sampleY > kScreenOrigin) {
                // A bound of exactly n + 0.5 rounds to even, which can skip or share one row;
                // crossed bounds plot nothing. Both bounds lie in 0..479.
                const int32_t lastRow = RoundToInt(occlusionY - kOneRow);
                for (int32_t row = RoundToInt(sampleY); row <= lastRow; ++row) {
                    sink.Plot(plotX, windowRow[static_cast<std::size_t>(row)]);
                }
            }
            // Even an undrawn sample (above the top edge) hides everything farther behind it.
            occlusionY = sampleY;
        }
    }
}
