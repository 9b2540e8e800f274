// The free view's column caster. Every column takes the same steps (their depths, strides, map
// copies and haze depend on the settings only), so they are worked out once per frame; a column
// then walks its ray, keeps its y-buffer and fills each newly seen span of rows in one run of
// consecutive words.
#include "flyscape/free_view.h"

#include <algorithm>
#include <cmath>

namespace {

// The first step's depth, in cells: nothing nearer is drawn.
constexpr float kNearestDepth = 1.0f;
// With level of detail, a stride grows with depth: depth / 256 cells, at least one.
constexpr float kStrideGrowth = 1.0f / 256.0f;
// Haze weights run 0..256 (256: only haze).
constexpr int kHazeSteps = 256;
constexpr int kHazeShift = 8;
constexpr uint32_t kByte = 0xFFu;

// One step of every ray: its depth, the stride to the next step, the map copy it reads (with
// level of detail: cells about as wide as the step covers), the
// factor that turns a height difference into rows at its depth, and how hazy it is.
struct RayStep {
    float depth;
    float stride;
    int level;
    float rowsPerUnit;
    int haze;
};

// The steps for the settings and the frame's focal length (rows per cell at depth 1).
std::vector<RayStep> RayStepsFor(const FreeViewSettings& settings, float focal, int levelCount)
{
    std::vector<RayStep> steps;
    const float distance = std::clamp(settings.distance, kLeastDrawDistance, kMostDrawDistance);
    const float hazeFrom = distance * std::min(settings.hazeFrom, 1.0f);
    for (float depth = kNearestDepth; depth < distance;) {
        RayStep step;
        step.depth = depth;
        step.stride = settings.levelOfDetail ? std::max(1.0f, depth * kStrideGrowth) : 1.0f;
        // The copy whose cells are about as wide as what the step covers: the stride along the ray
        // or one pixel column across it, whichever is wider.
        const float footprint = std::max(step.stride, depth / focal);
        step.level = settings.levelOfDetail ? std::min(levelCount - 1, static_cast<int>(std::log2(footprint))) : 0;
        step.rowsPerUnit = kHeightUnitInCells * focal / depth;
        const float hazeShare = depth <= hazeFrom || hazeFrom >= distance ? 0.0f : (depth - hazeFrom) / (distance - hazeFrom);
        step.haze = static_cast<int>(hazeShare * hazeShare * kHazeSteps);
        steps.push_back(step);
        depth += step.stride;
    }
    return steps;
}

// The colour of a cell word faded toward the haze by weight (0..256), as a pixel word.
uint32_t Hazed(uint32_t cell, uint32_t haze, int weight)
{
    uint32_t word = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int near = static_cast<int>((cell >> shift) & kByte);
        const int far = static_cast<int>((haze >> shift) & kByte);
        word |= static_cast<uint32_t>(near + (((far - near) * weight) >> kHazeShift)) << shift;
    }
    return word;
}

// Brings a coordinate into 0..side after a step of less than a side.
inline float Wrapped(float value, float side)
{
    if (value >= side) {
        value -= side;
    } else if (value < 0.0f) {
        value += side;
    }
    return value;
}

// The cell index of a coordinate at a map copy: wrapped, or held on the edge.
inline int CellIndex(float value, int level, int side, bool wrapEdges)
{
    int index = static_cast<int>(wrapEdges ? value : std::floor(value)) >> level;
    if (!wrapEdges) {
        index = index < 0 ? 0 : index;
    }
    return index >= side ? side - 1 : index;
}

} // namespace

// Width x height words.
void ResizeColumnFrame(ColumnFrame& frame, int width, int height)
{
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// Every column: its ray's steps front to back, spans below the y-buffer, then the sky above it.
void RenderFreeView(const FlyMaps& maps, const FreeCamera& camera, const FreeViewSettings& settings, ColumnFrame& frame)
{
    const int width = frame.width;
    const int height = frame.height;
    if (width <= 0 || height <= 0 || maps.levels.empty()) {
        return;
    }
    const float focal = static_cast<float>(width) / 2.0f / std::tan(settings.fieldOfView / 2.0f);
    const std::vector<RayStep> steps = RayStepsFor(settings, focal, static_cast<int>(maps.levels.size()));
    const float horizonRow = static_cast<float>(height) * (0.5f + camera.pitch);
    const float forwardX = std::sin(camera.heading);
    const float forwardY = std::cos(camera.heading);
    // Screen right turns the view toward smaller angles.
    const float rightX = -forwardY;
    const float rightY = forwardX;
    const MapLevel& full = maps.levels.front();
    const float sideX = static_cast<float>(full.width);
    const float sideY = static_cast<float>(full.height);
    const float startX = settings.wrapEdges ? Wrapped(static_cast<float>(std::fmod(camera.x, full.width)), sideX)
                                            : static_cast<float>(camera.x);
    const float startY = settings.wrapEdges ? Wrapped(static_cast<float>(std::fmod(camera.y, full.height)), sideY)
                                            : static_cast<float>(camera.y);

    for (int column = 0; column < width; ++column) {
        uint32_t* pixels = frame.pixels.data() + static_cast<std::size_t>(column) * static_cast<std::size_t>(height);
        const float across = (static_cast<float>(column) + 0.5f - static_cast<float>(width) / 2.0f) / focal;
        const float rayX = forwardX + rightX * across;
        const float rayY = forwardY + rightY * across;
        // The y-buffer, counted from the top: rows from here down are filled.
        int filledFrom = height;
        float x = startX + rayX * kNearestDepth;
        float y = startY + rayY * kNearestDepth;
        for (const RayStep& step : steps) {
            if (settings.wrapEdges) {
                x = Wrapped(x, sideX);
                y = Wrapped(y, sideY);
            }
            const MapLevel& level = maps.levels[static_cast<std::size_t>(step.level)];
            const int cellX = CellIndex(x, step.level, level.width, settings.wrapEdges);
            const int cellY = CellIndex(y, step.level, level.height, settings.wrapEdges);
            const uint32_t cell = level.cells[static_cast<std::size_t>(cellY) * static_cast<std::size_t>(level.width) +
                                              static_cast<std::size_t>(cellX)];
            const float row = horizonRow + (camera.altitude - static_cast<float>(CellHeight(cell))) * step.rowsPerUnit;
            const int top = row <= 0.0f ? 0 : static_cast<int>(std::ceil(row));
            if (top < filledFrom) {
                const uint32_t color = Hazed(cell, settings.haze, step.haze);
                // Rows top..filledFrom - 1 from the top are words height - filledFrom .. height - 1 - top.
                std::fill(pixels + (height - filledFrom), pixels + (height - top), color);
                filledFrom = top;
                if (filledFrom == 0) {
                    break;
                }
            }
            x += rayX * step.stride;
            y += rayY * step.stride;
        }
        std::fill(pixels + (height - filledFrom), pixels + height, settings.sky);
    }
}

// Level 0's cell under the point.
float GroundHeight(const FlyMaps& maps, double x, double y, bool wrapEdges)
{
    if (maps.levels.empty()) {
        return 0.0f;
    }
    const MapLevel& level = maps.levels.front();
    const auto index = [wrapEdges](double value, int side) {
        const double floored = std::floor(value);
        int index = static_cast<int>(wrapEdges ? floored - std::floor(floored / side) * side : floored);
        return std::clamp(index, 0, side - 1);
    };
    const uint32_t cell = level.cells[static_cast<std::size_t>(index(y, level.height)) * static_cast<std::size_t>(level.width) +
                                      static_cast<std::size_t>(index(x, level.width))];
    return static_cast<float>(CellHeight(cell));
}
