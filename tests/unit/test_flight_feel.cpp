// How flying flyscape feels: the turn keys turn at one rate whatever the speed, the autopilot moves
// on in every frame drawn, haze comes from the visibility alone (the draw distance only fades its
// own end), the status line gives the heading as the flight files do, and maps are read off the
// frame loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "flyscape/camera.h"
#include "flyscape/controls.h"
#include "flyscape/flyscape.h"
#include "flyscape/loading.h"
#include "flyscape/overlay.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Flat maps of side x side cells of one height and colour (0x00BBGGRR).
FlyMaps FlatMaps(int side, uint32_t height, uint32_t color)
{
    FlyMaps maps;
    MakeFlyMaps(side, side, std::vector<uint32_t>(static_cast<std::size_t>(side) * static_cast<std::size_t>(side),
                                                  color | (height << 24)),
                "flat", maps);
    return maps;
}

// The frame's pixel at column c and row r counted from the top.
uint32_t PixelAt(const ColumnFrame& frame, int c, int rowFromTop)
{
    return frame.pixels[static_cast<std::size_t>(c) * static_cast<std::size_t>(frame.height) +
                        static_cast<std::size_t>(frame.height - 1 - rowFromTop)];
}

// The largest difference of the three colour channels of two pixel words.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)));
    }
    return most;
}

// The distance between two cameras on the ground plane, in cells.
double Moved(const FreeCamera& a, const FreeCamera& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A held turn key turns the camera by the same angle at the slowest, the starting and the fastest
// speed: kTurnRate per second, whatever the speed.
TEST(FlightFeel, TheTurnKeysTurnAtOneRateWhateverTheSpeed)
{
    const FlyMaps maps = FlatMaps(256, 20, 0x808080u);
    FlightControls turnRight;
    turnRight.turn = 1.0f;
    const float seconds = 0.25f;
    for (const float speed : {2.0f, 40.0f, 2000.0f}) {
        FreeCamera camera{100.0, 100.0, 80.0f, 3.0f, 0.0f};
        MoveCamera(camera, turnRight, speed, seconds, maps, FreeViewSettings{});
        // Turning right is toward smaller headings.
        EXPECT_NEAR(3.0f - camera.heading, kTurnRate * seconds, 1e-5f) << "speed " << speed;
    }
}

// At 90 frames a second the autopilot's camera moves on in every frame, by about the same way each
// frame (the path's own speed changes slowly), and after a second it stands exactly where 30 of the
// path's frames put it.
TEST(FlightFeel, TheAutopilotMovesOnInEveryFrameDrawn)
{
    FlyscapeState fly;
    fly.maps = FlatMaps(512, 40, 0x808080u);
    fly.hand.autopilot = true;
    const float frameSeconds = 1.0f / 90.0f;
    std::vector<FreeCamera> cameras;
    for (int frame = 0; frame < 90; ++frame) {
        ApplyFrame(fly, AutopilotFrame(fly, Controls{}, frameSeconds));
        cameras.push_back(fly.camera);
    }
    for (std::size_t i = 2; i < cameras.size(); ++i) {
        const double step = Moved(cameras[i], cameras[i - 1]);
        const double before = Moved(cameras[i - 1], cameras[i - 2]);
        ASSERT_GT(step, 0.1) << "frame " << i;
        EXPECT_LT(std::max(step, before) / std::min(step, before), 1.2) << "frame " << i;
    }
    Flight thirty;
    for (int i = 0; i < 30; ++i) {
        AdvanceFlight(thirty);
    }
    const FreeCamera onPath = CameraOnPath(thirty, fly.maps, kAutopilotHeight, fly.settings);
    EXPECT_NEAR(Moved(cameras.back(), onPath), 0.0, 1e-3);
    EXPECT_NEAR(cameras.back().heading, onPath.heading, 1e-3f);
}

// The air's haze at a depth is the same at every draw distance, as long as the depth lies before
// the distance's own fading; a nearer visibility is hazier; clear air adds none.
TEST(FlightFeel, HazeComesFromTheVisibilityNotTheDrawDistance)
{
    FreeViewSettings near;
    near.distance = 1200.0f;
    FreeViewSettings far = near;
    far.distance = kMostDrawDistance;
    for (const float depth : {100.0f, 400.0f, 900.0f}) {
        EXPECT_EQ(HazeShare(near, depth), HazeShare(far, depth)) << depth;
        EXPECT_GT(HazeShare(near, depth), 0.0f) << depth;
    }
    FreeViewSettings hazier = far;
    hazier.visibility = far.visibility / 2.0f;
    EXPECT_GT(HazeShare(hazier, 900.0f), HazeShare(far, 900.0f) + 0.2f);
    // At the visibility, 2 % of the contrast is left.
    EXPECT_NEAR(HazeShare(far, far.visibility), 0.98f, 0.001f);
    FreeViewSettings clear = far;
    clear.visibility = std::numeric_limits<float>::infinity();
    clear.hazeFrom = 1.0f;
    EXPECT_EQ(HazeShare(clear, 5000.0f), 0.0f);
    for (const float visibility : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        clear.visibility = visibility;
        EXPECT_EQ(HazeShare(clear, 5000.0f), 0.0f) << visibility;
    }
}

// Flat ground with a ridge some 6000 cells ahead, drawn at the greatest draw distance: the near ground
// is the same as at the start's distance, and the ridge on the horizon is all but the haze (in
// clear air it shows its own colour there).
TEST(FlightFeel, AtTheGreatestDistanceTheHorizonIsHazed)
{
    const uint32_t ground = 0x00205AC8u;
    const uint32_t rock = 0x00102040u;
    constexpr int kWidth = 64;
    constexpr int kLength = 8192;
    constexpr int kRidgeFrom = 5888; // whole cells of the coarser copies the far steps read
    constexpr int kRidgeTo = 6400;
    std::vector<uint32_t> cells;
    for (int y = 0; y < kLength; ++y) {
        const bool ridge = y >= kRidgeFrom && y < kRidgeTo;
        cells.insert(cells.end(), kWidth, ridge ? rock | (200u << 24) : ground | (20u << 24));
    }
    FlyMaps maps;
    MakeFlyMaps(kWidth, kLength, std::move(cells), "ridge", maps);
    // Looking along the ground toward the ridge; past the maps' sides their edge columns stretch on.
    const FreeCamera camera{32.0, 100.0, 60.0f, 0.0f, 0.0f};
    FreeViewSettings settings;
    settings.wrapEdges = false;
    // Blocky ground, so the ridge's first row shows the rock's own colour, not a mix with the
    // ground before it.
    settings.smoothGround = false;
    const auto render = [&](float distance, float visibility) {
        ColumnFrame frame;
        ResizeColumnFrame(frame, 320, 200);
        FreeViewSettings drawn = settings;
        drawn.distance = distance;
        drawn.visibility = visibility;
        RenderFreeView(maps, camera, drawn, frame);
        return frame;
    };
    const ColumnFrame near = render(1200.0f, settings.visibility);
    const ColumnFrame far = render(kMostDrawDistance, settings.visibility);
    const ColumnFrame clear = render(kMostDrawDistance, std::numeric_limits<float>::infinity());
    // Rows from the bottom to 20 below the horizon (row 100) show ground well within 960 cells.
    for (int row = 120; row < 200; ++row) {
        EXPECT_EQ(PixelAt(near, 160, row), PixelAt(far, 160, row)) << row;
    }
    // The first row the ridge reaches, on the horizon.
    EXPECT_LE(ChannelDistance(PixelAt(far, 160, 100), settings.haze), 4);
    EXPECT_EQ(PixelAt(clear, 160, 100), rock | 0xFF000000u);
}

// The status line's heading is the number a flight file records for the same camera.
TEST(FlightFeel, TheStatusLineGivesTheHeadingAsTheFlightFileDoes)
{
    for (const float heading : {0.0f, 0.5f, 3.30159f, 6.2f}) {
        FlyscapeState fly;
        fly.classicView = false; // the free camera's status line
        fly.camera.heading = heading;
        PathFrame frame;
        frame.camera = fly.camera;
        const std::string line = PathLine(frame);
        // The fourth field of the line.
        std::size_t at = 0;
        for (int field = 0; field < 3; ++field) {
            at = line.find(' ', at) + 1;
        }
        const double recorded = std::stod(line.substr(at, line.find(' ', at) - at));
        const std::string status = StatusText(fly);
        const std::size_t shown = status.find("heading ");
        ASSERT_NE(shown, std::string::npos) << status;
        EXPECT_NEAR(std::stod(status.substr(shown + 8)), recorded, 0.0005) << status;
    }
}

// The job handed out once its thread is through, with the maps read or why not.
std::shared_ptr<LoadJob> Finished(MapsLoad& load)
{
    for (int look = 0; look < 2000; ++look) {
        if (auto job = FinishedLoad(load)) {
            return job;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

// A load runs off the caller's thread: it is under way until it is handed out once, then the maps
// it read are there, or the file and why it could not be read.
TEST(FlightFeel, MapsAreReadOffTheFrameLoopAndHandedOutOnce)
{
    TempDir folder;
    const std::vector<uint32_t> pixels(64 * 64, 0x00102030u);
    ASSERT_TRUE(WriteFileBytes(folder.File("height.bmp"), BuildBmp24(64, 64, pixels)));
    ASSERT_TRUE(WriteFileBytes(folder.File("color.bmp"), BuildBmp24(64, 64, pixels)));
    ASSERT_TRUE(WriteFileBytes(folder.File("broken.bmp"), {'B', 'M', 1, 2, 3}));
    MapsLoad load;
    StartLoad(load, LoadPurpose::kReload, folder.File("height.bmp"), folder.File("color.bmp"), 64, 64);
    EXPECT_TRUE(LoadUnderWay(load));
    std::shared_ptr<LoadJob> job = Finished(load);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(LoadUnderWay(load));
    EXPECT_EQ(FinishedLoad(load), nullptr);
    EXPECT_TRUE(job->read) << job->error;
    ASSERT_FALSE(job->maps.levels.empty());
    EXPECT_EQ(job->maps.levels.front().width, 64);
    EXPECT_EQ(job->maps.levels.front().heights.front(), 0x30u * kStepsPerByteLevel);
    StartLoad(load, LoadPurpose::kDrop, folder.File("broken.bmp"), folder.File("color.bmp"), 0, 0);
    job = Finished(load);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->read);
    EXPECT_TRUE(job->maps.levels.empty());
    EXPECT_NE(job->error.find("broken.bmp: not a readable Windows bitmap"), std::string::npos) << job->error;
}

} // namespace
