// The free view's column caster. Every column takes the same steps (their depths, strides, map
// copies and haze depend on the settings only), so they are worked out once per frame, and columns
// walk their rays side by side, four or eight at a time in vectors: at each step they read the
// height plane together, and each column whose ground rises above its y-buffer reads the colour
// plane and fills its newly seen span of rows in one run of consecutive words.
#include "flyscape/free_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "flyscape/column_share.h"

namespace {

// Near the camera, where a stride of a whole cell would cover many rows, the steps lie at
// kNearEnd / kNearGrowth^n cells (n = kNearSteps .. 1): each an eighth farther than the one
// before, so each covers at most a ninth of its rows' way to the horizon and reads the ground at
// points a fraction of a cell apart. The nearest, n = kNearSteps, lies just past a sixteenth of a
// cell: a camera at the ground's clearance sees ground that near only far below the frame,
// whatever it looks at.
constexpr float kNearEnd = 8.0f;
constexpr float kNearGrowth = 1.125f;
constexpr int kNearSteps = 41;
// The ground looked over for the tallest near the camera reaches at most this far, in cells.
constexpr float kFarthestReach = 32.0f;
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
// The greatest share step a word: twice a word's share of any span a pixel or more tall.
constexpr float kLargestShareStep = 131072.0f;

// One copy of the maps as the caster reads it.
struct LevelView {
    const uint16_t* heights;
    const uint8_t* colors; // a colour plane, read with CellColorWord
    int width;
    int height;
    float toLevel; // the copy's cells per full-size cell: 2^-level
    std::size_t colorBytes; // the colour plane's bytes a cell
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
        views.push_back({level.heights.data(), level.colors.data(), level.width, level.height, toLevel, level.colorBytes});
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

// The depth of near step n, in cells.
float NearDepth(int n)
{
    return kNearEnd / std::pow(kNearGrowth, static_cast<float>(n));
}

// The depth, in cells, at which ground standing up to top (height units) reaches the frame's
// lowest row: nearer, it stands below the frame. 0 when ground that near may show: a camera not
// above it, a horizon at or below the lowest row, or any of them no number.
float DepthReachingBottom(float altitude, float top, float focal, float horizonRow, int frameHeight)
{
    const float belowHorizon = static_cast<float>(frameHeight) - horizonRow;
    const float above = altitude - top;
    if (!(belowHorizon > 0.0f) || !(above > 0.0f)) {
        return 0.0f;
    }
    const float depth = above * kHeightUnitInCells * focal / belowHorizon;
    return depth == depth ? depth : 0.0f;
}

// The tallest stored height of the full-size cells that ground within reach cells of (x, y) is
// read from (a cell more each way, for reading between cells); wrapped, across the edges. -1 when
// that cannot be told: clamped, a reach past the edges (past which coarser copies are read), or
// a place that is no number or a reach too wide to look over.
int TallestNear(const MapLevel& full, float x, float y, float reach, bool wrap)
{
    if (!(reach <= kFarthestReach) || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFirstBeyondInt / 2.0f ||
        std::fabs(y) > kFirstBeyondInt / 2.0f) {
        return -1;
    }
    const int firstX = static_cast<int>(std::floor(x - reach)) - 1;
    const int lastX = static_cast<int>(std::floor(x + reach)) + 1;
    const int firstY = static_cast<int>(std::floor(y - reach)) - 1;
    const int lastY = static_cast<int>(std::floor(y + reach)) + 1;
    if (!wrap && (firstX < 0 || firstY < 0 || lastX >= full.width || lastY >= full.height)) {
        return -1;
    }
    int tallest = 0;
    for (int j = firstY; j <= lastY; ++j) {
        const int row = ((j % full.height) + full.height) % full.height;
        for (int i = firstX; i <= lastX; ++i) {
            const int column = ((i % full.width) + full.width) % full.width;
            tallest = std::max(tallest, static_cast<int>(full.heights[static_cast<std::size_t>(row) *
                                                                           static_cast<std::size_t>(full.width) +
                                                                       static_cast<std::size_t>(column)]));
        }
    }
    return tallest;
}

// Where the rays start: the first step and which near step it is (0: past them).
struct FirstStep {
    float depth;
    int near;
};

// The frame's first step: the farthest step of the lattice the steps lie on (the near steps, then
// whole cells; with level of detail, past the near steps the depth itself) nearer than which no
// ground can reach the frame, by the maps' tallest ground or, within the near steps' reach, by the
// tallest there, (x, y) being where the rays start. For any camera, frame and maps its depth is a
// number, at least the nearest near step's, and past the draw distance (no steps) for a camera so
// high that the ground sinks below the frame.
FirstStep FirstStepFor(const FlyMaps& maps, const FreeCamera& camera, const FreeViewSettings& settings, float x, float y,
                       float focal, float horizonRow, int frameWidth, int frameHeight)
{
    const float unitsPerStep = UnitsPerStep(maps, settings.exaggeration);
    const float tallest = static_cast<float>(maps.tallest) * unitsPerStep;
    float clear = DepthReachingBottom(camera.altitude, tallest, focal, horizonRow, frameHeight);
    // The near steps read the full-size maps wherever a pixel's footprint there is under a cell.
    if (clear < kNearEnd && (!settings.levelOfDetail || kNearEnd <= focal)) {
        const float across = static_cast<float>(frameWidth) / 2.0f / focal;
        const int near = TallestNear(maps.levels.front(), x, y, kNearEnd * std::sqrt(1.0f + across * across),
                                     settings.wrapEdges);
        if (near >= 0) {
            const float nearClear =
                DepthReachingBottom(camera.altitude, static_cast<float>(near) * unitsPerStep, focal, horizonRow, frameHeight);
            clear = std::max(clear, std::min(nearClear, kNearEnd));
        }
    }
    if (clear >= kNearEnd) {
        return {settings.levelOfDetail ? clear : std::floor(clear), 0};
    }
    int near = kNearSteps;
    if (clear > NearDepth(kNearSteps)) {
        near = std::clamp(static_cast<int>(std::ceil(std::log(kNearEnd / clear) / std::log(kNearGrowth))), 0, kNearSteps);
    }
    return {NearDepth(near), near};
}

// The steps for the settings, the camera and the frame's focal length (rows per cell at depth 1),
// from the first on: the near steps, then whole cells. With level of detail, each step after the
// near ones (and after the first) lies where the camera's forward coordinate plus its depth is a
// whole number of its strides: the steps stand still on the ground while the camera flies forward
// instead of sliding over it with the camera, which is what makes far terrain shimmer.
std::vector<RayStep> RayStepsFor(const FlyMaps& maps, const std::vector<LevelView>& levels, const FreeCamera& camera,
                                 const FreeViewSettings& settings, float focal, float horizonRow, FirstStep first)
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
    int near = first.near;
    for (float depth = first.depth; depth < distance;) {
        RayStep step;
        float nominal = settings.levelOfDetail ? StrideAt(depth) : 1.0f;
        // The next step: the next near one, else the first whole number of strides past this one.
        float next = depth + nominal;
        if (near > 0) {
            --near;
            next = NearDepth(near);
            nominal = next - depth;
        } else if (settings.levelOfDetail) {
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

// Colour words with their channels spread 16 bits apart in a 64-bit word (red at bit 0, green at
// 16, blue at 32), so that one multiplication weighs all three: a channel times a weight of at
// most 256 stays within its 16 bits.
constexpr uint64_t kSpreadChannels = 0x000000FF00FF00FFull;
// Red and blue in a spread colour.
constexpr uint64_t kRedAndBlue = 0x000000FF000000FFull;

// The colour word's channels spread.
inline uint64_t Spread(uint32_t color)
{
    return (color & kByte) | (static_cast<uint64_t>(color & 0xFF00u) << 8) |
           (static_cast<uint64_t>(color & 0xFF0000u) << 16);
}

// The colour word of spread channels (each below 256).
inline uint32_t Gathered(uint64_t spread)
{
    return static_cast<uint32_t>(spread & kByte) | static_cast<uint32_t>((spread >> 8) & 0xFF00u) |
           static_cast<uint32_t>((spread >> 16) & 0xFF0000u);
}

// Two spread colours mixed weight (0..256) of the way from a to b, each channel rounded down:
// a + (b - a) x weight / 256 channel by channel.
inline uint64_t MixedSpread(uint64_t a, uint64_t b, uint32_t weight)
{
    return ((a * (kHazeSteps - weight) + b * weight) >> kHazeShift) & kSpreadChannels;
}

// A spread colour faded toward the haze (spread too) by weight (0..256).
inline uint64_t Hazed(uint64_t color, uint64_t haze, int weight)
{
    return MixedSpread(color, haze, static_cast<uint32_t>(weight));
}

// The pixel word of a spread colour.
inline uint32_t PixelOf(uint64_t color)
{
    return kOpaqueAlpha | Gathered(color);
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

// The four cells a point is read between (for blocky ground only the first, the one it falls in)
// and its shares of the way from the first to the second along each axis.
struct Corners {
    std::size_t at00;
    std::size_t at10;
    std::size_t at01;
    std::size_t at11;
    float shareX;
    float shareY;
};

// Along one axis of a copy side cells long: the two cells a full-size coordinate lies between and
// its share of the way (for blocky ground the cell it falls in, twice, and 0). Wrapped, the
// coordinate lies in 0..full side (or is no number, which reads the first cells) and the cell
// after the last is the first; clamped, any coordinate (no number included) is held on the edge
// cells.
template <bool kWrap, bool kSmooth>
inline void AxisCells(float value, float toLevel, int side, int* first, int* second, float* share)
{
    if constexpr (kSmooth && kWrap) {
        // The place counted from the centre of the cell before the first: 0.5..side + 0.5 on the
        // maps, its whole part the cell after the point's (0..side).
        float at = value * toLevel + 0.5f;
        at = at > 0.0f ? std::min(at, static_cast<float>(side) + 0.5f) : 0.0f;
        const int after = static_cast<int>(at);
        *share = at - static_cast<float>(after);
        *first = (after == 0 ? side : after) - 1;
        *second = after == side ? 0 : after;
    } else if constexpr (kSmooth) {
        const auto last = static_cast<float>(side - 1);
        float at = value * toLevel - 0.5f;
        at = at > 0.0f ? std::min(at, last) : 0.0f;
        const int whole = static_cast<int>(at);
        *share = at - static_cast<float>(whole);
        *first = whole;
        *second = std::min(whole + 1, side - 1);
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

// The stored height between the corners (blocky: the first corner's).
template <bool kSmooth>
inline float HeightAt(const LevelView& level, const Corners& c)
{
    const auto h00 = static_cast<float>(level.heights[c.at00]);
    if constexpr (!kSmooth) {
        return h00;
    }
    const auto h10 = static_cast<float>(level.heights[c.at10]);
    const auto h01 = static_cast<float>(level.heights[c.at01]);
    const auto h11 = static_cast<float>(level.heights[c.at11]);
    const float top = h00 + (h10 - h00) * c.shareX;
    const float bottom = h01 + (h11 - h01) * c.shareX;
    return top + (bottom - top) * c.shareY;
}

// A colour word's red and blue 32 bits apart in a 64-bit word, so that both are weighed at once.
inline uint64_t RedAndBlue(uint32_t color)
{
    return (color & kByte) | (static_cast<uint64_t>(color & 0xFF0000u) << 16);
}

// A colour word's green.
inline uint32_t Green(uint32_t color)
{
    return (color >> 8) & kByte;
}

// The colour between the corners, spread, each channel weighed in 256ths along each axis and
// rounded down once (blocky: the first corner's); the corners' words are read whole, and only
// their three channels taken.
template <bool kSmooth, std::size_t kColorBytes>
inline uint64_t ColorAt(const LevelView& level, const Corners& c)
{
    const uint32_t c00 = CellColorWord(level.colors, c.at00, kColorBytes);
    if constexpr (!kSmooth) {
        return Spread(c00);
    }
    const auto wx = static_cast<uint32_t>(c.shareX * kWeightSteps);
    const auto wy = static_cast<uint32_t>(c.shareY * kWeightSteps);
    const uint32_t c10 = CellColorWord(level.colors, c.at10, kColorBytes);
    const uint32_t c01 = CellColorWord(level.colors, c.at01, kColorBytes);
    const uint32_t c11 = CellColorWord(level.colors, c.at11, kColorBytes);
    const uint32_t restX = kHazeSteps - wx;
    const uint32_t restY = kHazeSteps - wy;
    // Each channel's sum stays below 2^24, within its 32 bits.
    const uint64_t redBlue = ((RedAndBlue(c00) * restX + RedAndBlue(c10) * wx) * restY +
                              (RedAndBlue(c01) * restX + RedAndBlue(c11) * wx) * wy) >> kWeightShift;
    const uint32_t green = ((Green(c00) * restX + Green(c10) * wx) * restY + (Green(c01) * restX + Green(c11) * wx) * wy) >>
                           kWeightShift;
    return (redBlue & kRedAndBlue) | (static_cast<uint64_t>(green) << 16);
}

// Two spread colours mixed, share (0..1) of the way from a to b.
inline uint64_t MixedColor(uint64_t a, uint64_t b, float share)
{
    return MixedSpread(a, b, static_cast<uint32_t>(share * kWeightSteps));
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
template <bool kSmooth>
inline float HeightOf(const GroundPoint& point)
{
    const float height = HeightAt<kSmooth>(*point.level, point.corners);
    if (point.coarser == nullptr) {
        return height;
    }
    return height + (HeightAt<kSmooth>(*point.coarser, point.coarserCorners) - height) * point.coarserShare;
}

// The colour at the point, spread.
template <bool kSmooth, std::size_t kColorBytes>
inline uint64_t ColorOf(const GroundPoint& point)
{
    const uint64_t color = ColorAt<kSmooth, kColorBytes>(*point.level, point.corners);
    if (point.coarser == nullptr) {
        return color;
    }
    return MixedColor(color, ColorAt<kSmooth, kColorBytes>(*point.coarser, point.coarserCorners), point.coarserShare);
}

// A position as the rays start from it, in cells: far positions (clamped edges only) held where a
// float still holds them, so the conversion to float is defined for any camera.
inline float StartCoordinate(double value)
{
    return static_cast<float>(std::clamp(value, -kFarthestStart, kFarthestStart));
}

// A span is filled in blocks of this many words: the block after its last word may run past it,
// up the column, where the rows above the y-buffer are written again later (by farther ground or
// the sky), so that spans of any length take the same few branches.
constexpr std::ptrdiff_t kBlockWords = 8;

// True when the blocks filling first..last - 1 stay within the column, which ends at columnEnd.
inline bool BlocksFit(const uint32_t* first, const uint32_t* last, const uint32_t* columnEnd)
{
    return columnEnd - first >= (last - first + kBlockWords - 1) / kBlockWords * kBlockWords;
}

// Fills words first..last - 1 of a column with one pixel word, in blocks where they fit.
inline void FillSpan(uint32_t* first, uint32_t* last, const uint32_t* columnEnd, uint32_t pixel)
{
    if (!BlocksFit(first, last, columnEnd)) {
        std::fill(first, last, pixel);
        return;
    }
    for (uint32_t* block = first; block < last; block += kBlockWords) {
        for (std::ptrdiff_t i = 0; i < kBlockWords; ++i) {
            block[i] = pixel;
        }
    }
}

// Spans this many words long or longer are mixed channel by channel, several words at a time;
// shorter ones word by word, all channels at once.
constexpr std::ptrdiff_t kLongSpan = 8;

// Fills words first..last - 1 of a column (bottom up) with the colours between two steps (spread):
// the word of the pixel at share t of the way from the nearer step's row down to the farther
// step's row (the farther step's colour at 0, the nearer one's at 1) mixes them by t. bottomShare
// is the share of the first word, falling by shareStep a word upward; both in 16.16 fixed point.
inline void FillBetween(uint32_t* first, uint32_t* last, uint64_t farther, uint64_t nearer, int32_t bottomShare,
                        int32_t shareStep)
{
    const auto heldShare = [](int32_t share) {
        return (share < 0 ? 0 : share > (1 << kFixedShift) ? (1 << kFixedShift) : share) >> kShareShift;
    };
    const auto count = static_cast<int32_t>(last - first);
    if (count < kLongSpan) {
        int32_t share = bottomShare;
        for (uint32_t* word = first; word != last; ++word) {
            *word = PixelOf(MixedSpread(farther, nearer, static_cast<uint32_t>(heldShare(share))));
            share -= shareStep;
        }
        return;
    }
    const auto channel = [](uint64_t color, int c) { return static_cast<int32_t>((color >> (16 * c)) & kByte); };
    const int32_t baseR = channel(farther, 0);
    const int32_t baseG = channel(farther, 1);
    const int32_t baseB = channel(farther, 2);
    const int32_t changeR = channel(nearer, 0) - baseR;
    const int32_t changeG = channel(nearer, 1) - baseG;
    const int32_t changeB = channel(nearer, 2) - baseB;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t held = heldShare(bottomShare - i * shareStep);
        const int32_t shift = kFixedShift - kShareShift;
        first[i] = kOpaqueAlpha | static_cast<uint32_t>(baseR + ((changeR * held) >> shift)) |
                   (static_cast<uint32_t>(baseG + ((changeG * held) >> shift)) << 8) |
                   (static_cast<uint32_t>(baseB + ((changeB * held) >> shift)) << 16);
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
    float firstDepth; // the first step's depth, in cells
    ColumnFrame* frame;
};

// Columns stepped side by side in the compiler's own vectors (GCC's and clang's): four lanes of 16
// bytes everywhere (SSE2 on x86-64, WebAssembly's vectors or plain instructions elsewhere), and
// eight of 32 bytes in a copy of the caster compiled for AVX2, taken where the processor has it.
// Lane by lane the results are the same either way. The helpers are inlined into each copy and
// take vectors by reference, so that no call hands one over in registers a processor without AVX
// would lack.
template <int kLanes>
struct Lanes;

template <>
struct Lanes<4> {
    using Floats = float __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));
};

template <>
struct Lanes<8> {
    using Floats = float __attribute__((vector_size(32)));
    using Ints = int32_t __attribute__((vector_size(32)));
};

// The low 16 bits of an int.
constexpr int32_t kLowHalf = 0xFFFF;

// Bit l set where lane l of a comparison holds.
template <int kLanes>
[[gnu::always_inline]] inline unsigned LaneBits(const typename Lanes<kLanes>::Ints& holds)
{
    typename Lanes<kLanes>::Ints weights;
    for (int l = 0; l < kLanes; ++l) {
        weights[l] = 1 << l;
    }
    const typename Lanes<kLanes>::Ints bits = holds & weights;
    int32_t all = 0;
    for (int l = 0; l < kLanes; ++l) {
        all |= bits[l];
    }
    return static_cast<unsigned>(all);
}

// True when a comparison holds in any lane.
template <int kLanes>
[[gnu::always_inline]] inline bool AnyLane(const typename Lanes<kLanes>::Ints& holds)
{
    uint64_t halves[kLanes / 2];
    std::memcpy(halves, &holds, sizeof halves);
    uint64_t any = 0;
    for (const uint64_t half : halves) {
        any |= half;
    }
    return any != 0;
}

// AxisCells on every lane, with the same results lane by lane.
template <bool kWrap, bool kSmooth, int kLanes>
[[gnu::always_inline]] inline void LaneAxisCells(const typename Lanes<kLanes>::Floats& value, float toLevel, int side,
                                                 typename Lanes<kLanes>::Ints* first,
                                                 typename Lanes<kLanes>::Ints* second,
                                                 typename Lanes<kLanes>::Floats* share)
{
    using Floats = typename Lanes<kLanes>::Floats;
    using Ints = typename Lanes<kLanes>::Ints;
    if constexpr (kSmooth && kWrap) {
        Floats at = value * toLevel + 0.5f;
        const Floats most = Floats{} + (static_cast<float>(side) + 0.5f);
        at = at > 0.0f ? at : Floats{};
        at = most < at ? most : at;
        const Ints after = __builtin_convertvector(at, Ints);
        *share = at - __builtin_convertvector(after, Floats);
        *first = (after == 0 ? Ints{} + side : after) - 1;
        *second = after == side ? Ints{} : after;
    } else if constexpr (kSmooth) {
        const Floats last = Floats{} + static_cast<float>(side - 1);
        Floats at = value * toLevel - 0.5f;
        at = at > 0.0f ? at : Floats{};
        at = last < at ? last : at;
        const Ints whole = __builtin_convertvector(at, Ints);
        *share = at - __builtin_convertvector(whole, Floats);
        *first = whole;
        *second = whole + 1 < side - 1 ? whole + 1 : Ints{} + (side - 1);
    } else {
        // At 1 and past it, the whole part held to the last cell (a float past every int too).
        const Floats last = Floats{} + static_cast<float>(side - 1);
        Floats at = value * toLevel;
        at = at >= 1.0f ? at : Floats{};
        at = last < at ? last : at;
        *first = __builtin_convertvector(at, Ints);
        *second = *first;
        *share = Floats{};
    }
}

// The corners of every lane (as Corners, lane by lane).
template <int kLanes>
struct LaneCorners {
    typename Lanes<kLanes>::Ints at00;
    typename Lanes<kLanes>::Ints at10;
    typename Lanes<kLanes>::Ints at01;
    typename Lanes<kLanes>::Ints at11;
    typename Lanes<kLanes>::Floats shareX;
    typename Lanes<kLanes>::Floats shareY;
};

// Lane l's corners.
template <int kLanes>
[[gnu::always_inline]] inline Corners CornersOfLane(const LaneCorners<kLanes>& corners, int l)
{
    return {static_cast<std::size_t>(corners.at00[l]), static_cast<std::size_t>(corners.at10[l]),
            static_cast<std::size_t>(corners.at01[l]), static_cast<std::size_t>(corners.at11[l]), corners.shareX[l],
            corners.shareY[l]};
}

// The stored heights at the lanes' places in the plane, as floats.
template <int kLanes, std::size_t... kLane>
[[gnu::always_inline]] inline void ReadLanes(const uint16_t* heights, const typename Lanes<kLanes>::Ints& at,
                                             typename Lanes<kLanes>::Floats* read, std::index_sequence<kLane...>)
{
    using Ints = typename Lanes<kLanes>::Ints;
    *read = __builtin_convertvector((Ints{heights[at[kLane]]...}), typename Lanes<kLanes>::Floats);
}

// The two stored heights at and after the lanes' places in the plane, as one word each (the first
// in the low half).
template <int kLanes, std::size_t... kLane>
[[gnu::always_inline]] inline void ReadLanePairs(const uint16_t* heights, const typename Lanes<kLanes>::Ints& at,
                                                 typename Lanes<kLanes>::Ints* read, std::index_sequence<kLane...>)
{
    static_assert(std::endian::native == std::endian::little, "a pair of heights is read as one word, the first low");
    uint32_t pair[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        std::memcpy(&pair[l], heights + at[l], sizeof pair[l]);
    }
    *read = typename Lanes<kLanes>::Ints{static_cast<int32_t>(pair[kLane])...};
}

// The stored heights at the lanes' corners on a copy (blocky: the first corner's). Where every
// lane's second corner along x lies just after its first in the plane (all but the wrapped seam
// and the clamped last column), each row's two heights come in one read.
template <bool kSmooth, int kLanes>
[[gnu::always_inline]] inline void LaneHeights(const LevelView& level, const LaneCorners<kLanes>& c,
                                               typename Lanes<kLanes>::Floats* heights)
{
    using Floats = typename Lanes<kLanes>::Floats;
    using Ints = typename Lanes<kLanes>::Ints;
    constexpr auto kEvery = std::make_index_sequence<kLanes>();
    Floats h00;
    Floats h10;
    Floats h01;
    Floats h11;
    if constexpr (!kSmooth) {
        ReadLanes<kLanes>(level.heights, c.at00, heights, kEvery);
        return;
    }
    if (!AnyLane<kLanes>(c.at10 != c.at00 + 1)) {
        Ints top;
        Ints bottom;
        ReadLanePairs<kLanes>(level.heights, c.at00, &top, kEvery);
        ReadLanePairs<kLanes>(level.heights, c.at01, &bottom, kEvery);
        h00 = __builtin_convertvector(top & kLowHalf, Floats);
        h10 = __builtin_convertvector((top >> 16) & kLowHalf, Floats);
        h01 = __builtin_convertvector(bottom & kLowHalf, Floats);
        h11 = __builtin_convertvector((bottom >> 16) & kLowHalf, Floats);
    } else {
        ReadLanes<kLanes>(level.heights, c.at00, &h00, kEvery);
        ReadLanes<kLanes>(level.heights, c.at10, &h10, kEvery);
        ReadLanes<kLanes>(level.heights, c.at01, &h01, kEvery);
        ReadLanes<kLanes>(level.heights, c.at11, &h11, kEvery);
    }
    const Floats top = h00 + (h10 - h00) * c.shareX;
    const Floats bottom = h01 + (h11 - h01) * c.shareX;
    *heights = top + (bottom - top) * c.shareY;
}

// How far past the maps' edges a point lies (positive only outside them).
inline float Outside(float x, float y, float sideX, float sideY)
{
    return std::max(std::max(-x, x - sideX), std::max(-y, y - sideY));
}

// Columns first..last - 1, kLanes at a time side by side (the last lanes past last drawing
// nothing): each ray's steps front to back, spans below its y-buffer, then the sky above it. All
// lanes take the same steps, reading their ground together; the lanes that draw then do so one by
// one. Wrapped: positions stay in 0..side, one step being shorter than a side; clamped: positions
// run on, the cells read are held on the edge, and a lane past an edge reads as GroundPointAt
// says. Smooth ground runs a span's colour from the step before when that step drew the span below
// (the same stretch of ground).
template <bool kWrap, bool kSmooth, int kLanes, std::size_t kColorBytes>
[[gnu::always_inline]] inline void RenderColumns(const ColumnJob& job, int first, int last)
{
    using Floats = typename Lanes<kLanes>::Floats;
    using Ints = typename Lanes<kLanes>::Ints;
    const int width = job.frame->width;
    const int height = job.frame->height;
    const std::vector<LevelView>& levels = *job.levels;
    const RayStep* const stepsBegin = job.steps->data();
    const RayStep* const stepsEnd = stepsBegin + job.steps->size();
    const uint64_t haze = Spread(job.settings->haze);
    // Screen right turns the view toward smaller angles: (-cos, sin) of the heading.
    const float rightX = -job.forwardY;
    const float rightY = job.forwardX;
    for (int pass = first; pass < last; pass += kLanes) {
        uint32_t* pixels[kLanes];
        Floats rayX;
        Floats rayY;
        unsigned live = 0;
        for (int l = 0; l < kLanes; ++l) {
            const int column = std::min(pass + l, last - 1);
            live |= pass + l < last ? 1u << l : 0u;
            pixels[l] = job.frame->pixels.data() + static_cast<std::size_t>(column) * static_cast<std::size_t>(height);
            const float across = (static_cast<float>(column) + 0.5f - static_cast<float>(width) / 2.0f) / job.focal;
            rayX[l] = job.forwardX + rightX * across;
            rayY[l] = job.forwardY + rightY * across;
        }
        // The y-buffers, counted from the top: rows from filledFrom down are filled (filledRow the
        // same as a float). Ground up to a row draws new rows where that row is at most lowestNew,
        // one above it (a row that is no number draws none).
        int filledFrom[kLanes];
        Floats filledRow = Floats{} + static_cast<float>(height);
        Floats lowestNew = filledRow - 1.0f;
        for (int& from : filledFrom) {
            from = height;
        }
        // Wrapped, the first step (which may lie many sides away) is brought onto the maps.
        Floats x = job.startX + rayX * job.firstDepth;
        Floats y = job.startY + rayY * job.firstDepth;
        if constexpr (kWrap) {
            for (int l = 0; l < kLanes; ++l) {
                x[l] = Wrapped(std::fmod(x[l], job.sideX), job.sideX);
                y[l] = Wrapped(std::fmod(y[l], job.sideY), job.sideY);
            }
        }
        // The step before: the row its ground reached, where it was read (the corners on its copy,
        // or past a clamped edge the point) and, once known, its colour. Smooth ground mixes a
        // span's colours between it and this step when it stood on the y-buffer (the same stretch
        // of ground runs on from it), not behind it.
        Floats lastRow = Floats{} + (static_cast<float>(height) + 1.0f);
        Floats lastX = x;
        Floats lastY = y;
        LaneCorners<kLanes> lastCorners{};
        unsigned lastOutside = 0;
        const RayStep* lastStep = nullptr;
        unsigned lastColorKnown = 0;
        uint64_t lastColor[kLanes] = {};
        for (const RayStep* step = stepsBegin; step != stepsEnd; ++step) {
            live &= ~LaneBits<kLanes>(step->lastVisibleRow >= filledRow);
            if (live == 0) {
                break;
            }
            if constexpr (kWrap) {
                const Floats sideX = Floats{} + job.sideX;
                const Floats sideY = Floats{} + job.sideY;
                x -= x >= sideX ? sideX : Floats{};
                x += x < 0.0f ? sideX : Floats{};
                y -= y >= sideY ? sideY : Floats{};
                y += y < 0.0f ? sideY : Floats{};
            }
            const LevelView& level = levels[static_cast<std::size_t>(step->levelIndex)];
            Ints x0;
            Ints x1;
            Ints y0;
            Ints y1;
            LaneCorners<kLanes> corners;
            LaneAxisCells<kWrap, kSmooth, kLanes>(x, level.toLevel, level.width, &x0, &x1, &corners.shareX);
            LaneAxisCells<kWrap, kSmooth, kLanes>(y, level.toLevel, level.height, &y0, &y1, &corners.shareY);
            const Ints row0 = y0 * level.width;
            const Ints row1 = y1 * level.width;
            corners.at00 = row0 + x0;
            corners.at10 = row0 + x1;
            corners.at01 = row1 + x0;
            corners.at11 = row1 + x1;
            Floats ground;
            LaneHeights<kSmooth, kLanes>(level, corners, &ground);
            // Clamped, lanes past an edge read the melting copies instead.
            unsigned outside = 0;
            if constexpr (!kWrap) {
                for (int l = 0; l < kLanes; ++l) {
                    if (Outside(x[l], y[l], job.sideX, job.sideY) > 0.0f) {
                        outside |= 1u << l;
                        ground[l] = HeightOf<kSmooth>(GroundPointAt<kWrap, kSmooth>(levels, step->levelIndex, x[l], y[l]));
                    }
                }
            }
            const Floats row = step->rowOfGround - ground * step->rowsPerStep;
            const unsigned draws = LaneBits<kLanes>(row <= lowestNew) & live;
            for (unsigned drawing = draws; drawing != 0; drawing &= drawing - 1) {
                const int l = __builtin_ctz(drawing);
                uint32_t* const column = pixels[l];
                const int top = TopRowOf(row[l], height);
                uint64_t color = 0;
                if (((outside >> l) & 1u) != 0) {
                    color = ColorOf<kSmooth, kColorBytes>(GroundPointAt<kWrap, kSmooth>(levels, step->levelIndex, x[l], y[l]));
                } else {
                    color = ColorAt<kSmooth, kColorBytes>(level, CornersOfLane<kLanes>(corners, l));
                }
                color = Hazed(color, haze, step->haze);
                // Rows top..filledFrom - 1 from the top are words height - filledFrom .. height - 1 - top.
                uint32_t* spanFirst = column + (height - filledFrom[l]);
                uint32_t* spanLast = column + (height - top);
                // So did a step below the frame before a column's first span: the ground runs on
                // into the frame from it.
                const bool onTheBuffer = lastStep != nullptr && (lastRow[l] <= static_cast<float>(filledFrom[l]) + 1.0f ||
                                                                 filledFrom[l] == height);
                if (kSmooth && onTheBuffer && lastRow[l] - row[l] > 0.0f) {
                    if (((lastColorKnown >> l) & 1u) == 0) {
                        const uint64_t before =
                            ((lastOutside >> l) & 1u) != 0
                                ? ColorOf<kSmooth, kColorBytes>(GroundPointAt<kWrap, kSmooth>(levels, lastStep->levelIndex, lastX[l], lastY[l]))
                                : ColorAt<kSmooth, kColorBytes>(levels[static_cast<std::size_t>(lastStep->levelIndex)],
                                                   CornersOfLane<kLanes>(lastCorners, l));
                        lastColor[l] = Hazed(before, haze, lastStep->haze);
                    }
                    // A pixel's share of the way from this step's row to the last one's. A span
                    // under a pixel tall fills one word, whatever its share a word.
                    // The first word's share is held to [-1, 1]: under 0 every word takes the
                    // farther colour either way, and a sliver of a span would otherwise push it
                    // past what 16.16 holds (so would anything not a number, taken as -1).
                    const float span = lastRow[l] - row[l];
                    const float bottom = (static_cast<float>(filledFrom[l] - 1) - row[l]) / span;
                    const float heldBottom = bottom > -1.0f ? (bottom < 1.0f ? bottom : 1.0f) : -1.0f;
                    FillBetween(spanFirst, spanLast, color, lastColor[l], static_cast<int32_t>(heldBottom * kFixedOne),
                                static_cast<int32_t>(std::min(kFixedOne / span, kLargestShareStep)));
                } else {
                    FillSpan(spanFirst, spanLast, column + height, PixelOf(color));
                }
                filledFrom[l] = top;
                filledRow[l] = static_cast<float>(top);
                lowestNew[l] = filledRow[l] - 1.0f;
                lastColor[l] = color;
                live &= top == 0 ? ~(1u << l) : ~0u;
            }
            lastColorKnown = draws;
            lastRow = row;
            lastX = x;
            lastY = y;
            lastCorners = corners;
            lastOutside = outside;
            lastStep = step;
            x += rayX * step->stride;
            y += rayY * step->stride;
        }
        for (int l = 0; l < kLanes && pass + l < last; ++l) {
            std::fill(pixels[l] + (height - filledFrom[l]), pixels[l] + height, job.settings->sky);
        }
    }
}

// The columns of the job for its edge rule and ground, kLanes at a time, over colour planes of
// kColorBytes a cell.
template <int kLanes, std::size_t kColorBytes>
[[gnu::always_inline]] inline void RenderColumnsOfPlanes(const ColumnJob& job, int first, int last)
{
    const bool smooth = job.settings->smoothGround;
    if (job.settings->wrapEdges) {
        smooth ? RenderColumns<true, true, kLanes, kColorBytes>(job, first, last)
               : RenderColumns<true, false, kLanes, kColorBytes>(job, first, last);
    } else {
        smooth ? RenderColumns<false, true, kLanes, kColorBytes>(job, first, last)
               : RenderColumns<false, false, kLanes, kColorBytes>(job, first, last);
    }
}

// The columns of the job, kLanes at a time, with the colour reads of its maps' planes: the bytes a
// cell are a constant of each copy of the caster (a cell's place worked out with a number known
// only at run time made the whole frame some 7 % slower).
template <int kLanes>
[[gnu::always_inline]] inline void RenderColumnsOf(const ColumnJob& job, int first, int last)
{
    if (job.levels->front().colorBytes == kPackedColorBytes) {
        RenderColumnsOfPlanes<kLanes, kPackedColorBytes>(job, first, last);
    } else {
        RenderColumnsOfPlanes<kLanes, kWordColorBytes>(job, first, last);
    }
}

// Four columns at a time, on any processor.
void RenderColumnRange(const ColumnJob& job, int first, int last)
{
    RenderColumnsOf<4>(job, first, last);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight columns at a time, compiled for AVX2: only where the processor has it.
__attribute__((target("avx2"))) void RenderColumnRangeWide(const ColumnJob& job, int first, int last)
{
    RenderColumnsOf<8>(job, first, last);
}

// The processor's word on AVX2 (and the system's on keeping its registers).
bool ProcessorHasWideLanes()
{
    return __builtin_cpu_supports("avx2") != 0;
}
#else
void RenderColumnRangeWide(const ColumnJob& job, int first, int last)
{
    RenderColumnRange(job, first, last);
}

bool ProcessorHasWideLanes()
{
    return false;
}
#endif

} // namespace

// Asked of the processor once.
bool WideColumnLanes()
{
    static const bool wide = ProcessorHasWideLanes();
    return wide;
}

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
    const FirstStep firstStep =
        FirstStepFor(maps, camera, settings, job.startX, job.startY, job.focal, horizonRow, frame.width, frame.height);
    job.firstDepth = firstStep.depth;
    const std::vector<RayStep> steps = RayStepsFor(maps, levels, camera, settings, job.focal, horizonRow, firstStep);
    job.steps = &steps;
    if (settings.wideLanes && WideColumnLanes()) {
        ShareColumns(frame.width, settings.threads,
                     [&job](int first, int last) { RenderColumnRangeWide(job, first, last); });
        return;
    }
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
        stored = settings.smoothGround ? HeightOf<true>(GroundPointAt<true, true>(levels, 0, wx, wy))
                                       : HeightOf<false>(GroundPointAt<true, false>(levels, 0, wx, wy));
    } else {
        const float cx = x == x ? StartCoordinate(x) : 0.0f;
        const float cy = y == y ? StartCoordinate(y) : 0.0f;
        stored = settings.smoothGround ? HeightOf<true>(GroundPointAt<false, true>(levels, 0, cx, cy))
                                       : HeightOf<false>(GroundPointAt<false, false>(levels, 0, cx, cy));
    }
    return stored * UnitsPerStep(maps, settings.exaggeration);
}
