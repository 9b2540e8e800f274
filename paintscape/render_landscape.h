// The landscape ray-caster: 256 columns of up to 199 one-unit steps cast from the camera over
// the height map, plotted as point spans into a 512 x 512 unit square through a PointSink.
#pragma once

#include <cstdint>

#include "gorsk/point_sink.h"
#include "terrain/column_ray.h"
#include "terrain/terrain.h"

namespace landscape_render {

// Screen x per unit of (halfExtentX - column index): columns land 1.6 units apart, 1.6 .. 409.6.
constexpr float kScreenXPerColumn = 0.8f;
// Ray angle per unit of column index, radians: the fan is about 2.4 radians wide.
constexpr float kAnglePerColumn = 0.00465f;
// Every plotted row moves this far down: the terrain's near edge sits at row 509.
constexpr int32_t kRowOffset = 30;
// Map channels run 0..255; the sink takes 0..1.
constexpr float kColorDivisor = 255.0f;
// The plot guard: spans are drawn only for 0 < screen x < 512 and a top below row 0.
constexpr float kGuardLow = 0.0f;
constexpr float kGuardHigh = 512.0f;
// Every colour is opaque.
constexpr float kOpaque = 1.0f;
// One row above the previous top: the span ends just short of what is already drawn.
constexpr float kOneRow = 1.0f;

} // namespace landscape_render

// Draws one frame of landscape for the camera at (cameraX, cameraY) looking along viewAngle
// (radians) with the given horizon: every column right to left as the column index grows. Reads
// only the maps; draws only through the sink.
template <class Sink>
void RenderLandscape(Sink& sink, const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon)
{
    using namespace landscape_render;
    const ColumnProjection projection = ProjectionForHorizon(horizon);
    const int32_t lastColumn = LastColumn(maps);
    ColumnRay ray;
    for (int32_t column = FirstColumn(maps); column <= lastColumn; column += kColumnStride) {
        float occlusionY = kStartOcclusionY;
        const float screenX = (maps.halfExtentX - static_cast<float>(column)) * kScreenXPerColumn;
        const bool columnInGuard = screenX > kGuardLow && screenX < kGuardHigh;
        const int32_t plotX = RoundToInt(screenX);
        CastColumnRay(maps, projection, cameraX, cameraY, viewAngle + static_cast<float>(column) * kAnglePerColumn, ray);

        for (int32_t step = 1; step <= kStepsPerRay; ++step) {
            const std::size_t at = static_cast<std::size_t>(step);
            const float top = ray.sampleY[at];
            // Strict: a top exactly level with what the column shows stays hidden.
            if (!(top < occlusionY)) {
                continue;
            }
            const int cellX = ray.cellX[at];
            const int cellY = ray.cellY[at];
            sink.SetColor(maps.ColorMap(cellX, cellY, 0) / kColorDivisor, maps.ColorMap(cellX, cellY, 1) / kColorDivisor,
                     maps.ColorMap(cellX, cellY, 2) / kColorDivisor, kOpaque);
            if (columnInGuard && top > kGuardLow) {
                // A top of exactly n + 0.5 rounds to even, which can skip or share one row;
                // crossed bounds plot nothing.
                const int32_t lastRow = RoundToInt(occlusionY - kOneRow);
                for (int32_t row = RoundToInt(top); row <= lastRow; ++row) {
                    sink.Plot(plotX, row + kRowOffset);
                }
            }
            occlusionY = top;
        }
    }
}
