// flyscape's free view: the column caster against a plain per-pixel cast, level of detail against
// shimmer, the map's edges wrapped or clamped, and the camera never below the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "flyscape/camera.h"
#include "flyscape/fly_maps.h"
#include "flyscape/free_view.h"

namespace {

constexpr uint32_t kByte = 0xFFu;

// A cell word from a height and a colour.
uint32_t Cell(uint32_t height, uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << 8) | (blue << 16) | (height << 24);
}

// Maps of side x side cells made by the function of the cell.
template <class CellOf>
FlyMaps MapsOf(int side, CellOf cellOf)
{
    std::vector<uint32_t> cells;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            cells.push_back(cellOf(x, y));
        }
    }
    FlyMaps maps;
    MakeFlyMaps(side, side, std::move(cells), "test", maps);
    return maps;
}

// Rolling hills in a noisy patchwork of colours: every cell differs from its neighbours, which is
// what makes far terrain shimmer when it is read one cell per ray. Where the wave dips below 0 the
// level wraps round to the top of the byte: tall spikes stand in the troughs.
FlyMaps Hills(int side)
{
    return MapsOf(side, [side](int x, int y) {
        const double wave = std::sin(x * 6.2832 / side * 3.0) + std::cos(y * 6.2832 / side * 2.0);
        const auto height = static_cast<uint32_t>(static_cast<int>(60.0 + 40.0 * wave)) & kByte;
        const auto noise = static_cast<uint32_t>((x * 73856093u) ^ (y * 19349663u));
        return Cell(height, noise & kByte, (noise >> 8) & kByte, (noise >> 16) & kByte);
    });
}

// The frame's pixel at column c and row r counted from the top.
uint32_t PixelAt(const ColumnFrame& frame, int c, int rowFromTop)
{
    return frame.pixels[static_cast<std::size_t>(c) * static_cast<std::size_t>(frame.height) +
                        static_cast<std::size_t>(frame.height - 1 - rowFromTop)];
}

// A plain cast, pixel by pixel and in double precision: a pixel shows the first step along its
// column's ray whose terrain reaches up to its row (sky when none does). No y-buffer, no spans, one
// cell per step from the full-size maps. Haze is left out (the settings here have none). The steps
// lie where the view's may without level of detail: from 8 / 1.125^41 cells (just past a
// sixteenth) each an eighth farther than the one before up to 8 cells, then a cell apart; the
// view leaves out the near ones at which it finds that no ground can show.
uint32_t PlainCastPixel(const FlyMaps& maps, const FreeCamera& camera, const FreeViewSettings& settings, int width,
                        int height, int column, int rowFromTop)
{
    const MapLevel& level = maps.levels.front();
    const double focal = width / 2.0 / std::tan(settings.fieldOfView / 2.0);
    const double across = (column + 0.5 - width / 2.0) / focal;
    const double rayX = std::sin(camera.heading) - std::cos(camera.heading) * across;
    const double rayY = std::cos(camera.heading) + std::sin(camera.heading) * across;
    const double horizon = height * (0.5 + camera.pitch);
    constexpr int kNearSteps = 41;
    for (int step = -kNearSteps;; ++step) {
        const double depth = step < 0 ? 8.0 / std::pow(1.125, -step) : 8.0 + step;
        if (depth >= settings.distance) {
            break;
        }
        const double x = camera.x + rayX * depth;
        const double y = camera.y + rayY * depth;
        const int cellX = ((static_cast<int>(std::floor(x)) % level.width) + level.width) % level.width;
        const int cellY = ((static_cast<int>(std::floor(y)) % level.height) + level.height) % level.height;
        const auto at = static_cast<std::size_t>(cellY * level.width + cellX);
        const double ground = level.heights[at] / static_cast<double>(kStepsPerByteLevel);
        const double row = horizon + (camera.altitude - ground) * kHeightUnitInCells * focal / depth;
        if (std::ceil(row) <= rowFromTop) {
            return CellColor(level, at) | 0xFF000000u;
        }
    }
    return settings.sky;
}

// Settings without haze (clear air, no fading at the end), so a pixel shows its cell's own colour.
FreeViewSettings PlainSettings(float distance, bool levelOfDetail)
{
    FreeViewSettings settings;
    settings.distance = distance;
    settings.levelOfDetail = levelOfDetail;
    settings.visibility = std::numeric_limits<float>::infinity();
    settings.hazeFrom = 1.0f;
    return settings;
}

struct CastCase {
    const char* name;
    FreeCamera camera;
};

const CastCase kCastCases[] = {
    {"level, looking along y", {100.5, 40.5, 120.0f, 0.0f, 0.0f}},
    {"turned, looking up", {30.25, 200.75, 140.0f, 2.3f, 0.2f}},
    {"low, looking down", {128.0, 128.0, 70.0f, -1.1f, -0.3f}},
    // Hills(256) stands 20 high in cell (0, 64): the clearance above it, looking down as steeply as
    // a flight does, the ground nearer than a cell fills the frame's lower rows.
    {"at the clearance, looking steeply down", {0.5, 64.5, 24.0f, 0.4f, -0.8f}},
    // Over ground some 40 high, a wall of 250 some twenty cells ahead (past the near steps).
    {"low, a wall ahead", {30.5, 64.5, 60.0f, 1.5708f, -0.3f}},
};

// Draws the case's frame of width x height with the column caster and holds it to the plain cast:
// the frame must show terrain over at least a quarter of it, and the two may differ in at most one
// pixel in a thousand (both walk the same depths but in different precision, so a pixel on a knife
// edge between two cells may differ).
void ExpectThePlainCast(const FlyMaps& maps, const CastCase& c, const FreeViewSettings& settings, int width, int height)
{
    ColumnFrame frame;
    ResizeColumnFrame(frame, width, height);
    RenderFreeView(maps, c.camera, settings, frame);
    int differing = 0;
    int terrain = 0;
    for (int column = 0; column < width; ++column) {
        for (int row = 0; row < height; ++row) {
            const uint32_t plain = PlainCastPixel(maps, c.camera, settings, width, height, column, row);
            differing += PixelAt(frame, column, row) != plain ? 1 : 0;
            terrain += plain != settings.sky ? 1 : 0;
        }
    }
    EXPECT_GT(terrain, width * height / 4) << c.name << ": the view shows too little terrain to compare";
    EXPECT_LE(differing, width * height / 1000) << c.name << ", " << width << " columns";
}

// With level of detail off and blocky ground, the column caster shows what the plain cast shows,
// column by column whatever the frame's width (the caster steps several columns side by side).
TEST(FreeView, WithoutLevelOfDetailItShowsThePlainCast)
{
    const FlyMaps maps = Hills(256);
    FreeViewSettings settings = PlainSettings(100.0f, false);
    settings.smoothGround = false;
    for (const int width : {96, 93}) {
        for (const CastCase& c : kCastCases) {
            ExpectThePlainCast(maps, c, settings, width, 64);
        }
    }
}

// Maps larger than 4096 x 4096 keep their colours at three bytes a cell: the caster reads them so
// and shows what the plain cast shows over them, as it does over maps of a word a cell.
TEST(FreeView, ColoursAtThreeBytesACellShowThePlainCast)
{
    const FlyMaps maps = Hills(4160);
    ASSERT_EQ(maps.levels.front().colorBytes, kPackedColorBytes);
    FreeViewSettings settings = PlainSettings(100.0f, false);
    settings.smoothGround = false;
    const CastCase cases[] = {
        {"level, looking along y", {100.5, 40.5, 180.0f, 0.0f, 0.0f}},
        {"turned, looking down", {300.25, 200.75, 170.0f, 2.3f, -0.2f}},
    };
    for (const CastCase& c : cases) {
        ExpectThePlainCast(maps, c, settings, 93, 64);
    }
}

// Looking down steeply from the clearance over flat ground of one-cell black and white squares,
// all the frame shows lies within about a cell of the camera. On smooth ground every pixel shows
// the grey read between the squares' centres where its row meets the ground, to within the few
// levels a span's mixing between two steps misses, so the lower rows run through the greys of the
// squares instead of one colour a column; with level of detail or without.
TEST(FreeView, TheGroundNearestTheCameraShowsItsDetail)
{
    constexpr int kSide = 64;
    constexpr uint32_t kGround = 20;
    const FlyMaps maps =
        MapsOf(kSide, [](int x, int y) { return (x + y) % 2 == 0 ? Cell(kGround, 0, 0, 0) : Cell(kGround, 255, 255, 255); });
    const FreeCamera camera{32.5, 32.5, static_cast<float>(kGround) + kGroundClearance, 0.3f, -kMostPitch};
    const int width = 160;
    const int height = 120;
    const double focal = width / 2.0 / std::tan(FreeViewSettings{}.fieldOfView / 2.0);
    const double horizon = height * (0.5 + camera.pitch);
    // The grey between the squares' centres at (x, y), as a byte.
    const auto grey = [](double x, double y) {
        const double u = x - 0.5;
        const double v = y - 0.5;
        const double fu = u - std::floor(u);
        const double fv = v - std::floor(v);
        const auto white = [](double i, double j) { return std::fmod(std::fabs(i + j), 2.0) == 1.0 ? 255.0 : 0.0; };
        const double i = std::floor(u);
        const double j = std::floor(v);
        return (white(i, j) * (1 - fu) + white(i + 1, j) * fu) * (1 - fv) + (white(i, j + 1) * (1 - fu) + white(i + 1, j + 1) * fu) * fv;
    };
    for (const bool detail : {true, false}) {
        const FreeViewSettings settings = PlainSettings(100.0f, detail);
        ColumnFrame frame;
        ResizeColumnFrame(frame, width, height);
        RenderFreeView(maps, camera, settings, frame);
        double sum = 0.0;
        double most = 0.0;
        int fewestGreys = height;
        for (int column = 0; column < width; ++column) {
            const double across = (column + 0.5 - width / 2.0) / focal;
            const double rayX = std::sin(camera.heading) - std::cos(camera.heading) * across;
            const double rayY = std::cos(camera.heading) + std::sin(camera.heading) * across;
            std::vector<uint32_t> greys;
            for (int row = height / 2; row < height; ++row) {
                const double depth = kGroundClearance * kHeightUnitInCells * focal / (row - horizon);
                const double expected = grey(camera.x + rayX * depth, camera.y + rayY * depth);
                const uint32_t shown = PixelAt(frame, column, row) & kByte;
                const double difference = std::fabs(static_cast<double>(shown) - expected);
                sum += difference;
                most = std::max(most, difference);
                if (std::find(greys.begin(), greys.end(), shown) == greys.end()) {
                    greys.push_back(shown);
                }
            }
            fewestGreys = std::min(fewestGreys, static_cast<int>(greys.size()));
        }
        const std::string name = detail ? "with level of detail" : "without";
        EXPECT_GE(fewestGreys, 8) << name << ": the fewest greys down a column's lower half";
        EXPECT_LT(sum / (width * (height - height / 2)), 2.0) << name << ": the mean difference from the ground's greys";
        EXPECT_LT(most, 8.0) << name << ": the largest difference from the ground's greys";
    }
}

// Eight columns side by side (where the processor has AVX2) draw the very pictures four do: each
// edge rule and ground, with level of detail and haze, at a width neither divides.
TEST(FreeView, EightColumnsAtATimeDrawWhatFourDo)
{
    if (!WideColumnLanes()) {
        GTEST_SKIP() << "the processor steps four columns at a time only";
    }
    const FlyMaps maps = Hills(256);
    for (const bool wrap : {true, false}) {
        for (const bool smooth : {true, false}) {
            for (const CastCase& c : kCastCases) {
                FreeViewSettings settings;
                settings.distance = 1500.0f;
                settings.wrapEdges = wrap;
                settings.smoothGround = smooth;
                ColumnFrame frames[2];
                for (const bool wide : {true, false}) {
                    settings.wideLanes = wide;
                    ResizeColumnFrame(frames[wide ? 1 : 0], 203, 150);
                    RenderFreeView(maps, c.camera, settings, frames[wide ? 1 : 0]);
                }
                EXPECT_EQ(frames[0].pixels, frames[1].pixels)
                    << c.name << (wrap ? ", wrapped" : ", clamped") << (smooth ? ", smooth" : ", blocky");
            }
        }
    }
}

// The mean difference per channel between two frames over rows first..last counted from the top.
double MeanDifference(const ColumnFrame& a, const ColumnFrame& b, int firstRowFromTop, int lastRowFromTop)
{
    double sum = 0.0;
    int count = 0;
    for (int column = 0; column < a.width; ++column) {
        for (int row = firstRowFromTop; row <= lastRowFromTop; ++row) {
            const uint32_t p = PixelAt(a, column, row);
            const uint32_t q = PixelAt(b, column, row);
            for (int shift = 0; shift < 24; shift += 8) {
                sum += std::abs(static_cast<int>((p >> shift) & kByte) - static_cast<int>((q >> shift) & kByte));
                ++count;
            }
        }
    }
    return count == 0 ? 0.0 : sum / count;
}

// Far ground read one cell per ray changes colour from one frame to the next as the camera creeps
// forward (shimmer); read in longer strides from the coarser copies, it hardly changes. Flat
// ground of noisy colours, two frames a third of a cell apart, compared over the band of far
// ground just below the horizon (each row there is one depth, so only the colours can change).
TEST(FreeView, LevelOfDetailKeepsFarTerrainSteady)
{
    const FlyMaps maps = MapsOf(1024, [](int x, int y) {
        const auto noise = static_cast<uint32_t>((x * 73856093u) ^ (y * 19349663u));
        return Cell(60, noise & kByte, (noise >> 8) & kByte, (noise >> 16) & kByte);
    });
    const int width = 320;
    const int height = 200;
    FreeCamera camera{100.0, 100.0, 180.0f, 0.7f, 0.0f};
    FreeCamera moved = camera;
    moved.x += 0.33 * std::sin(camera.heading);
    moved.y += 0.33 * std::cos(camera.heading);
    // The horizon is row 100; terrain farther than 256 cells (where the strides grow) lies within
    // about a dozen rows below it.
    const int farBandStart = height / 2 + 1;
    const int farBandEnd = height / 2 + 10;
    double change[2] = {};
    for (const bool detail : {false, true}) {
        const FreeViewSettings settings = PlainSettings(2000.0f, detail);
        ColumnFrame before;
        ColumnFrame after;
        ResizeColumnFrame(before, width, height);
        ResizeColumnFrame(after, width, height);
        RenderFreeView(maps, camera, settings, before);
        RenderFreeView(maps, moved, settings, after);
        change[detail ? 1 : 0] = MeanDifference(before, after, farBandStart, farBandEnd);
    }
    EXPECT_LT(change[1] * 2.0, change[0]) << "per channel, one cell per ray: " << change[0]
                                          << ", with level of detail: " << change[1];
}

// Looking out past the right edge over flat ground: the left half of the maps is red, the right
// half blue. Wrapped, the far ground past the edge is the left half again (red); clamped, the edge
// column stretches on and melts into the maps' mean (half red, half blue) far past it.
TEST(FreeView, EdgesWrapOrClamp)
{
    constexpr int kSide = 128;
    const FlyMaps maps = MapsOf(kSide, [](int x, int) { return x < kSide / 2 ? Cell(10, 255, 0, 0) : Cell(10, 0, 0, 255); });
    struct EdgeCase {
        bool wrap;
        uint32_t farColor;
    };
    const EdgeCase cases[] = {{true, 0xFF0000FFu}, {false, 0xFF7F007Fu}};
    for (const EdgeCase& c : cases) {
        FreeViewSettings settings = PlainSettings(400.0f, false);
        settings.wrapEdges = c.wrap;
        // Near the right edge, looking along +x (heading a quarter turn), low over the ground.
        const FreeCamera camera{120.0, 64.0, 40.0f, 1.5708f, 0.0f};
        ColumnFrame frame;
        ResizeColumnFrame(frame, 64, 64);
        RenderFreeView(maps, camera, settings, frame);
        // Just below the horizon (row 32) lies ground far past the edge.
        EXPECT_EQ(PixelAt(frame, 32, 33), c.farColor) << (c.wrap ? "wrapped" : "clamped");
        // Right under the camera, the ground is the blue half either way.
        EXPECT_EQ(PixelAt(frame, 32, 63), 0xFFFF0000u) << (c.wrap ? "wrapped" : "clamped");
    }
}

// Cameras no flight reaches, at two window sizes, with either edge: the view fills exactly its
// frame (the sanitizer build sees any write or read outside it or the maps), the camera is kept
// above the ground without reading outside the maps, and a camera far above the ground sees sky.
TEST(FreeView, AnyCameraDrawsWithinTheFrameAndTheMaps)
{
    const FlyMaps maps = Hills(128);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ExtremeCase {
        const char* name;
        FreeCamera camera;
        bool allSky;
    };
    const ExtremeCase cases[] = {
        {"altitude 1e8", {256.0, 256.0, 1e8f, 0.5f, 0.0f}, true},
        {"altitude 1e30", {256.0, 256.0, 1e30f, 0.5f, 0.0f}, true},
        {"altitude -1e30", {256.0, 256.0, -1e30f, 0.5f, 0.0f}, false},
        {"altitude the largest float", {256.0, 256.0, std::numeric_limits<float>::max(), 0.5f, 0.0f}, true},
        {"altitude inf", {256.0, 256.0, inf, 0.5f, 0.0f}, true},
        {"heading 1e39 (inf)", {256.0, 256.0, 120.0f, inf, 0.0f}, false},
        {"heading NaN", {256.0, 256.0, 120.0f, nan, 0.0f}, false},
        {"x 1e20", {1e20, 256.0, 120.0f, 0.5f, 0.0f}, false},
        {"x -1e20, y 1e300", {-1e20, 1e300, 120.0f, 2.0f, 0.0f}, false},
        {"x inf, y NaN", {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 120.0f, 0.5f, 0.0f}, false},
        {"pitch 1e30", {256.0, 256.0, 120.0f, 0.5f, 1e30f}, false},
        {"pitch -1e30", {256.0, 256.0, 120.0f, 0.5f, -1e30f}, false},
        {"pitch NaN, altitude -inf", {256.0, 256.0, -inf, 0.5f, nan}, false},
    };
    const int sizes[][2] = {{640, 480}, {1920, 1080}, {101, 67}};
    for (const bool wrap : {true, false}) {
        for (const auto& size : sizes) {
            ColumnFrame frame;
            ResizeColumnFrame(frame, size[0], size[1]);
            for (const ExtremeCase& c : cases) {
                FreeViewSettings settings;
                settings.wrapEdges = wrap;
                settings.threads = 2;
                frame.pixels.assign(frame.pixels.size(), 0u);
                RenderFreeView(maps, c.camera, settings, frame);
                ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
                int unfilled = 0;
                int sky = 0;
                for (const uint32_t pixel : frame.pixels) {
                    unfilled += pixel == 0u ? 1 : 0;
                    sky += pixel == settings.sky ? 1 : 0;
                }
                const std::string name = std::string(c.name) + (wrap ? ", wrapped, " : ", clamped, ") +
                                         std::to_string(size[0]) + "x" + std::to_string(size[1]);
                EXPECT_EQ(unfilled, 0) << name;
                if (c.allSky) {
                    EXPECT_EQ(sky, size[0] * size[1]) << name;
                }
                FreeCamera lifted = c.camera;
                KeepAboveGround(lifted, maps, settings);
                const float ground = GroundHeight(maps, c.camera.x, c.camera.y, settings);
                EXPECT_TRUE(ground >= 0.0f && ground <= 255.0f) << name;
            }
        }
    }
}

// A spike of height 250 in flat ground at 20: whatever the controls ask, the camera never ends a
// move below the ground under it plus the clearance, also with the edges wrapped past.
TEST(FreeCamera, NeverBelowTheGroundPlusTheClearance)
{
    const int side = 64;
    const FlyMaps maps = MapsOf(side, [](int x, int y) { return Cell(x == 32 && y == 32 ? 250 : 20, 90, 90, 90); });
    struct MoveCase {
        const char* name;
        FreeCamera start;
        FlightControls controls;
        float speed;
        float seconds;
    };
    const MoveCase cases[] = {
        {"sinking onto flat ground", {10.5, 10.5, 40.0f, 0.0f, 0.0f}, {0, 0, 0, -1.0f, 0, 0}, 50.0f, 10.0f},
        {"flying into the spike", {32.5, 28.5, 30.0f, 0.0f, 0.0f}, {1.0f, 0, 0, 0, 0, 0}, 4.0f, 1.0f},
        {"sinking onto the spike", {32.5, 32.5, 300.0f, 0.0f, 0.0f}, {0, 0, 0, -1.0f, 0, 0}, 50.0f, 30.0f},
        {"sideways past the edge", {1.5, 5.5, 10.0f, 0.0f, 0.0f}, {0, -1.0f, 0, -1.0f, 0, 0}, 3.0f, 1.0f},
    };
    const FreeViewSettings settings;
    for (const MoveCase& c : cases) {
        FreeCamera camera = c.start;
        for (int frame = 0; frame < 10; ++frame) {
            MoveCamera(camera, c.controls, c.speed, c.seconds / 10.0f, maps, settings);
            EXPECT_GE(camera.altitude, GroundHeight(maps, camera.x, camera.y, settings) + kGroundClearance)
                << c.name << ", frame " << frame;
        }
    }
    // Right over the spike, the clearance is over the spike's top.
    FreeCamera over{32.5, 32.5, 0.0f, 0.0f, 0.0f};
    KeepAboveGround(over, maps, settings);
    EXPECT_EQ(over.altitude, 250.0f + kGroundClearance);
}

// The first row from the top that shows terrain in a column (the frame's height when none does).
int SilhouetteRow(const ColumnFrame& frame, int column, uint32_t sky)
{
    for (int row = 0; row < frame.height; ++row) {
        if (PixelAt(frame, column, row) != sky) {
            return row;
        }
    }
    return frame.height;
}

// A gentle ramp of 16-bit heights rising 8 height units a cell across the view (toward smaller x,
// screen right when looking along y), seen from just above it: the far ridge's outline climbs steadily across the columns on smooth ground, a row or
// two a column, never standing still for long; blocky ground draws it as stairs, a flat tread a
// cell wide and then a riser of several rows.
TEST(FreeView, SmoothGroundDrawsASlopeWithoutStairs)
{
    constexpr int kSide = 256;
    std::vector<uint16_t> heights;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            heights.push_back(static_cast<uint16_t>(80 * (kSide - 1 - x)));
        }
    }
    FlyMaps maps;
    MakeFlyMapsOfPlanes(kSide, kSide, heights, std::vector<uint32_t>(heights.size(), 0x00406080u), Relief::kProportions,
                        0.1f, "ramp", maps);
    const FreeCamera camera{100.5, 20.5, 8.0f * 154.5f + 10.0f, 0.0f, 0.0f};
    for (const bool smooth : {true, false}) {
        FreeViewSettings settings = PlainSettings(100.0f, false);
        settings.wrapEdges = false;
        settings.smoothGround = smooth;
        ColumnFrame frame;
        ResizeColumnFrame(frame, 1280, 720);
        RenderFreeView(maps, camera, settings, frame);
        int longestTread = 0;
        int tread = 0;
        int tallestRiser = 0;
        bool climbs = true;
        for (int column = 640; column < 700; ++column) {
            const int here = SilhouetteRow(frame, column, settings.sky);
            const int next = SilhouetteRow(frame, column + 1, settings.sky);
            climbs = climbs && next <= here;
            tread = next == here ? tread + 1 : 0;
            longestTread = std::max(longestTread, tread);
            tallestRiser = std::max(tallestRiser, here - next);
        }
        const std::string name = smooth ? "smooth" : "blocky";
        EXPECT_TRUE(climbs) << name;
        if (smooth) {
            EXPECT_LE(longestTread, 1) << name;
            EXPECT_LE(tallestRiser, 3) << name;
        } else {
            EXPECT_GE(longestTread, 2) << name;
            EXPECT_GE(tallestRiser, 6) << name;
        }
    }
}

// Wrapped, the ground between the last column's cell and the first is read between the two, as
// between any neighbours (the maps repeat); clamped, the last cell's height holds to the edge.
TEST(FreeView, TheWrappedSeamIsReadBetweenTheLastCellAndTheFirst)
{
    constexpr int kSide = 128;
    const FlyMaps maps = MapsOf(kSide, [](int x, int) { return Cell(static_cast<uint32_t>(2 * x), 90, 90, 90); });
    struct SeamCase {
        double x;
        bool wrap;
        float ground;
    };
    const SeamCase cases[] = {
        {127.75, true, 254.0f * 0.75f},  // a quarter of the way from the last cell's centre to the first's
        {0.25, true, 254.0f * 0.25f},    // three quarters of the way
        {127.75, false, 254.0f},
        {0.25, false, 0.0f},
        {64.0, true, 127.0f},            // between the centres of cells 63 and 64
    };
    for (const SeamCase& c : cases) {
        FreeViewSettings settings;
        settings.wrapEdges = c.wrap;
        EXPECT_NEAR(GroundHeight(maps, c.x, 40.5, settings), c.ground, 0.01f) << c.x << (c.wrap ? " wrapped" : " clamped");
    }
}

// Past a clamped edge whose cells alternate black and white, the ground melts into the maps' mean
// grey instead of stretching the stripes on to the horizon: far past the edge neighbouring columns
// hardly differ, while the stripes still show on the maps themselves.
TEST(FreeView, ClampedEdgesDrawNoStreaks)
{
    constexpr int kSide = 128;
    const FlyMaps maps = MapsOf(kSide, [](int x, int) { return x % 2 == 0 ? Cell(10, 0, 0, 0) : Cell(10, 255, 255, 255); });
    FreeViewSettings settings = PlainSettings(1000.0f, false);
    settings.wrapEdges = false;
    // Looking along y toward the far edge (y = 128), some hundred cells ahead, low over the ground.
    const FreeCamera camera{64.0, 20.0, 30.0f, 0.0f, 0.0f};
    ColumnFrame frame;
    ResizeColumnFrame(frame, 256, 160);
    RenderFreeView(maps, camera, settings, frame);
    const auto stripes = [&frame](int row) {
        double sum = 0.0;
        for (int column = 0; column + 1 < frame.width; ++column) {
            sum += std::abs(static_cast<int>(PixelAt(frame, column, row) & kByte) -
                            static_cast<int>(PixelAt(frame, column + 1, row) & kByte));
        }
        return sum / (frame.width - 1);
    };
    // The horizon is row 80: row 81 is ground some 300 cells past the edge, row 82 some 100; row 88
    // is ground on the maps some 50 cells ahead, where a cell spans a few columns.
    EXPECT_LT(stripes(81), 4.0) << "far past the edge";
    EXPECT_LT(stripes(82), 8.0) << "past the edge";
    EXPECT_GT(stripes(88), 40.0) << "on the maps";
}

} // namespace
