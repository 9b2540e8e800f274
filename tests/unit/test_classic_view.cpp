// flyscape's classic view in its window: where the programs' picture is shown (letterboxed, its
// proportions kept), which picture row the mouse is over, and the status line's own fields there.
#include <gtest/gtest.h>

#include <string>

#include "flyscape/classic_view.h"
#include "flyscape/flyscape.h"
#include "flyscape/overlay.h"
#include "gorsk/gorsk.h"

namespace {

// Each case gives LetterboxArea a window and a picture size and compares all four fields of the
// area. EXPECT rather than ASSERT lets one run report every field and case that differs.
TEST(ClassicView, ThePictureIsLetterboxedWithItsOwnProportions)
{
    struct AreaCase {
        int windowWidth;
        int windowHeight;
        int pictureWidth;
        int pictureHeight;
        ViewArea area;
    };
    // The tighter side sets the scale and the spare pixels are halved, rounding down. For 500 x
    // 500 the width limits: 500 * 480 / 640 = 375 rows, leaving 125 spare, so y is 62 and 63 rows
    // stay below. A window with no width gives an area of zeros, y included, rather than a bar of
    // half its height.
    const AreaCase cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},     // the programs' own window: all of it
        {1024, 640, 640, 480, {85, 0, 853, 640}},   // 16:10: bars at the sides (853.3 rounds down)
        {1280, 720, 640, 480, {160, 0, 960, 720}},
        {640, 1000, 640, 480, {0, 260, 640, 480}},  // taller: bars above and below
        {1024, 640, 800, 600, {85, 0, 853, 640}},   // paintscape's 4:3 too
        {1001, 600, 800, 600, {100, 0, 800, 600}},  // an odd spare pixel goes to the right
        {500, 500, 640, 480, {0, 62, 500, 375}},    // smaller than the picture: shrunk
        {0, 480, 640, 480, {0, 0, 0, 0}},           // no window yet
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight);
        const ViewArea area = LetterboxArea(c.windowWidth, c.windowHeight, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.height, c.area.height);
    }
}

TEST(ClassicView, TheMouseRowIsThePictureRowUnderIt)
{
    // These are the areas the letterbox test expects for windows of 640 x 480, 640 x 1000 and 1280
    // x 720, so the two tests must agree on them.
    const ViewArea whole = {0, 0, 640, 480};
    const ViewArea tall = {0, 260, 640, 480};
    const ViewArea large = {160, 0, 960, 720};
    struct RowCase {
        int windowRow;
        ViewArea area;
        int pictureRow;
    };
    // In the large area 720 window rows show 480 picture rows, 1.5 to one, and fractions are
    // dropped: 46 / 1.5 = 30.67 gives row 30, 47 / 1.5 = 31.33 gives row 31. The tall area covers
    // rows 260 to 739, so 259 and 740 fall on the bars.
    const RowCase cases[] = {
        {30, whole, 30},        {0, whole, 0},   {479, whole, 479}, {kNoMouseRow, whole, kNoMouseRow},
        {259, tall, kNoMouseRow}, {260, tall, 0}, {290, tall, 30},  {740, tall, kNoMouseRow},
        {45, large, 30},        {46, large, 30}, {47, large, 31},   {719, large, 479},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.windowRow << " over " << c.area.y << "+" << c.area.height);
        EXPECT_EQ(PictureRowOf(c.windowRow, c.area, 480), c.pictureRow);
    }
}

TEST(ClassicView, TheStatusLineShowsTheProgramsViewsOwnFields)
{
    // The free camera and the flight get different positions, so the text reveals which one it was
    // taken from.
    FlyscapeState fly;
    fly.heightPath = "maps/height.png";
    fly.colorPath = "maps/colour.png";
    fly.maps.name = "height.png";
    fly.camera.x = 1500.0;
    fly.camera.altitude = 222.0f;
    fly.classicView = true;
    fly.classicFrames = 135;
    fly.flight.heading = 135.0f;
    fly.flight.cameraX = -12.5f;
    fly.flight.cameraY = 40.25f;
    fly.horizon = 30.0f;
    const std::string voxel = StatusText(fly, 1024, 640);
    for (const char* field : {"voxelscape's view", "frame 135", "heading 135", "x -12.5", "y 40.2", "horizon 30",
                              "640 x 480 shown at 853 x 640", "grids of height.png and colour.png"}) {
        EXPECT_NE(voxel.find(field), std::string::npos) << field << " in: " << voxel;
    }
    // Not the free camera's.
    for (const char* field : {"altitude", "x 1500", "distance", "speed"}) {
        EXPECT_EQ(voxel.find(field), std::string::npos) << field << " in: " << voxel;
    }
    // The look alone changes the program named and the picture size, from 640 x 480 to 800 x 600.
    fly.look = Look::kWatercolour;
    const std::string painted = StatusText(fly, 800, 600);
    EXPECT_NE(painted.find("paintscape's view"), std::string::npos) << painted;
    EXPECT_NE(painted.find("800 x 600 shown at 800 x 600"), std::string::npos) << painted;
    // The flight and its frame count stay set, so only this flag can take them out of the text.
    fly.classicView = false;
    const std::string free = StatusText(fly, 1024, 640);
    for (const char* field : {"x 1500.0", "altitude 222", "distance", "height.png"}) {
        EXPECT_NE(free.find(field), std::string::npos) << field << " in: " << free;
    }
    EXPECT_EQ(free.find("frame 135"), std::string::npos) << free;
}

} // namespace
