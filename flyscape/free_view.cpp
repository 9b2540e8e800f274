// The free view's column caster. Every column takes the same steps (their depths, strides, map
// copies and haze depend on the settings only), so they are worked out once per frame; a column
// then walks its ray, reads the height plane at every step and the colour plane only where it
// draws, keeps its y-buffer and fills each newly seen span of rows in one run of consecutive words.
#include "flyscape/free_view.h"

#include <algorithm>
#include <cmath>

#include "flyscape/column_share.h"

namespace {

// The first step's depth, in cells: nothing nearer is drawn.
constexpr float kNearestDepth = 1.0f;
// With level of detail, a stride grows with depth: about depth / 128 cells, at least one.
constexpr float kStrideGrowth = 1.0f / 128.0f;
// Haze weights run 0..256 (256: only haze).
constexpr int kHazeSteps = 256;
constexpr int kHazeShift = 8;
// What is lost of the contrast at the visibility, as the exponent of what is left: e^-3.912 = 2 %.
constexpr float kContrastLoss = 3.912f;
constexpr uint32_t kByte = 0xFFu;
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;
// The smallest float past every int: 2^31.
constexpr float kFirstBeyondInt = 2147483648.0f;
// The camera's forward coordinate is taken within this many cells, a whole number of every stride.
constexpr double kAnchorPeriod = 65536.0;
// The farthest a ray starts from the maps' origin, in cells: far past any map, well within a float.
constexpr double kFarthestStart = 1.0e12;
// Bilinear colour weights run 0..256 along each axis.
constexpr float kWeightSteps = 256.0f;
constexpr int kWeightShift = 16; // two weights multiplied
// A smooth span's colour runs in 16.16 fixed point from the step before to this one, its shares
// taken to 8 bits when mixing.
constexpr int kFixedShift = 16;
constexpr int kShareShift = 8;
constexpr float kFixedOne = 65536.0f;

// One copy of the maps as the caster reads it.
struct LevelView {
    const uint16_t* heights;
    const uint32_t* colors;
    int width;
    int height;
    float toLevel; // the copy's cells per full-size cell: 2^-level
};

// One step of every ray, worked out for the frame: the stride to the next step, the map copy it
// reads (with level of detail: cells at least as wide as the step covers), the row a height stands
// at (rowOfGround - stored height x rowsPerStep, counted from the top), how hazy it is, and the
// row above which nothing from this step on can stand (the column ends once its y-buffer reaches
// it).
struct RayStep {
    float stride;
    float rowOfGround;
    float rowsPerStep;
    float lastVisibleRow;
    int levelIndex;
    int haze;
};

// The copies of the maps as the caster reads them.
std::vector<LevelView> LevelViewsOf(const FlyMaps& maps)
{
    std::vector<LevelView> views;
    float toLevel = 1.0f;
    for (const MapLevel& level : maps.levels) {
        views.push_back({level.heights.data(), level.colors.data(), level.width, level.height, toLevel});
        toLevel *= 0.5f;
    }
    return views;
}

// With level of detail, the stride at a depth: a power of two near depth / 128 (its base-2
// logarithm rounded to the nearest), at least one cell.
float StrideAt(float depth)
{
    const float share = depth * kStrideGrowth;
    if (share < std::sqrt(2.0f)) {
        return 1.0f;
    }
    return std::exp2(std::round(std::log2(share)));
}

// The steps for the settings, the camera and the frame's focal length (rows per cell at depth 1).
// With level of detail, each step after the first lies where the camera's forward coordinate plus
// its depth is a whole number of its strides: the steps stand still on the ground while the camera
// flies forward instead of sliding over it with the camera, which is what makes far terrain
// shimmer.
std::vector<RayStep> RayStepsFor(const FlyMaps& maps, const std::vector<LevelView>& levels, const FreeCamera& camera,
                                 const FreeViewSettings& settings, float focal, float horizonRow)
{
    std::vector<RayStep> steps;
    const int levelCount = static_cast<int>(levels.size());
    const float distance = std::clamp(settings.distance, kLeastDrawDistance, kMostDrawDistance);
    const float unitsPerStep = UnitsPerStep(maps, settings.exaggeration);
    const float tallest = static_cast<float>(maps.tallest) * unitsPerStep;
    // The camera's coordinate along its heading, within a whole number of the longest stride.
    const double along = camera.x * std::sin(static_cast<double>(camera.heading)) +
                         camera.y * std::cos(static_cast<double>(camera.heading));
    const auto anchor = static_cast<float>(std::isfinite(along) ? std::fmod(along, kAnchorPeriod) : 0.0);
    for (float depth = kNearestDepth; depth < distance;) {
        RayStep step;
        const float nominal = settings.levelOfDetail ? StrideAt(depth) : 1.0f;
        // The next step: the first whole number of strides past this one.
        float next = depth + nominal;
        if (settings.levelOfDetail) {
            next = (std::floor((anchor + depth) / nominal) + 1.0f) * nominal - anchor;
            next = next > depth ? next : depth + nominal;
        }
        step.stride = next - depth;
        // The stride along the ray or one pixel column across it, whichever is wider: the copy read
        // has cells at least that wide, each the mean of the cells it stands for, so a step never
        // skips over ground it does not see.
        const float footprint = std::max(nominal, depth / focal);
        step.levelIndex = settings.levelOfDetail
                              ? std::clamp(static_cast<int>(std::ceil(std::log2(footprint))), 0, levelCount - 1)
                              : 0;
        const float rowsPerUnit = kHeightUnitInCells * focal / depth;
        step.rowsPerStep = rowsPerUnit * unitsPerStep;
        step.rowOfGround = horizonRow + camera.altitude * rowsPerUnit;
        // The tallest ground's row sinks toward the horizon with depth when the eye is below it
        // (nothing later stands higher); when the eye is above it, it rises toward the horizon,
        // so only a y-buffer above the horizon rules the later steps out.
        const float tallestRow = step.rowOfGround - tallest * rowsPerUnit;
        step.lastVisibleRow = camera.altitude < tallest ? tallestRow : std::min(tallestRow, horizonRow);
        step.haze = static_cast<int>(HazeShare(settings, depth) * kHazeSteps);
        steps.push_back(step);
        depth = next;
    }
    return steps;
}

// The colour of a colour word faded toward the haze by weight (0..256), as a pixel word.
uint32_t Hazed(uint32_t color, uint32_t haze, int weight)
{
    uint32_t word = kOpaqueAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
        const int near = static_cast<int>((color >> shift) & kByte);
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

// The four cells a point is read between (all four the same cell for blocky ground) and its
// shares of the way from the first to the second along each axis.
struct Corners {
    std::size_t at00;
    std::size_t at10;
    std::size_t at01;
    std::size_t at11;
    float shareX;
    float shareY;
};

// Along one axis of a copy side cells long: the two cells a full-size coordinate lies between and
// its share of the way (0 for blocky ground, both cells then the one it falls in). Wrapped, the
// coordinate lies in 0..full side and the cell after the last is the first; clamped, any
// coordinate (no number included) is held on the edge cells.
template <bool kWrap, bool kSmooth>
inline void AxisCells(float value, float toLevel, int side, int* first, int* second, float* share)
{
    if constexpr (kSmooth) {
        float at = value * toLevel - 0.5f;
        if constexpr (kWrap) {
            // Held in -0.5..side - 0.5 (a ray of no number reads the first cell), its floor as an int.
            at = at >= -0.5f ? std::min(at, static_cast<float>(side) - 0.5f) : -0.5f;
            int whole = static_cast<int>(at + 1.0f) - 1;
            whole = std::min(whole, side - 1);
            *share = std::clamp(at - static_cast<float>(whole), 0.0f, 1.0f);
            *first = whole < 0 ? whole + side : whole;
            *second = whole + 1 >= side ? whole + 1 - side : whole + 1;
        } else {
            const auto last = static_cast<float>(side - 1);
            at = at > 0.0f ? std::min(at, last) : 0.0f;
            const int whole = static_cast<int>(at);
            *share = at - static_cast<float>(whole);
            *first = whole;
            *second = std::min(whole + 1, side - 1);
        }
    } else {
        const float at = value * toLevel;
        int whole = 0;
        if (at >= 1.0f) {
            whole = at >= kFirstBeyondInt ? side - 1 : std::min(static_cast<int>(at), side - 1);
        }
        *first = whole;
        *second = whole;
        *share = 0.0f;
    }
}

// The corners of (x, y) on a copy.
template <bool kWrap, bool kSmooth>
inline Corners CornersOf(const LevelView& level, float x, float y)
{
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    Corners corners;
    AxisCells<kWrap, kSmooth>(x, level.toLevel, level.width, &x0, &x1, &corners.shareX);
    AxisCells<kWrap, kSmooth>(y, level.toLevel, level.height, &y0, &y1, &corners.shareY);
    const auto row0 = static_cast<std::size_t>(y0) * static_cast<std::size_t>(level.width);
    const auto row1 = static_cast<std::size_t>(y1) * static_cast<std::size_t>(level.width);
    corners.at00 = row0 + static_cast<std::size_t>(x0);
    corners.at10 = row0 + static_cast<std::size_t>(x1);
    corners.at01 = row1 + static_cast<std::size_t>(x0);
    corners.at11 = row1 + static_cast<std::size_t>(x1);
    return corners;
}

// The stored height between the corners.
inline float HeightAt(const LevelView& level, const Corners& c)
{
    const auto h00 = static_cast<float>(level.heights[c.at00]);
    const auto h10 = static_cast<float>(level.heights[c.at10]);
    const auto h01 = static_cast<float>(level.heights[c.at01]);
    const auto h11 = static_cast<float>(level.heights[c.at11]);
    const float top = h00 + (h10 - h00) * c.shareX;
    const float bottom = h01 + (h11 - h01) * c.shareX;
    return top + (bottom - top) * c.shareY;
}

// The colour between the corners, each channel weighed in 256ths.
inline uint32_t ColorAt(const LevelView& level, const Corners& c)
{
    const auto wx = static_cast<uint32_t>(c.shareX * kWeightSteps);
    const auto wy = static_cast<uint32_t>(c.shareY * kWeightSteps);
    const uint32_t w00 = (256 - wx) * (256 - wy);
    const uint32_t w10 = wx * (256 - wy);
    const uint32_t w01 = (256 - wx) * wy;
    const uint32_t w11 = wx * wy;
    const uint32_t c00 = level.colors[c.at00];
    const uint32_t c10 = level.colors[c.at10];
    const uint32_t c01 = level.colors[c.at01];
    const uint32_t c11 = level.colors[c.at11];
    uint32_t color = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t mixed = ((c00 >> shift) & kByte) * w00 + ((c10 >> shift) & kByte) * w10 +
                               ((c01 >> shift) & kByte) * w01 + ((c11 >> shift) & kByte) * w11;
        color |= (mixed >> kWeightShift) << shift;
    }
    return color;
}

// Two colour words mixed, share (0..1) of the way from a to b.
inline uint32_t MixedColor(uint32_t a, uint32_t b, float share)
{
    const auto weight = static_cast<int>(share * kWeightSteps);
    uint32_t color = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int from = static_cast<int>((a >> shift) & kByte);
        const int to = static_cast<int>((b >> shift) & kByte);
        color |= static_cast<uint32_t>(from + (((to - from) * weight) >> kHazeShift)) << shift;
    }
    return color;
}

// Where the ground at a point is read: the step's copy and the point's corners on it; clamped
// past an edge, two copies the coarser the farther past it (a share of the way between them), so
// the edge melts into the maps' mean instead of stretching on in streaks.
struct GroundPoint {
    const LevelView* level;
    Corners corners;
    const LevelView* coarser; // past a clamped edge, else null
    Corners coarserCorners;
    float coarserShare;
};

// The point's reading on the copy levelIndex.
template <bool kWrap, bool kSmooth>
inline GroundPoint GroundPointAt(const std::vector<LevelView>& levels, int levelIndex, float x, float y)
{
    GroundPoint point;
    point.level = &levels[static_cast<std::size_t>(levelIndex)];
    point.coarser = nullptr;
    if constexpr (!kWrap) {
        const auto sideX = static_cast<float>(levels.front().width);
        const auto sideY = static_cast<float>(levels.front().height);
        const float outside = std::max(std::max(-x, x - sideX), std::max(-y, y - sideY));
        if (outside > 0.0f) {
            const int last = static_cast<int>(levels.size()) - 1;
            const float coarser = std::min(static_cast<float>(levelIndex) + std::log2(1.0f + outside), static_cast<float>(last));
            const int first = static_cast<int>(coarser);
            point.level = &levels[static_cast<std::size_t>(first)];
            point.coarser = &levels[static_cast<std::size_t>(std::min(first + 1, last))];
            point.coarserShare = coarser - static_cast<float>(first);
            point.coarserCorners = CornersOf<false, kSmooth>(*point.coarser, x, y);
        }
    }
    point.corners = CornersOf<kWrap, kSmooth>(*point.level, x, y);
    return point;
}

// The stored height at the point.
inline float HeightOf(const GroundPoint& point)
{
    const float height = HeightAt(*point.level, point.corners);
    if (point.coarser == nullptr) {
        return height;
    }
    return height + (HeightAt(*point.coarser, point.coarserCorners) - height) * point.coarserShare;
}

// The colour at the point.
inline uint32_t ColorOf(const GroundPoint& point)
{
    const uint32_t color = ColorAt(*point.level, point.corners);
    if (point.coarser == nullptr) {
        return color;
    }
    return MixedColor(color, ColorAt(*point.coarser, point.coarserCorners), point.coarserShare);
}

// A position as the rays start from it, in cells: far positions (clamped edges only) held where a
// float still holds them, so the conversion to float is defined for any camera.
inline float StartCoordinate(double value)
{
    return static_cast<float>(std::clamp(value, -kFarthestStart, kFarthestStart));
}

// Fills words first..last - 1 of a column (bottom up) with the colours between two steps: the
// word of the pixel at share t of the way from the nearer step's row down to the farther step's
// row (the farther step's colour at 0, the nearer one's at 1) mixes them by t. bottomShare is the
// share of the first word, falling by shareStep a word upward; both in 16.16 fixed point.
inline void FillBetween(uint32_t* first, uint32_t* last, uint32_t farther, uint32_t nearer, int32_t bottomShare,
                        int32_t shareStep)
{
    int32_t base[3];
    int32_t change[3];
    for (int c = 0; c < 3; ++c) {
        base[c] = static_cast<int32_t>((farther >> (8 * c)) & kByte);
        change[c] = static_cast<int32_t>((nearer >> (8 * c)) & kByte) - base[c];
    }
    int32_t share = bottomShare;
    for (uint32_t* word = first; word != last; ++word) {
        const int32_t held = std::clamp(share, 0, 1 << kFixedShift);
        uint32_t pixel = kOpaqueAlpha;
        for (int c = 0; c < 3; ++c) {
            pixel |= static_cast<uint32_t>(base[c] + ((change[c] * (held >> kShareShift)) >> (kFixedShift - kShareShift)))
                     << (8 * c);
        }
        *word = pixel;
        share -= shareStep;
    }
}

// What every column of one frame shares.
struct ColumnJob {
    const std::vector<RayStep>* steps;
    const std::vector<LevelView>* levels;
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
// positions run on and the cells read are held on the edge. Smooth ground runs a span's colour
// from the step before when that step drew the span below (the same stretch of ground).
template <bool kWrap, bool kSmooth>
void RenderColumns(const ColumnJob& job, int first, int last)
{
    const int width = job.frame->width;
    const int height = job.frame->height;
    const std::vector<LevelView>& levels = *job.levels;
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
        // The step before: the row its ground reached, where it was read and, once known, its
        // colour. Smooth ground mixes a span's colours between it and this step when it stood on
        // the y-buffer (the same stretch of ground runs on from it), not behind it.
        float lastRow = static_cast<float>(height) + 1.0f;
        float lastX = x;
        float lastY = y;
        const RayStep* lastStep = nullptr;
        bool lastColorKnown = false;
        uint32_t lastColor = 0;
        for (const RayStep& step : *job.steps) {
            if (step.lastVisibleRow >= static_cast<float>(filledFrom)) {
                break;
            }
            if constexpr (kWrap) {
                x = Wrapped(x, job.sideX);
                y = Wrapped(y, job.sideY);
            }
            const GroundPoint point = GroundPointAt<kWrap, kSmooth>(levels, step.levelIndex, x, y);
            const float ground = HeightOf(point);
            const float row = step.rowOfGround - ground * step.rowsPerStep;
            const int top = TopRowOf(row, height);
            const bool draws = top < filledFrom;
            if (draws) {
                const uint32_t color = Hazed(ColorOf(point), job.settings->haze, step.haze);
                // Rows top..filledFrom - 1 from the top are words height - filledFrom .. height - 1 - top.
                uint32_t* spanFirst = pixels + (height - filledFrom);
                uint32_t* spanLast = pixels + (height - top);
                const bool onTheBuffer = lastStep != nullptr && lastRow <= static_cast<float>(filledFrom) + 1.0f;
                if (kSmooth && onTheBuffer && lastRow - row > 0.0f) {
                    if (!lastColorKnown) {
                        const GroundPoint last = GroundPointAt<kWrap, kSmooth>(levels, lastStep->levelIndex, lastX, lastY);
                        lastColor = Hazed(ColorOf(last), job.settings->haze, lastStep->haze);
                    }
                    // A pixel's share of the way from this step's row to the last one's.
                    const float span = lastRow - row;
                    const float bottom = (static_cast<float>(filledFrom - 1) - row) / span;
                    FillBetween(spanFirst, spanLast, color, lastColor, static_cast<int32_t>(bottom * kFixedOne),
                                static_cast<int32_t>(kFixedOne / span));
                } else {
                    std::fill(spanFirst, spanLast, color);
                }
                filledFrom = top;
                lastColor = color;
                if (filledFrom == 0) {
                    break;
                }
            }
            lastColorKnown = draws;
            lastRow = row;
            lastX = x;
            lastY = y;
            lastStep = &step;
            x += rayX * step.stride;
            y += rayY * step.stride;
        }
        std::fill(pixels + (height - filledFrom), pixels + height, job.settings->sky);
    }
}

// The columns of the job for its edge rule and ground.
void RenderColumnRange(const ColumnJob& job, int first, int last)
{
    const bool smooth = job.settings->smoothGround;
    if (job.settings->wrapEdges) {
        smooth ? RenderColumns<true, true>(job, first, last) : RenderColumns<true, false>(job, first, last);
    } else {
        smooth ? RenderColumns<false, true>(job, first, last) : RenderColumns<false, false>(job, first, last);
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

// The frame's steps once, then the columns in chunks taken by the settings' threads in turn.
void RenderFreeView(const FlyMaps& maps, const FreeCamera& camera, const FreeViewSettings& settings, ColumnFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || maps.levels.empty()) {
        return;
    }
    ColumnJob job;
    job.focal = static_cast<float>(frame.width) / 2.0f / std::tan(settings.fieldOfView / 2.0f);
    const float horizonRow = static_cast<float>(frame.height) * (0.5f + camera.pitch);
    const std::vector<LevelView> levels = LevelViewsOf(maps);
    const std::vector<RayStep> steps = RayStepsFor(maps, levels, camera, settings, job.focal, horizonRow);
    job.steps = &steps;
    job.levels = &levels;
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
    ShareColumns(frame.width, settings.threads,
                 [&job](int first, int last) { RenderColumnRange(job, first, last); });
}

// The full-size ground under the point as the caster reads it. Wrapped, the point is brought onto
// the maps in double precision first; clamped, it is held where a float holds it.
float GroundHeight(const FlyMaps& maps, double x, double y, const FreeViewSettings& settings)
{
    if (maps.levels.empty()) {
        return 0.0f;
    }
    const std::vector<LevelView> levels = LevelViewsOf(maps);
    const MapLevel& full = maps.levels.front();
    // A coordinate that is no number reads cell 0.
    const auto onMaps = [](double value, int side) {
        double within = std::fmod(value, static_cast<double>(side));
        within += within < 0.0 ? side : 0.0;
        return within == within ? static_cast<float>(std::min(within, std::nextafter(static_cast<double>(side), 0.0))) : 0.0f;
    };
    float stored = 0.0f;
    if (settings.wrapEdges) {
        const float wx = Wrapped(onMaps(x, full.width), static_cast<float>(full.width));
        const float wy = Wrapped(onMaps(y, full.height), static_cast<float>(full.height));
        stored = settings.smoothGround ? HeightOf(GroundPointAt<true, true>(levels, 0, wx, wy))
                                       : HeightOf(GroundPointAt<true, false>(levels, 0, wx, wy));
    } else {
        const float cx = x == x ? StartCoordinate(x) : 0.0f;
        const float cy = y == y ? StartCoordinate(y) : 0.0f;
        stored = settings.smoothGround ? HeightOf(GroundPointAt<false, true>(levels, 0, cx, cy))
                                       : HeightOf(GroundPointAt<false, false>(levels, 0, cx, cy));
    }
    return stored * UnitsPerStep(maps, settings.exaggeration);
}
