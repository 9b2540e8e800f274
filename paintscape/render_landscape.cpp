// The landscape ray-caster of paintscape: one ray per column over the height map, each column
// plotted upward as point spans in map colours into the 512 x 512 unit square. Pure: maps and
// camera in, SetColor and Plot out, nothing kept between frames.
#include "paintscape/render_landscape.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "gorsk/gorsk.h"

namespace {

// Every second column index is cast: 256 columns across the square.
constexpr int kColumnStride = 2;
// Screen x per unit of (halfExtentX - column index): columns land 1.6 units apart, 1.6 .. 409.6.
constexpr float kScreenXPerColumn = 0.8f;
// Ray angle per unit of column index, radians: the fan is about 2.4 radians wide.
constexpr float kAnglePerColumn = 0.00465f;
// Steps of one world unit per ray: terrain farther than 199 units never shows.
constexpr int kStepsPerRay = 199;
// Occlusion row at the start of every column, before the plot offset.
constexpr float kStartOcclusionY = 480.0f;
// Projection numerator at horizon 0: height-0 ground reaches row 480 at distance 50.
constexpr float kProjectionBase = 24000.0f;
// Each unit of horizon lowers the numerator by this much, lifting the terrain on screen.
constexpr float kProjectionPerHorizon = 100.0f;
// Screen rows per unit of height at distance 1 when horizon is 0.
constexpr float kHeightScaleBase = 40.0f;
// Each unit of horizon adds this much to the height scale, stretching the terrain vertically.
constexpr float kHeightScalePerHorizon = 0.25f;
// Every plotted row moves this far down: the terrain's near edge sits at row 509.
constexpr int32_t kRowOffset = 30;
// Map channels run 0..255; SetColor takes 0..1.
constexpr float kColorDivisor = 255.0f;
// The plot guard: spans are drawn only for 0 < screen x < 512 and a top below row 0.
constexpr float kGuardLow = 0.0f;
constexpr float kGuardHigh = 512.0f;
// The top given to a step outside the map square: below everything, never drawn.
constexpr float kOutsideSquare = std::numeric_limits<float>::infinity();
// Every colour is opaque.
constexpr float kOpaque = 1.0f;
// One row above the previous top: the span ends just short of what is already drawn.
constexpr float kOneRow = 1.0f;
// The last column index lies this far inside halfExtentX: columns -256 .. 254.
constexpr float kLastColumnInset = 1.0f;

// Nearest integer, halves to even (the default rounding mode, which nothing changes).
int32_t RoundToInt(float value)
{
    return static_cast<int32_t>(std::nearbyint(value));
}

} // namespace

// Plots every column right to left as the column index grows; issues only SetColor and Plot.
int RenderLandscape(const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon)
{
    const float halfX = maps.halfExtentX;
    const float halfY = maps.halfExtentY;
    const float numerator = kProjectionBase - kProjectionPerHorizon * horizon;
    const float heightScale = kHeightScalePerHorizon * horizon + kHeightScaleBase;
    const int32_t firstColumn = RoundToInt(-halfX);
    const int32_t lastColumn = RoundToInt(halfX - kLastColumnInset);

    // The numerator over each step's distance is the same in every column: worked out once per
    // frame with the very operation each step would repeat.
    std::array<float, kStepsPerRay + 1> groundAtStep{};
    for (int32_t step = 1; step <= kStepsPerRay; ++step) {
        groundAtStep[static_cast<std::size_t>(step)] = numerator / static_cast<float>(step);
    }

    for (int32_t column = firstColumn; column <= lastColumn; column += kColumnStride) {
        float occlusionY = kStartOcclusionY;
        const float screenX = (halfX - static_cast<float>(column)) * kScreenXPerColumn;
        const bool columnInGuard = screenX > kGuardLow && screenX < kGuardHigh;
        const int32_t plotX = RoundToInt(screenX);
        float rayX = cameraX;
        float rayY = cameraY;
        const float rayAngle = viewAngle + static_cast<float>(column) * kAnglePerColumn;
        // sin and cos are taken in double and rounded to float as they are stored.
        const float dirX = static_cast<float>(std::sin(static_cast<double>(rayAngle)));
        const float dirY = static_cast<float>(std::cos(static_cast<double>(rayAngle)));

        // First the whole ray is cast, then its samples are tested front to back: the occlusion
        // test then never waits on a height read or a division.
        std::array<float, kStepsPerRay + 1> tops;
        std::array<int, kStepsPerRay + 1> cellXs;
        std::array<int, kStepsPerRay + 1> cellYs;
        for (int32_t step = 1; step <= kStepsPerRay; ++step) {
            const std::size_t at = static_cast<std::size_t>(step);
            rayX = rayX + dirX;
            rayY = rayY + dirY;
            // A step outside the square lies infinitely low, so the occlusion test drops it and
            // occlusionY keeps its value; the ray goes on.
            if (!(rayX > -halfX && rayX < halfX && rayY > -halfY && rayY < halfY)) {
                tops[at] = kOutsideSquare;
                continue;
            }
            cellXs[at] = WorldToCell(rayX, halfX);
            cellYs[at] = WorldToCell(rayY, halfY);
            const float height = maps.HeightMap(cellXs[at], cellYs[at]);
            tops[at] = groundAtStep[at] - heightScale * height / static_cast<float>(step);
        }

        for (int32_t step = 1; step <= kStepsPerRay; ++step) {
            const std::size_t at = static_cast<std::size_t>(step);
            const float top = tops[at];
            // Strict: a top exactly level with what the column shows stays hidden.
            if (!(top < occlusionY)) {
                continue;
            }
            const int cellX = cellXs[at];
            const int cellY = cellYs[at];
            SetColor(maps.ColorMap(cellX, cellY, 0) / kColorDivisor, maps.ColorMap(cellX, cellY, 1) / kColorDivisor,
                     maps.ColorMap(cellX, cellY, 2) / kColorDivisor, kOpaque);
            if (columnInGuard && top > kGuardLow) {
                // A top of exactly n + 0.5 rounds to even, which can skip or share one row;
                // crossed bounds plot nothing.
                const int32_t lastRow = RoundToInt(occlusionY - kOneRow);
                for (int32_t row = RoundToInt(top); row <= lastRow; ++row) {
                    Plot(plotX, row + kRowOffset);
                }
            }
            occlusionY = top;
        }
    }
    return 0;
}
