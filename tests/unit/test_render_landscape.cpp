// Tests of the landscape ray-caster: one frame is plotted into the recording stand-in over small
// hand-built maps, and the colours, columns and rows it issued are checked against hand-derived
// figures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "paintscape/render_landscape.h"
#include "terrain/terrain.h"
#include "tests/fakes/map_scenes.h"
#include "tests/fakes/recording_draw.h"

namespace {

// The plotted x of column index 0 (204.8), the one whose ray runs exactly along the view angle.
constexpr int32_t kCentreColumnX = 205;
// The horizon paintscape always passes.
constexpr float kHorizon = 30.0f;

// One frame drawn into a fresh record.
const DrawRecord& Draw(const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon)
{
    ClearDrawRecord();
    PointSink sink = RecordingPoints();
    RenderLandscape(sink, maps, cameraX, cameraY, viewAngle, horizon);
    return RecordedDraws();
}

// The centre ray's cells from step 54 on lie on no other column's ray: a cell marked there shows
// in the centre column alone.

// Flat maps, camera at the centre. Rows are plotted rows, 30 below the occlusion rows.
struct FlatCase {
    const char* name;
    float height;
    float horizon;
    int colorsPerColumn;  // samples that pass the occlusion test, drawn or not
    int visibleColumns;   // columns with at least one point
    int32_t firstPlotY;   // every column's first point: the first drawn step's rounded top + 30
    int32_t firstRow;     // rows covered by every visible column ...
    int32_t lastRow;
    std::vector<int32_t> missingRows; // ... except these
    std::size_t pointsPerColumn;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FlatCase& flat, std::ostream* out)
{
    *out << flat.name;
}


const FlatCase kFlatCases[] = {
    // First drawn at step 44 (477.27); 187.5 and 437.5 skip rows, 262.5 (step 80) shares one.
    {"ground0", 0.0f, kHorizon, 156, 256, 507, 136, 509, {217, 467}, 373},
    // 8887.5 / j: first drawn at step 19 (467.76); 355.5 and 197.5 skip rows, 118.5 and 112.5
    // share them.
    {"ground255", 255.0f, kHorizon, 181, 256, 498, 75, 509, {227, 385}, 435},
    // Numerator 0: every top is 0, the first sets the colour but fails the guard and hides the rest.
    {"ground0_horizon240", 0.0f, 240.0f, 1, 0, 0, 0, -1, {}, 0},
};

class LandscapeFlatMap : public ::testing::TestWithParam<FlatCase> {};

TEST_P(LandscapeFlatMap, EveryColumnCoversTheHandDerivedRows)
{
    const FlatCase& flat = GetParam();
    const TerrainMaps maps = FlatMaps(flat.height, kBlack);
    const DrawRecord& record = Draw(maps, 0.0f, 0.0f, 0.0f, flat.horizon);

    EXPECT_EQ(record.colors.size(), static_cast<std::size_t>(256 * flat.colorsPerColumn));
    const auto columns = PlotsByColumn();
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(flat.visibleColumns));
    const std::set<int32_t> expectedRows = RowRange(flat.firstRow, flat.lastRow, flat.missingRows);
    for (const auto& [x, plots] : columns) {
        SCOPED_TRACE(x);
        EXPECT_EQ(plots.front().y, flat.firstPlotY);
        EXPECT_EQ(plots.size(), flat.pointsPerColumn);
        EXPECT_EQ(RowSet(plots), expectedRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LandscapeFlatMap, ::testing::ValuesIn(kFlatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderLandscape, ColumnsLandRightToLeftOnRoundedX)
{
    const TerrainMaps maps = FlatMaps(0.0f, kBlack);
    const DrawRecord& record = Draw(maps, 0.0f, 0.0f, 0.0f, kHorizon);
    std::vector<int32_t> xs; // in drawing order
    for (const RecordedPlot& plot : record.plots) {
        if (xs.empty() || xs.back() != plot.x) {
            xs.push_back(plot.x);
        }
    }
    ASSERT_EQ(xs.size(), 256u);
    // 409.6, 408.0, 406.4, 404.8, 403.2, 401.6 ... 204.8 (column 0) ... 6.4, 4.8, 3.2, 1.6
    const std::vector<int32_t> firstSix{410, 408, 406, 405, 403, 402};
    const std::vector<int32_t> lastFour{6, 5, 3, 2};
    EXPECT_EQ(std::vector<int32_t>(xs.begin(), xs.begin() + 6), firstSix);
    EXPECT_EQ(xs[128], 205);
    EXPECT_EQ(std::vector<int32_t>(xs.end() - 4, xs.end()), lastFour);
    EXPECT_EQ(std::set<int32_t>(xs.begin(), xs.end()).size(), 256u);
}

struct ColorCase {
    Rgb mapColor;
    RecordedColor expected;
};

const ColorCase kColorCases[] = {
    {{255.0f, 128.0f, 0.0f}, {1.0f, 0.5019608f, 0.0f, 1.0f}},
    // No distance brightening here: a channel just below 0.9 stays where it is.
    {{229.0f, 230.0f, 51.0f}, {0.8980392f, 0.9019608f, 0.2f, 1.0f}},
};

TEST(RenderLandscape, ColoursAreTheMapChannelsOver255)
{
    for (const ColorCase& color : kColorCases) {
        SCOPED_TRACE(color.mapColor[1]);
        const TerrainMaps maps = FlatMaps(0.0f, color.mapColor);
        const DrawRecord& record = Draw(maps, 0.0f, 0.0f, 0.0f, kHorizon);
        ASSERT_FALSE(record.colors.empty());
        for (const RecordedColor& got : {record.colors.front(), record.colors.back()}) {
            EXPECT_NEAR(got.red, color.expected.red, 1e-6f);
            EXPECT_NEAR(got.green, color.expected.green, 1e-6f);
            EXPECT_NEAR(got.blue, color.expected.blue, 1e-6f);
            EXPECT_EQ(got.alpha, 1.0f);
        }
    }
}

TEST(RenderLandscape, ATopLevelWithTheOcclusionRowIsHidden)
{
    TerrainMaps maps = FlatMaps(0.0f, kBlack);
    SetCentreRayCell(maps, 96, 240.0f, kRed);    // (21000 - 11400) / 96 = 100
    SetCentreRayCell(maps, 134, 160.0f, kGreen); // (21000 - 7600) / 134 = 100: not above, hidden
    const DrawRecord& record = Draw(maps, kRayCameraX, kRayCameraY, 0.0f, kHorizon);

    EXPECT_EQ(CountColors(record, 0), 1);
    EXPECT_EQ(CountColors(record, 1), 0);
    const auto column = PlotsByColumn().at(kCentreColumnX);
    // Steps 44..95 cover occlusion rows 221..479 (437 skipped, 262 twice); the red sample
    // 100..220; the ground behind never comes above 105.5.
    EXPECT_EQ(CountPlots(column, 0), 121);
    EXPECT_EQ(column.size(), 380u);
    EXPECT_EQ(RowSet(column), RowRange(130, 509, {467}));
}

TEST(RenderLandscape, CrossedSpanBoundsPlotNothingButStillMoveTheOcclusionRow)
{
    TerrainMaps maps = FlatMaps(0.0f, kBlack);
    SetCentreRayCell(maps, 120, 192.0f, kRed);   // exactly 99.0
    SetCentreRayCell(maps, 121, 191.0f, kGreen); // 98.57: rows 99 to 98, nothing
    SetCentreRayCell(maps, 122, 188.0f, kBlue);  // 98.93: behind 98.57, hidden
    const DrawRecord& record = Draw(maps, kRayCameraX, kRayCameraY, 0.0f, kHorizon);

    EXPECT_EQ(CountColors(record, 0), 1);
    EXPECT_EQ(CountColors(record, 1), 1);
    EXPECT_EQ(CountColors(record, 2), 0);
    const auto column = PlotsByColumn().at(kCentreColumnX);
    EXPECT_EQ(CountPlots(column, 0), 77); // occlusion rows 99..175
    EXPECT_EQ(CountPlots(column, 1), 0);
    // Occlusion rows 99..479 without 187 and 437, with 262 twice.
    EXPECT_EQ(column.size(), 380u);
    EXPECT_EQ(RowSet(column), RowRange(129, 509, {217, 467}));
}

TEST(RenderLandscape, RaysThatLeaveTheSquareDrawNothingFromTheOppositeEdge)
{
    // Height 255 first shows at step 19; looking along +x from x = 240 the centre ray leaves at
    // step 16, the outermost rays (0.37 units of x per step) only after step 40.
    TerrainMaps maps = FlatMaps(255.0f, kRed);
    for (int x = 0; x < 128; ++x) {
        for (int y = 0; y < kMapCells; ++y) {
            SetCell(maps, x, y, 255.0f, kGreen);
        }
    }
    const DrawRecord& record = Draw(maps, 240.0f, 0.5f, kLookAlongX, kHorizon);
    EXPECT_GT(CountColors(record, 0), 0);
    EXPECT_EQ(CountColors(record, 1), 0);
    EXPECT_GT(CountPlots(record.plots, 0), 0);
    EXPECT_EQ(PlotsByColumn().count(kCentreColumnX), 0u);
}

TEST(RenderLandscape, ACameraOutsideTheSquareDrawsOnlyTheStepsInside)
{
    // From x = -290 the centre ray enters at step 35 (x = -255): 8887.5 / 35 = 253.93 fills
    // occlusion rows 254..479 at once, so the tie at step 25 never happens and row 355 is drawn.
    const TerrainMaps maps = FlatMaps(255.0f, kBlack);
    Draw(maps, -290.0f, 0.5f, kLookAlongX, kHorizon);
    const auto column = PlotsByColumn().at(kCentreColumnX);
    EXPECT_EQ(column.front().y, 284);
    EXPECT_EQ(column.size(), 436u);
    EXPECT_EQ(RowSet(column), RowRange(75, 509, {227}));
}

} // namespace
