// Tests of the voxel column renderer: one frame is drawn into the recording stand-in over small
// hand-built maps, and the colours, columns and rows it issued are checked against hand-derived
// figures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "terrain/terrain.h"
#include "tests/fakes/map_scenes.h"
#include "tests/fakes/recording_draw.h"
#include "voxelscape/render_voxels.h"

namespace {

// The screen x of column index 0, the one whose ray runs exactly along the view angle.
constexpr int32_t kCentreColumnX = 320;

// One frame drawn into a fresh record.
const DrawRecord& Draw(const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon)
{
    ClearDrawRecord();
    PointSink sink = RecordingPoints();
    RenderVoxels(sink, maps, cameraX, cameraY, viewAngle, horizon);
    return RecordedDraws();
}

// The centre ray's cells from step 71 on lie on no other column's ray: a cell marked there shows
// in the centre column alone.

// Flat maps, camera at the centre. On black ground the blue channel of a colour is step / 500,
// so the first colour of a column shows its first drawn step.
struct FlatCase {
    const char* name;
    float height;
    float horizon;
    float firstBlue;      // blue of every column's first colour: first drawn step / 500
    int colorsPerColumn;  // samples that pass the occlusion test, drawn or not
    int visibleColumns;   // columns with at least one point
    int32_t firstRow;     // window rows covered by every visible column ...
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
    // Step 50 projects to exactly 480.0 and stays hidden; occlusion rows 121..479 without 187
    // (187.5 at step 128 rounds to 188).
    {"ground0_horizon0", 0.0f, 0.0f, 0.102f, 149, 255, 113, 449, {175}, 358},
    // Occlusion rows 77..479 without 87 and 137; 192.5 at step 80 makes two spans share row 192.
    {"ground0_horizon86", 0.0f, 86.0f, 0.066f, 167, 255, 72, 449, {}, 402},
    // 24100 / j has no half ties for j <= 199: occlusion rows 121..479, each once.
    {"ground0_horizonMinus1", 0.0f, -1.0f, 0.102f, 149, 255, 113, 449, {}, 359},
    // Occlusion rows 69..479 without 287 (step 48), row 172 shared (step 80).
    {"ground255_horizon0", 255.0f, 0.0f, 0.058f, 171, 255, 65, 449, {269}, 411},
    // The first sample projects to -282.5, draws nothing and hides everything behind it.
    {"ground255_horizon86", 255.0f, 86.0f, 0.002f, 1, 0, 0, -1, {}, 0},
};

class VoxelFlatMap : public ::testing::TestWithParam<FlatCase> {};

TEST_P(VoxelFlatMap, EveryColumnCoversTheHandDerivedRows)
{
    const FlatCase& flat = GetParam();
    const TerrainMaps maps = FlatMaps(flat.height, kBlack);
    const DrawRecord& record = Draw(maps, 0.0f, 0.0f, 0.0f, flat.horizon);

    ASSERT_EQ(record.colors.size(), static_cast<std::size_t>(256 * flat.colorsPerColumn));
    EXPECT_NEAR(record.colors.front().blue, flat.firstBlue, 1e-6f);
    const auto columns = PlotsByColumn();
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(flat.visibleColumns));
    const std::set<int32_t> expectedRows = RowRange(flat.firstRow, flat.lastRow, flat.missingRows);
    for (const auto& [x, plots] : columns) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(plots.front().color.blue, flat.firstBlue, 1e-6f);
        EXPECT_EQ(plots.size(), flat.pointsPerColumn);
        EXPECT_EQ(RowSet(plots), expectedRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VoxelFlatMap, ::testing::ValuesIn(kFlatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderVoxels, ColumnsLandOnTiesToEvenXAndTheRightmostIsNeverDrawn)
{
    const TerrainMaps maps = FlatMaps(0.0f, kBlack);
    Draw(maps, 0.0f, 0.0f, 0.0f, 0.0f);
    std::vector<int32_t> xs;
    for (const auto& [x, plots] : PlotsByColumn()) {
        xs.insert(xs.begin(), x); // right to left, as the column index grows
    }
    ASSERT_EQ(xs.size(), 255u);
    const std::vector<int32_t> firstEight{638, 635, 632, 630, 628, 625, 622, 620};
    const std::vector<int32_t> lastFour{10, 8, 5, 2};
    EXPECT_EQ(std::vector<int32_t>(xs.begin(), xs.begin() + 8), firstEight);
    EXPECT_EQ(std::vector<int32_t>(xs.end() - 4, xs.end()), lastFour);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const int32_t gap = xs[i - 1] - xs[i];
        EXPECT_TRUE(gap == 2 || gap == 3) << "between x " << xs[i - 1] << " and " << xs[i];
    }
}

TEST(RenderVoxels, TheUndrawnColumnStillCastsItsRayAndSetsColours)
{
    const TerrainMaps maps = FlatMaps(0.0f, kBlack);
    const DrawRecord& record = Draw(maps, 0.0f, 0.0f, 0.0f, 0.0f);
    // Column -256 at x = 640 sets one colour for each of steps 51..199 before any point is drawn.
    ASSERT_FALSE(record.plots.empty());
    EXPECT_EQ(record.plots.front().colorIndex, 149);
    EXPECT_NEAR(record.colors[148].blue, 0.398f, 1e-6f);
    EXPECT_NEAR(record.colors[149].blue, 0.102f, 1e-6f);
}

// One channel value in all three channels on flat ground 0 at horizon 0: the first colour is step 51, the
// last colour of the frame is step 199.
struct BrightenCase {
    float mapValue;
    float atStep51;
    float atStep199;
};

const BrightenCase kBrightenCases[] = {
    {0.0f, 0.102f, 0.398f},
    {229.0f, 1.0000392f, 1.2960392f}, // 0.89804 < 0.9: brightened, and past 1.0 unclamped
    {230.0f, 0.9019608f, 0.9019608f}, // 0.90196: left alone
    {255.0f, 1.0f, 1.0f},
};

TEST(RenderVoxels, ChannelsBelowNinetyPercentBrightenWithDistance)
{
    for (const BrightenCase& brighten : kBrightenCases) {
        SCOPED_TRACE(brighten.mapValue);
        const float v = brighten.mapValue;
        const TerrainMaps maps = FlatMaps(0.0f, {v, v, v});
        const DrawRecord& record = Draw(maps, 0.0f, 0.0f, 0.0f, 0.0f);
        const RecordedColor first = record.colors.front();
        const RecordedColor last = record.colors.back();
        for (float channel : {first.red, first.green, first.blue}) {
            EXPECT_NEAR(channel, brighten.atStep51, 1e-6f);
        }
        for (float channel : {last.red, last.green, last.blue}) {
            EXPECT_NEAR(channel, brighten.atStep199, 1e-6f);
        }
        EXPECT_EQ(first.alpha, 1.0f);
    }
}

TEST(RenderVoxels, ASampleLevelWithTheOcclusionRowIsHidden)
{
    TerrainMaps maps = FlatMaps(0.0f, kBlack);
    SetCentreRayCell(maps, 100, 150.0f, kRed);  // (24000 - 6000) / 100 = 180
    SetCentreRayCell(maps, 120, 60.0f, kGreen); // (24000 - 2400) / 120 = 180: not above, hidden
    const DrawRecord& record = Draw(maps, kRayCameraX, kRayCameraY, 0.0f, 0.0f);

    EXPECT_EQ(CountColors(record, 0), 1);
    EXPECT_EQ(CountColors(record, 1), 0);
    const auto column = PlotsByColumn().at(kCentreColumnX);
    // Steps 51..99 cover occlusion rows 242..479, the red sample rows 180..241; the ground
    // shows again from step 134 (179.1) and reaches row 121 at step 199. The tie at step 128
    // (187.5) lies behind the red sample, so no row is skipped.
    EXPECT_EQ(CountPlots(column, 0), 62);
    EXPECT_EQ(column.size(), 359u);
    EXPECT_EQ(RowSet(column), RowRange(113, 449, {}));
}

TEST(RenderVoxels, CrossedSpanBoundsPlotNothingButStillMoveTheOcclusionRow)
{
    TerrainMaps maps = FlatMaps(0.0f, kBlack);
    SetCentreRayCell(maps, 160, 196.0f, kRed);   // exactly 101.0
    SetCentreRayCell(maps, 161, 194.0f, kGreen); // 100.87: rows 101 to 100, nothing
    SetCentreRayCell(maps, 162, 191.0f, kBlue);  // 100.99: behind 100.87, hidden
    const DrawRecord& record = Draw(maps, kRayCameraX, kRayCameraY, 0.0f, 0.0f);

    EXPECT_EQ(CountColors(record, 0), 1);
    EXPECT_EQ(CountColors(record, 1), 1);
    EXPECT_EQ(CountColors(record, 2), 0);
    const auto column = PlotsByColumn().at(kCentreColumnX);
    EXPECT_EQ(CountPlots(column, 0), 50); // occlusion rows 101..150
    EXPECT_EQ(CountPlots(column, 1), 0);
    EXPECT_EQ(column.size(), 378u); // occlusion rows 101..479 without 187
    EXPECT_EQ(RowSet(column), RowRange(95, 449, {175}));
}

// A one-cell red wall across the centre ray at step 100, horizon 86 (numerator 15400, height
// scale 61.5), flat ground 0 elsewhere.
struct WallCase {
    float wallHeight;
    int redPlots;
    std::size_t columnPoints;
    int32_t topRow;
};

const WallCase kWallCases[] = {
    // -0.365: above the top edge, nothing drawn, and the ground behind stays hidden;
    // steps 33..99 cover occlusion rows 156..479 with row 192 twice.
    {251.0f, 0, 325, 146},
    // 0.25: drawn from occlusion row 0 to 155.
    {250.0f, 156, 481, 0},
};

TEST(RenderVoxels, ASampleAboveTheTopEdgeDrawsNothingButHidesWhatLiesBehind)
{
    for (const WallCase& wall : kWallCases) {
        SCOPED_TRACE(wall.wallHeight);
        TerrainMaps maps = FlatMaps(0.0f, kBlack);
        SetCentreRayCell(maps, 100, wall.wallHeight, kRed);
        const DrawRecord& record = Draw(maps, kRayCameraX, kRayCameraY, 0.0f, 86.0f);
        EXPECT_EQ(CountColors(record, 0), 1);
        const auto column = PlotsByColumn().at(kCentreColumnX);
        EXPECT_EQ(CountPlots(column, 0), wall.redPlots);
        EXPECT_EQ(column.size(), wall.columnPoints);
        EXPECT_EQ(RowSet(column), RowRange(wall.topRow, 449, {}));
    }
}

TEST(RenderVoxels, OcclusionRowsEightAndNineShareWindowRowEight)
{
    // Height 250 at horizon 86 projects to 25 / j: step 3 spans occlusion rows 8..12, and no
    // other step reaches rows 8 or 9.
    const TerrainMaps maps = FlatMaps(250.0f, kBlack);
    Draw(maps, 0.0f, 0.0f, 0.0f, 86.0f);
    const auto columns = PlotsByColumn();
    ASSERT_EQ(columns.size(), 255u);
    for (const auto& [x, plots] : columns) {
        SCOPED_TRACE(x);
        std::vector<std::size_t> atRow8;
        for (std::size_t i = 0; i < plots.size(); ++i) {
            if (plots[i].y == 8) {
                atRow8.push_back(i);
            }
        }
        ASSERT_EQ(atRow8.size(), 2u);
        EXPECT_EQ(atRow8[1], atRow8[0] + 1);
    }
}

TEST(RenderVoxels, RaysThatLeaveTheSquareDrawNothingFromTheOppositeEdge)
{
    // Height 255 at horizon 0 first shows at step 29; looking along +x from x = 230 the centre
    // ray leaves at step 26, the outermost rays (0.62 units of x per step) at step 42.
    TerrainMaps maps = FlatMaps(255.0f, kRed);
    for (int x = 0; x < 128; ++x) {
        for (int y = 0; y < kMapCells; ++y) {
            SetCell(maps, x, y, 255.0f, kGreen);
        }
    }
    const DrawRecord& record = Draw(maps, 230.0f, 0.5f, kLookAlongX, 0.0f);
    EXPECT_GT(CountColors(record, 0), 0);
    EXPECT_EQ(CountColors(record, 1), 0);
    EXPECT_GT(CountPlots(record.plots, 0), 0);
    EXPECT_EQ(PlotsByColumn().count(kCentreColumnX), 0u);
}

TEST(RenderVoxels, ACameraOutsideTheSquareDrawsOnlyTheStepsInside)
{
    // From x = -300 the centre ray enters at step 45 (x = -255): 13800 / 45 = 306.67 fills
    // occlusion rows 307..479 at once, then rows 69..306 follow as on the map.
    const TerrainMaps maps = FlatMaps(255.0f, kBlack);
    Draw(maps, -300.0f, 0.5f, kLookAlongX, 0.0f);
    const auto column = PlotsByColumn().at(kCentreColumnX);
    EXPECT_NEAR(column.front().color.blue, 0.09f, 1e-6f);
    EXPECT_EQ(column.front().y, 288); // occlusion row 307
    EXPECT_EQ(column.size(), 411u);
    EXPECT_EQ(RowSet(column), RowRange(65, 449, {269}));
}

} // namespace
