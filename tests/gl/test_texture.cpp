// Textures from the work image, read back from a real Mesa context: scan orders, the colour
// key, filter modes, clamping, an empty slot, and paintscape's own call on a black image.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gorsk/gorsk.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/gl/gl_support.h"

namespace {

// Four distinct pixels of a 2 x 2 picture: A at (0,0), B at (1,0), C at (0,1), D at (1,1).
constexpr uint32_t kA = 0x000000FF; // red
constexpr uint32_t kB = 0x0000FF00; // green
constexpr uint32_t kC = 0x00FF0000; // blue
constexpr uint32_t kD = 0x00FFFFFF; // white
// A mask no pixel read can equal (valid pixels have a zero top byte).
constexpr uint32_t kNoKey = 0x01000000;

// Puts a picture of the given pixels (row by row from the top-left) into the work image slot.
void LoadWorkImage(int width, int height, const std::vector<uint32_t>& pixels)
{
    TempDir dir;
    const std::string path = dir.File("work.bmp");
    ASSERT_TRUE(WriteFileBytes(path, BuildBmp24(width, height, pixels)));
    LoadPicture(kWorkImageSlot, path.c_str());
    int w = 0;
    int h = 0;
    PictureSize(kWorkImageSlot, &w, &h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
}

// Level 0 of the bound texture as 0x00BBGGRR words with alpha in the top byte, row by row.
std::vector<uint32_t> BoundTexels(int width, int height)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<uint32_t> texels;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        texels.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (static_cast<uint32_t>(bytes[i + 3]) << 24));
    }
    return texels;
}

GLint BoundParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint BoundTexture()
{
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

constexpr uint32_t Opaque(uint32_t c)
{
    return c | 0xFF000000u;
}

struct ScanCase {
    int32_t scanOrder;
    std::array<uint32_t, 4> texels; // row 0 then row 1
};

const ScanCase kScanCases[] = {
    {0, {kA, kC, kB, kD}},
    {1, {kB, kD, kA, kC}},
    {2, {kC, kA, kD, kB}},
    {3, {kD, kB, kC, kA}},
};

TEST(TextureFromImage, ScanOrdersLayTheVisitedPixelsRowByRow)
{
    LoadWorkImage(2, 2, {kA, kB, kC, kD});
    for (const ScanCase& c : kScanCases) {
        const int32_t name = TextureFromImage(kNoKey, c.scanOrder, 0, 0);
        ASSERT_NE(name, 0);
        EXPECT_EQ(BoundTexture(), name);
        const std::vector<uint32_t> expected = {Opaque(c.texels[0]), Opaque(c.texels[1]), Opaque(c.texels[2]),
                                                Opaque(c.texels[3])};
        EXPECT_EQ(BoundTexels(2, 2), expected) << "scan order " << c.scanOrder;
    }
}

TEST(TextureFromImage, ScanOrderOutsideTheTableVisitsNothing)
{
    LoadWorkImage(2, 2, {kA, kB, kC, kD});
    ASSERT_NE(TextureFromImage(kNoKey, 4, 0, 0), 0);
    EXPECT_EQ(BoundTexels(2, 2), std::vector<uint32_t>(4, 0u));
}

// Drawn at angle 0 under the window's projection, scan order 0 is upright, 1 mirrored left to
// right, 2 upside down, 3 turned by 180 degrees.
TEST(TextureFromImage, ScanOrdersShowUprightMirroredFlippedOrTurned)
{
    LoadWorkImage(2, 2, {kA, kB, kC, kD});
    struct ShownCase {
        int32_t scanOrder;
        std::array<uint32_t, 4> quarters; // upper left, upper right, lower left, lower right
    };
    const ShownCase cases[] = {
        {0, {kA, kB, kC, kD}},
        {1, {kB, kA, kD, kC}},
        {2, {kC, kD, kA, kB}},
        {3, {kD, kC, kB, kA}},
    };
    SetOrtho2D(kWindowWidth, kWindowHeight);
    for (const ShownCase& c : cases) {
        const int32_t name = TextureFromImage(kNoKey, c.scanOrder, 0, 0);
        ClearScreen();
        DrawSprite(name, 200.0f, 200.0f, 0.0f, 100.0f, 100.0f, 1.0f);
        const std::array<std::array<int, 2>, 4> probes = {{{170, 170}, {230, 170}, {170, 230}, {230, 230}}};
        for (std::size_t q = 0; q < probes.size(); ++q) {
            const auto rgb = ReadBackRgb(probes[q][0], probes[q][1]);
            const uint32_t shown = static_cast<uint32_t>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
            EXPECT_EQ(shown, c.quarters[q]) << "scan order " << c.scanOrder << ", quarter " << q;
        }
    }
}

// Only a pixel equal to the key in all 32 bits turns transparent, and it keeps its colour bytes.
TEST(TextureFromImage, ColourKeyClearsOnlyTheExactColour)
{
    constexpr uint32_t kMagenta = 0x00FF00FF;
    constexpr uint32_t kOneBitOff = 0x00FF00FE;
    LoadWorkImage(2, 2, {kMagenta, kOneBitOff, 0x00000000, 0x00FFFFFF});
    TextureFromImage(kMagenta, 0, 0, 0);
    // Scan order 0 lays (0,0), (0,1), (1,0), (1,1).
    const std::vector<uint32_t> expected = {kMagenta, Opaque(0x00000000), Opaque(kOneBitOff), Opaque(0x00FFFFFF)};
    EXPECT_EQ(BoundTexels(2, 2), expected);
}

struct FilterCase {
    int32_t filterMode;
    int32_t clampToEdge;
    GLint magFilter;
    GLint minFilter;
    GLint wrap;
};

const FilterCase kFilterCases[] = {
    {0, 0, GL_NEAREST, GL_NEAREST, GL_REPEAT},
    {1, 0, GL_LINEAR, GL_LINEAR, GL_REPEAT},
    {2, 0, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
    {0, 1, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE},
    {2, 1, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
};

TEST(TextureFromImage, FilterModesAndClamping)
{
    LoadWorkImage(4, 4, std::vector<uint32_t>(16, kB));
    for (const FilterCase& c : kFilterCases) {
        ASSERT_NE(TextureFromImage(kNoKey, 0, c.filterMode, c.clampToEdge), 0);
        EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), c.magFilter) << "mode " << c.filterMode;
        EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), c.minFilter) << "mode " << c.filterMode;
        EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), c.wrap) << "clamp " << c.clampToEdge;
        EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), c.wrap) << "clamp " << c.clampToEdge;
        EXPECT_EQ(BoundTexels(4, 4), std::vector<uint32_t>(16, Opaque(kB)));
    }
    // Mode 2 builds the whole chain down to 1 x 1.
    TextureFromImage(kNoKey, 0, 2, 0);
    GLint smallest = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &smallest);
    EXPECT_EQ(smallest, 1);
}

TEST(TextureFromImage, FilterModeOutsideTheTableMakesNoTexture)
{
    LoadWorkImage(2, 2, {kA, kB, kC, kD});
    const int32_t before = TextureFromImage(kNoKey, 0, 0, 0);
    EXPECT_EQ(TextureFromImage(kNoKey, 0, 3, 0), 0);
    EXPECT_EQ(BoundTexture(), before);
}

// Without a work image a name is still made and bound, but it has no usable image.
TEST(TextureFromImage, EmptySlotStillGivesANameWithoutAnImage)
{
    FreePicture(kWorkImageSlot);
    for (int32_t mode : {0, 1, 2}) {
        const int32_t name = TextureFromImage(kNoKey, 0, mode, 0);
        EXPECT_NE(name, 0);
        EXPECT_EQ(BoundTexture(), name);
        GLint width = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, 0);
    }
}

// paintscape's start-up call on its black 512 x 512 work image.
TEST(TextureFromImage, PaintscapesCallGivesATransparentBlackLinearRepeatingTexture)
{
    ASSERT_TRUE(CreateBlackPicture(kWorkImageSlot, 512, 512));
    const int32_t name = TextureFromImage(0, 2, 1, 0);
    ASSERT_NE(name, 0);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    EXPECT_EQ(BoundTexels(512, 512), std::vector<uint32_t>(512 * 512, 0u));
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

} // namespace
