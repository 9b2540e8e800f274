// The column ray both terrain renderers cast over the height map.
#include "terrain/column_ray.h"

#include <limits>

namespace {

// Projection numerator at horizon 0: height-0 ground reaches row 480 at distance 50.
constexpr float kProjectionBase = 24000.0f;
// Each unit of horizon lowers the numerator by this much, lifting the terrain on screen.
constexpr float kProjectionPerHorizon = 100.0f;
// Screen rows per unit of height at distance 1 when horizon is 0.
constexpr float kHeightScaleBase = 40.0f;
// Each unit of horizon adds this much to the height scale, stretching the terrain vertically.
constexpr float kHeightScalePerHorizon = 0.25f;
// The last column index lies this far inside halfExtentX.
constexpr float kLastColumnInset = 1.0f;
// The sample y of a step outside the map square: below everything, never drawn.
constexpr float kOutsideSquare = std::numeric_limits<float>::infinity();

} // namespace

// round(-halfExtentX).
int32_t FirstColumn(const TerrainMaps& maps)
{
    return RoundToInt(-maps.halfExtentX);
}

// round(halfExtentX - 1).
int32_t LastColumn(const TerrainMaps& maps)
{
    return RoundToInt(maps.halfExtentX - kLastColumnInset);
}

// The numerator over each step's distance is the same in every column: worked out once per frame
// with the very operation each step would repeat.
ColumnProjection ProjectionForHorizon(float horizon)
{
    ColumnProjection projection;
    const float numerator = kProjectionBase - kProjectionPerHorizon * horizon;
    projection.heightScale = kHeightScalePerHorizon * horizon + kHeightScaleBase;
    for (int32_t step = 1; step <= kStepsPerRay; ++step) {
        projection.groundAtStep[static_cast<std::size_t>(step)] = numerator / static_cast<float>(step);
    }
    return projection;
}

// The whole ray is cast before any sample is tested, so the renderers' occlusion tests never wait
// on a height read or a division.
void CastColumnRay(const TerrainMaps& maps, const ColumnProjection& projection, float cameraX, float cameraY,
                   float rayAngle, ColumnRay& ray)
{
    const float halfX = maps.halfExtentX;
    const float halfY = maps.halfExtentY;
    // sin and cos are taken in double and rounded to float as they are stored.
    const float dirX = static_cast<float>(std::sin(static_cast<double>(rayAngle)));
    const float dirY = static_cast<float>(std::cos(static_cast<double>(rayAngle)));
    float rayX = cameraX;
    float rayY = cameraY;
    for (int32_t step = 1; step <= kStepsPerRay; ++step) {
        const std::size_t at = static_cast<std::size_t>(step);
        rayX = rayX + dirX;
        rayY = rayY + dirY;
        if (!(rayX > -halfX && rayX < halfX && rayY > -halfY && rayY < halfY)) {
            ray.sampleY[at] = kOutsideSquare;
            continue;
        }
        ray.cellX[at] = WorldToCell(rayX, halfX);
        ray.cellY[at] = WorldToCell(rayY, halfY);
        const float height = maps.HeightMap(ray.cellX[at], ray.cellY[at]);
        ray.sampleY[at] = projection.groundAtStep[at] - projection.heightScale * height / static_cast<float>(step);
    }
}
