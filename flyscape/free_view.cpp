// The free view's column caster. Every column takes the same steps (their depths, strides, map
// copies and haze depend on the settings only), so they are worked out once per frame; a column
// then walks its ray, keeps its y-buffer and fills each newly seen span of rows in one run of
// consecutive words.
#include "flyscape/free_view.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

namespace {

// The first step's depth, in cells: nothing nearer is drawn.
constexpr float kNearestDepth = 1.0f;
// With level of detail, a stride grows with depth: depth / 128 cells, at least one.
constexpr float kStrideGrowth = 1.0f / 128.0f;
// Haze weights run 0..256 (256: only haze).
constexpr int kHazeSteps = 256;
constexpr int kHazeShift = 8;
// What is lost of the contrast at the visibility, as the exponent of what is left: e^-3.912 = 2 %.
constexpr float kContrastLoss = 3.912f;
constexpr uint32_t kByte = 0xFFu;
// The smallest float past every int: 2^31.
constexpr float kFirstBeyondInt = 2147483648.0f;
// The farthest a ray starts from the maps' origin, in cells: far past any map, well within a float.
constexpr double kFarthestStart = 1.0e12;

// One step of every ray, worked out for the frame: the stride to the next step, the map copy it
// reads (with level of detail: cells about as wide as the step covers), the row a height stands
// at (rowOfGround - height x rowsPerUnit, counted from the top), how hazy it is, and the row above
// which nothing from this step on can stand (the column ends once its y-buffer reaches it).
struct RayStep {
    float stride;
    float rowOfGround;
    float rowsPerUnit;
    float lastVisibleRow;
    const uint32_t* cells;
    int width;
    int height;
    int level;
    int haze;
};

// The steps for the settings, the camera and the frame's focal length (rows per cell at depth 1).
std::vector<RayStep> RayStepsFor(const FlyMaps& maps, const FreeCamera& camera, const FreeViewSettings& settings,
                                 float focal, float horizonRow)
{
    std::vector<RayStep> steps;
    const int levelCount = static_cast<int>(maps.levels.size());
    const float distance = std::clamp(settings.distance, kLeastDrawDistance, kMostDrawDistance);
    const float tallest = static_cast<float>(maps.tallest);
    for (float depth = kNearestDepth; depth < distance;) {
        RayStep step;
        step.stride = settings.levelOfDetail ? std::max(1.0f, depth * kStrideGrowth) : 1.0f;
        // The stride along the ray or one pixel column across it, whichever is wider.
        const float footprint = std::max(step.stride, depth / focal);
        step.level = settings.levelOfDetail ? std::min(levelCount - 1, static_cast<int>(std::log2(footprint))) : 0;
        const MapLevel& level = maps.levels[static_cast<std::size_t>(step.level)];
        step.cells = level.cells.data();
        step.width = level.width;
        step.height = level.height;
        step.rowsPerUnit = kHeightUnitInCells * focal / depth;
        step.rowOfGround = horizonRow + camera.altitude * step.rowsPerUnit;
        // The tallest ground's row sinks toward the horizon with depth when the eye is below it
        // (nothing later stands higher); when the eye is above it, it rises toward the horizon,
        // so only a y-buffer above the horizon rules the later steps out.
        const float tallestRow = step.rowOfGround - tallest * step.rowsPerUnit;
        step.lastVisibleRow = camera.altitude < tallest ? tallestRow : std::min(tallestRow, horizonRow);
        step.haze = static_cast<int>(HazeShare(settings, depth) * kHazeSteps);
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

// The first row, counted from the top, that ground reaching up to row covers: the smallest whole
// number not below row, held in 0..height (height: none of the column, also for a row that is no
// number), so a camera of any altitude or pitch fills only rows of the frame.
inline int TopRowOf(float row, int height)
{
    if (row <= 0.0f) {
        return 0;
    }
    if (!(row < static_cast<float>(height))) {
        return height;
    }
    const int whole = static_cast<int>(row);
    return static_cast<float>(whole) < row ? whole + 1 : whole;
}

// The cell of a level that a coordinate falls in: its whole part shifted down by the level, held in
// 0..last (0 for a coordinate that is no number), so no position reads outside the maps.
inline int CellOf(float value, int level, int last)
{
    if (!(value >= 1.0f)) {
        return 0;
    }
    if (value >= kFirstBeyondInt) {
        return last;
    }
    return std::min(static_cast<int>(value) >> level, last);
}

// A position as the rays start from it, in cells: far positions (clamped edges only) held where a
// float still holds them, so the conversion to float is defined for any camera.
inline float StartCoordinate(double value)
{
    return static_cast<float>(std::clamp(value, -kFarthestStart, kFarthestStart));
}

// What every column of one frame shares.
struct ColumnJob {
    const std::vector<RayStep>* steps;
    const FreeViewSettings* settings;
    float startX;
    float startY;
    float sideX;
    float sideY;
    float forwardX;
    float forwardY;
    float focal;
    ColumnFrame* frame;
};

// Columns first..last - 1: each ray's steps front to back, spans below the y-buffer, then the
// sky above it. Wrapped: positions stay in 0..side, one step being shorter than a side; clamped:
// positions run on and the cell index is held on the edge.
template <bool kWrap>
void RenderColumns(const ColumnJob& job, int first, int last)
{
    const int width = job.frame->width;
    const int height = job.frame->height;
    // Screen right turns the view toward smaller angles: (-cos, sin) of the heading.
    const float rightX = -job.forwardY;
    const float rightY = job.forwardX;
    for (int column = first; column < last; ++column) {
        uint32_t* pixels = job.frame->pixels.data() + static_cast<std::size_t>(column) * static_cast<std::size_t>(height);
        const float across = (static_cast<float>(column) + 0.5f - static_cast<float>(width) / 2.0f) / job.focal;
        const float rayX = job.forwardX + rightX * across;
        const float rayY = job.forwardY + rightY * across;
        // The y-buffer, counted from the top: rows from here down are filled.
        int filledFrom = height;
        float x = job.startX + rayX * kNearestDepth;
        float y = job.startY + rayY * kNearestDepth;
        for (const RayStep& step : *job.steps) {
            if (step.lastVisibleRow >= static_cast<float>(filledFrom)) {
                break;
            }
            if constexpr (kWrap) {
                x = Wrapped(x, job.sideX);
                y = Wrapped(y, job.sideY);
            }
            // Clamped, a position below 0 reads column or row 0, as its floor would once held.
            const int cellX = CellOf(x, step.level, step.width - 1);
            const int cellY = CellOf(y, step.level, step.height - 1);
            const uint32_t cell = step.cells[static_cast<std::size_t>(cellY) * static_cast<std::size_t>(step.width) +
                                             static_cast<std::size_t>(cellX)];
            const float row = step.rowOfGround - static_cast<float>(CellHeight(cell)) * step.rowsPerUnit;
            const int top = TopRowOf(row, height);
            if (top < filledFrom) {
                const uint32_t color = Hazed(cell, job.settings->haze, step.haze);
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
        std::fill(pixels + (height - filledFrom), pixels + height, job.settings->sky);
    }
}

// The columns of the job for one edge rule.
void RenderColumnRange(const ColumnJob& job, int first, int last)
{
    if (job.settings->wrapEdges) {
        RenderColumns<true>(job, first, last);
    } else {
        RenderColumns<false>(job, first, last);
    }
}

} // namespace

// The air's haze and the end's fading, each a share of what is left by the other.
float HazeShare(const FreeViewSettings& settings, float depth)
{
    const float distance = std::clamp(settings.distance, kLeastDrawDistance, kMostDrawDistance);
    const float fadeFrom = distance * std::min(settings.hazeFrom, 1.0f);
    const float fade = depth <= fadeFrom || fadeFrom >= distance ? 0.0f : std::min((depth - fadeFrom) / (distance - fadeFrom), 1.0f);
    const float ratio = settings.visibility > 0.0f ? depth / settings.visibility : 0.0f;
    const float air = 1.0f - std::exp(-kContrastLoss * ratio * ratio);
    const float share = 1.0f - (1.0f - air) * (1.0f - fade * fade);
    return share >= 0.0f ? std::min(share, 1.0f) : 0.0f;
}

// Width x height words.
void ResizeColumnFrame(ColumnFrame& frame, int width, int height)
{
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// The frame's steps once, then the columns in equal shares, one share per processor.
void RenderFreeView(const FlyMaps& maps, const FreeCamera& camera, const FreeViewSettings& settings, ColumnFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || maps.levels.empty()) {
        return;
    }
    ColumnJob job;
    job.focal = static_cast<float>(frame.width) / 2.0f / std::tan(settings.fieldOfView / 2.0f);
    const float horizonRow = static_cast<float>(frame.height) * (0.5f + camera.pitch);
    const std::vector<RayStep> steps = RayStepsFor(maps, camera, settings, job.focal, horizonRow);
    job.steps = &steps;
    job.settings = &settings;
    job.frame = &frame;
    job.forwardX = std::sin(camera.heading);
    job.forwardY = std::cos(camera.heading);
    const MapLevel& full = maps.levels.front();
    job.sideX = static_cast<float>(full.width);
    job.sideY = static_cast<float>(full.height);
    job.startX = settings.wrapEdges ? Wrapped(static_cast<float>(std::fmod(camera.x, full.width)), job.sideX)
                                    : StartCoordinate(camera.x);
    job.startY = settings.wrapEdges ? Wrapped(static_cast<float>(std::fmod(camera.y, full.height)), job.sideY)
                                    : StartCoordinate(camera.y);
    const int shares = std::clamp(settings.threads, 1, frame.width);
    std::vector<std::thread> helpers;
    for (int share = 1; share < shares; ++share) {
        helpers.emplace_back(RenderColumnRange, std::cref(job), frame.width * share / shares,
                             frame.width * (share + 1) / shares);
    }
    RenderColumnRange(job, 0, frame.width / shares);
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

// Level 0's cell under the point.
float GroundHeight(const FlyMaps& maps, double x, double y, bool wrapEdges)
{
    if (maps.levels.empty()) {
        return 0.0f;
    }
    const MapLevel& level = maps.levels.front();
    // Wrapped: the exact remainder of the floor; clamped: the floor held on the edge. Either is in
    // 0..side - 1 before it becomes an int; a coordinate that is no number reads cell 0.
    const auto index = [wrapEdges](double value, int side) {
        const double floored = std::floor(value);
        double within = wrapEdges ? std::fmod(floored, side) : floored;
        within += within < 0.0 && wrapEdges ? side : 0.0;
        within = std::clamp(within, 0.0, side - 1.0);
        return within == within ? static_cast<int>(within) : 0;
    };
    const uint32_t cell = level.cells[static_cast<std::size_t>(index(y, level.height)) * static_cast<std::size_t>(level.width) +
                                      static_cast<std::size_t>(index(x, level.width))];
    return static_cast<float>(CellHeight(cell));
}
