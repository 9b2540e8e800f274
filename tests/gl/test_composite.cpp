// paintscape's capture and watercolour composite on real OpenGL: what lands in the window's
// lower-left 512 x 512 pixels is shown upright and unmirrored over the whole window, and the
// five additive layers brighten it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/gl/gl_support.h"

namespace {

using Rgb = std::array<int, 3>;

// Fills a rectangle of window pixels given from the top-left, in one colour.
void FillWindowRect(int left, int top, int width, int height, float r, float g, float b)
{
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex2i(left, top);
    glVertex2i(left + width, top);
    glVertex2i(left + width, top + height);
    glVertex2i(left, top + height);
    glEnd();
}

class Composite : public ::testing::Test {
protected:
    TempDir mapsFolder;

    void SetUp() override
    {
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        // An empty folder: the scene's maps are never drawn here.
        PaintscapeProgram().setUp(mapsFolder.path.c_str());
        ClearScreen();
    }
};

// The capture square is window columns 0..511 and rows 88..599 from the top. Each quarter gets
// a pure colour (channels 0 or 255 stay as they are under the additive layers): its quarter of
// the window shows the same colour, so the picture is neither turned nor mirrored.
TEST_F(Composite, CaptureLandsUprightOverTheWholeWindow)
{
    constexpr int kTop = kWindowHeight - 512;
    FillWindowRect(0, kTop, 256, 256, 0.0f, 0.0f, 1.0f);         // upper left: blue
    FillWindowRect(256, kTop, 256, 256, 1.0f, 1.0f, 1.0f);       // upper right: white
    FillWindowRect(0, kTop + 256, 256, 256, 1.0f, 0.0f, 0.0f);   // lower left: red
    FillWindowRect(256, kTop + 256, 256, 256, 0.0f, 1.0f, 0.0f); // lower right: green
    FillWindowRect(512, 0, 288, 600, 1.0f, 1.0f, 0.0f);          // outside the square: yellow
    CompositeCapturedFrame();

    struct Probe {
        int x, y;
        Rgb expected;
    };
    const Probe probes[] = {
        {100, 100, {0, 0, 255}}, {700, 100, {255, 255, 255}}, {100, 500, {255, 0, 0}},
        {700, 500, {0, 255, 0}}, {5, 595, {255, 0, 0}},       {795, 5, {255, 255, 255}},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(ReadBackRgb(probe.x, probe.y), probe.expected) << "at " << probe.x << ", " << probe.y;
    }
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// The sky colour (0.7, 0.7, 0.8) receives 1 + 5 x 0.25 = 2.25 times itself where all layers
// overlap, which saturates to white; the bottom-right corner, which no extra layer fully reaches,
// keeps some sky colour.
TEST_F(Composite, LayersSaturateTheSkyWhereAllOverlap)
{
    CompositeCapturedFrame(); // the capture holds nothing but the cleared sky
    EXPECT_EQ(ReadBackRgb(400, 300), (Rgb{255, 255, 255}));
    EXPECT_EQ(ReadBackRgb(10, 10), (Rgb{255, 255, 255}));
    const Rgb corner = ReadBackRgb(799, 599);
    EXPECT_LT(corner[0], 255);
    EXPECT_GE(corner[0], 178);
}

} // namespace
