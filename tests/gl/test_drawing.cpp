// The toolkit's drawing operations against a real Mesa context: projections, points, sprites,
// blending, the copy into a texture and the state each operation leaves, all read back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "gorsk/gorsk.h"
#include "tests/gl/gl_support.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kBlue = {0, 0, 255};

// Every test starts from a black window under the window's own projection, blending off.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        SetOrtho2D(kWindowWidth, kWindowHeight);
        BlendOff();
        ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        ClearScreen();
        PointSize(1.0f);
        SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
};

// A 2 x 2 texture whose texel (s, t) corners are red (0,0), green (1,0), blue (0,1), white (1,1).
GLuint CornerTexture()
{
    const unsigned char texels[] = {
        255, 0,   0,   255, 0,   255, 0,   255, // t = 0: s = 0 red, s = 1 green
        0,   0,   255, 255, 255, 255, 255, 255, // t = 1: s = 0 blue, s = 1 white
    };
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// A 1 x 1 texture of one colour.
GLuint SolidTexture(unsigned char r, unsigned char g, unsigned char b)
{
    const unsigned char texel[] = {r, g, b, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

TEST(Display, OpenScreenLeavesTheRequestedSizeAndTheFullViewport)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{0, 0, kWindowWidth, kWindowHeight}));
    EXPECT_EQ(Screen().width, kWindowWidth);
    EXPECT_EQ(Screen().height, kWindowHeight);
}

TEST_F(Drawing, ClearScreenFillsWithTheClearColour)
{
    ClearColor(0.7f, 0.7f, 0.8f, 1.0f);
    ClearScreen();
    // 0.7 and 0.8 of 255 are 178.5 and 204: the driver rounds the half either way.
    const Rgb sky = ReadBackRgb(10, 10);
    EXPECT_NEAR(sky[0], 178, 1);
    EXPECT_NEAR(sky[1], 178, 1);
    EXPECT_EQ(sky[2], 204);
    EXPECT_EQ(ReadBackRgb(799, 599), sky);
}

// Under SetOrtho2D(800, 600) one unit is one pixel, x to the right, y down from the top.
TEST_F(Drawing, PlotIsOnePixelPerUnitWithYDown)
{
    PointSize(3.0f);
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    Plot(100, 20);
    EXPECT_EQ(ReadBackRgb(100, 20), kRed);
    EXPECT_EQ(ReadBackRgb(99, 19), kRed);
    EXPECT_EQ(ReadBackRgb(104, 20), kBlack);
    EXPECT_EQ(ReadBackRgb(100, 24), kBlack);
    EXPECT_EQ(ReadBackRgb(100, 600 - 1 - 20), kBlack);
}

// The lit pixels of a window block: their bounding box and how many there are.
struct LitArea {
    int width = 0;
    int height = 0;
    int count = 0;
};

// Bytes per pixel read back.
constexpr std::size_t kRgbaBytes = 4;

// Reads the side x side block whose top-left pixel is (left, top) and measures its non-black pixels.
LitArea MeasureLitBlock(int left, int top, int side)
{
    glFinish();
    const auto sideBytes = static_cast<std::size_t>(side);
    std::vector<unsigned char> block(sideBytes * sideBytes * kRgbaBytes);
    glReadPixels(left, kWindowHeight - top - side, side, side, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    int minX = side;
    int maxX = -1;
    int minY = side;
    int maxY = -1;
    LitArea area;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * sideBytes + static_cast<std::size_t>(x)) * kRgbaBytes;
            if (block[i] == 0 && block[i + 1] == 0 && block[i + 2] == 0) {
                continue;
            }
            ++area.count;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    area.width = maxX - minX + 1;
    area.height = maxY - minY + 1;
    return area;
}

// An exact half rounds up before it reaches OpenGL, so it is drawn the same on every driver;
// any other size reaches OpenGL as given. One point drawn through Plot covers a full square.
TEST_F(Drawing, PointSizeRoundsAnExactHalfUp)
{
    struct SizeCase {
        float given;
        float handedToOpenGL;
        int pixels;
    };
    const SizeCase kSizeCases[] = {
        {3.5f, 4.0f, 4},   // paintscape's points
        {3.0f, 3.0f, 3},   // voxelscape's points
        {2.5f, 3.0f, 3},
        {0.5f, 1.0f, 1},
        {1.0f, 1.0f, 1},
        {3.25f, 3.25f, 3}, // not a half: unchanged, and OpenGL rounds it to 3
    };
    constexpr int kBlockSide = 16;
    constexpr int kPointX = 100;
    constexpr int kPointY = 100;
    for (const SizeCase& sizeCase : kSizeCases) {
        ClearScreen();
        PointSize(sizeCase.given);
        GLfloat handed = 0.0f;
        glGetFloatv(GL_POINT_SIZE, &handed);
        EXPECT_EQ(handed, sizeCase.handedToOpenGL) << "size " << sizeCase.given;
        Plot(kPointX, kPointY);
        const LitArea area = MeasureLitBlock(kPointX - kBlockSide / 2, kPointY - kBlockSide / 2, kBlockSide);
        EXPECT_EQ(area.width, sizeCase.pixels) << "size " << sizeCase.given;
        EXPECT_EQ(area.height, sizeCase.pixels) << "size " << sizeCase.given;
        EXPECT_EQ(area.count, sizeCase.pixels * sizeCase.pixels) << "size " << sizeCase.given;
    }
}

// SetOrtho2D(512, 512) stretches the square over the whole 800 x 600 window; viewport unchanged.
TEST_F(Drawing, SmallerProjectionStretchesOverTheWindow)
{
    SetOrtho2D(512, 512);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWindowWidth);
    EXPECT_EQ(viewport[3], kWindowHeight);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    PointSize(3.0f);
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    Plot(256, 256); // window pixel (400, 300)
    Plot(128, 384); // window pixel (200, 450)
    EXPECT_EQ(ReadBackRgb(400, 300), kGreen);
    EXPECT_EQ(ReadBackRgb(200, 450), kGreen);
    EXPECT_EQ(ReadBackRgb(256, 256), kBlack);
}

// Texture corner (s, t) = (0,0) lands bottom-left, (0,1) top-left, (1,1) top-right, (1,0)
// bottom-right when drawn at -90 degrees with width and height swapped: the quad covers the window.
TEST_F(Drawing, SpriteTurnedBackCoversTheWindowWithTheTextureUpright)
{
    const GLuint texture = CornerTexture();
    DrawSprite(static_cast<int32_t>(texture), 400.0f, 300.0f, -90.0f, 600.0f, 800.0f, 1.0f);
    EXPECT_EQ(ReadBackRgb(0, 599), kRed);
    EXPECT_EQ(ReadBackRgb(0, 0), kBlue);
    EXPECT_EQ(ReadBackRgb(799, 0), kWhite);
    EXPECT_EQ(ReadBackRgb(799, 599), kGreen);
    EXPECT_EQ(ReadBackRgb(399, 301), kRed);
    EXPECT_EQ(ReadBackRgb(400, 299), kWhite);
}

// At angle 0 the texture's s runs down the screen and t across it: a transposed picture is upright.
TEST_F(Drawing, SpriteAtAngleZeroPutsSAlongLocalY)
{
    const GLuint texture = CornerTexture();
    DrawSprite(static_cast<int32_t>(texture), 200.0f, 200.0f, 0.0f, 100.0f, 100.0f, 1.0f);
    EXPECT_EQ(ReadBackRgb(160, 160), kRed);   // (-hw, -hh): s 0, t 0
    EXPECT_EQ(ReadBackRgb(240, 160), kBlue);  // (+hw, -hh): s 0, t 1
    EXPECT_EQ(ReadBackRgb(240, 240), kWhite); // (+hw, +hh): s 1, t 1
    EXPECT_EQ(ReadBackRgb(160, 240), kGreen); // (-hw, +hh): s 1, t 0
    EXPECT_EQ(ReadBackRgb(100, 100), kBlack);
}

TEST_F(Drawing, NegativeSpriteWidthMirrors)
{
    const GLuint texture = CornerTexture();
    DrawSprite(static_cast<int32_t>(texture), 200.0f, 200.0f, 0.0f, -100.0f, 100.0f, 1.0f);
    EXPECT_EQ(ReadBackRgb(240, 160), kRed);
    EXPECT_EQ(ReadBackRgb(160, 160), kBlue);
}

// Whatever its arguments, DrawSprite leaves opaque white, texturing off, texture 0 bound and the
// modelview as it was; a Plot right after draws white.
TEST_F(Drawing, SpriteRestoresTheStateItChanges)
{
    const GLuint texture = CornerTexture();
    glTranslatef(3.0f, 4.0f, 0.0f);
    GLfloat before[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    DrawSprite(static_cast<int32_t>(texture), 50.0f, 60.0f, 33.0f, 20.0f, -30.0f, 0.4f);
    GLfloat after[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::vector<GLfloat>(before, before + 16), std::vector<GLfloat>(after, after + 16));
    glLoadIdentity();
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ((std::array<GLfloat, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<GLfloat, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    ClearScreen();
    PointSize(3.0f);
    Plot(700, 500);
    EXPECT_EQ(ReadBackRgb(700, 500), kWhite);
}

// Additive blending adds colour x alpha; with blending off the texture replaces what is there.
TEST_F(Drawing, AdditiveBlendingAddsAQuarterAndOffReplaces)
{
    const GLuint grey = SolidTexture(200, 100, 40);
    ClearColor(0.2f, 0.2f, 0.2f, 1.0f); // 51 of 255
    ClearScreen();
    BlendAdditive();
    DrawSprite(static_cast<int32_t>(grey), 100.0f, 100.0f, 0.0f, 50.0f, 50.0f, 0.25f);
    const Rgb added = ReadBackRgb(100, 100);
    EXPECT_NEAR(added[0], 51 + 50, 1);
    EXPECT_NEAR(added[1], 51 + 25, 1);
    EXPECT_NEAR(added[2], 51 + 10, 1);
    // Additions saturate at full intensity.
    for (int i = 0; i < 8; ++i) {
        DrawSprite(static_cast<int32_t>(grey), 100.0f, 100.0f, 0.0f, 50.0f, 50.0f, 0.25f);
    }
    EXPECT_EQ(ReadBackRgb(100, 100)[0], 255);
    BlendOff();
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    DrawSprite(static_cast<int32_t>(grey), 300.0f, 100.0f, 0.0f, 50.0f, 50.0f, 0.25f);
    EXPECT_EQ(ReadBackRgb(300, 100), (Rgb{200, 100, 40}));
}

// The copy takes window columns 0..511 and rows 0..511 counted from the bottom; texel row 0 is
// the window's bottom row. Every mode leaves the texture bound and the full viewport set.
TEST_F(Drawing, CopyScreenToTextureTakesTheLowerLeftSquare)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    PointSize(1.0f);
    glBegin(GL_POINTS); // exact pixel centres, independent of Plot's rounding
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex2f(0.5f, 599.5f); // bottom-left pixel
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(511.5f, 88.5f); // top-right pixel of the square (window row 511 from the bottom)
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex2f(512.5f, 599.5f); // just outside the square
    glEnd();
    glViewport(0, 0, 10, 10);
    CopyScreenToTexture(static_cast<int32_t>(texture), 512, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWindowWidth);
    EXPECT_EQ(viewport[3], kWindowHeight);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(texture));
    GLint width = 0;
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(format, GL_RGB);
    std::vector<unsigned char> texels(512 * 512 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    const auto texel = [&](int s, int t) {
        const std::size_t i = (static_cast<std::size_t>(t) * 512 + static_cast<std::size_t>(s)) * 3;
        return Rgb{texels[i], texels[i + 1], texels[i + 2]};
    };
    EXPECT_EQ(texel(0, 0), kRed);
    EXPECT_EQ(texel(511, 511), kGreen);
    EXPECT_EQ(texel(511, 0), kBlack);

    // Mode 1: one luminance channel of the same square.
    CopyScreenToTexture(static_cast<int32_t>(texture), 512, 1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_LUMINANCE);

    // Mode 2 copies nothing: a 256-square copy would change the width; it stays 512.
    glViewport(0, 0, 10, 10);
    glBindTexture(GL_TEXTURE_2D, 0);
    CopyScreenToTexture(static_cast<int32_t>(texture), 256, 2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(texture));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 512);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWindowWidth);
}

} // namespace
