// Sprites drawn by the processor (gorsk/sprite_frame.h) against the same sprites drawn by Mesa:
// paintscape's six watercolour layers of a captured frame, and single sprites of other filters,
// wraps, turns and sizes, each within one unit per channel and layer of Mesa's picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gorsk/gorsk.h"
#include "gorsk/sprite_frame.h"
#include "paintscape/paintscape.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/gl/gl_support.h"

namespace {

// The captures are paintscape's size.
constexpr int kSide = kCaptureSide;
// paintscape's window clear colour, and the layers it paints.
constexpr int kPaintLayers = 1 + kPaintExtraLayers;
// How far a single sprite's channels may lie from Mesa's.
constexpr int kSingleSpriteUnits = 2;
// Words with every channel opaque.
constexpr uint32_t kOpaque = 0xFF000000u;

// A capture with hard edges, smooth ramps and noise: pixel (x, y) from the bottom left.
std::vector<uint32_t> PatternedCapture()
{
    std::vector<uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    uint32_t noise = 12345u;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            const uint32_t red = ((x / 16 + y / 16) % 2 == 0) ? 230u : 20u;
            const auto green = static_cast<uint32_t>((x * 255) / (kSide - 1));
            const uint32_t blue = (noise >> 16) & 0xFFu;
            pixels[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] =
                kOpaque | red | (green << 8) | (blue << 16);
        }
    }
    return pixels;
}

// A capture of smooth ramps, which a texel more or less moves by at most one unit per channel:
// pixel (x, y) from the bottom left.
std::vector<uint32_t> SmoothCapture()
{
    std::vector<uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const auto red = static_cast<uint32_t>(x / 2);
            const auto green = static_cast<uint32_t>(y / 2);
            const auto blue = static_cast<uint32_t>(255 - (x + y) / 4);
            pixels[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] =
                kOpaque | red | (green << 8) | (blue << 16);
        }
    }
    return pixels;
}

// The back buffer's whole window, as pixel words with rows from the bottom.
PixelFrame WindowFrame()
{
    const RgbImage image = ReadBackWindow();
    PixelFrame frame;
    ResetPixelFrame(frame, image.width, image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
            frame.pixels[static_cast<std::size_t>(image.height - 1 - y) * image.width + x] =
                kOpaque | image.pixels[at] | (image.pixels[at + 1] << 8) | (image.pixels[at + 2] << 16);
        }
    }
    return frame;
}

// The greatest difference in any colour channel between two frames of one size.
int LargestDifference(const PixelFrame& a, const PixelFrame& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int difference = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFFu) -
                                            static_cast<int>((b.pixels[i] >> shift) & 0xFFu));
            largest = std::max(largest, difference);
        }
    }
    return largest;
}

// The window cleared to paintscape's sky, as a frame in memory.
PixelFrame ClearedFrame()
{
    PixelFrame frame;
    ResetPixelFrame(frame, kWindowWidth, kWindowHeight,
                    PixelWord(kPaintSkyRed, kPaintSkyGreen, kPaintSkyBlue, kPaintSkyAlpha));
    return frame;
}

class SpriteFrame : public ::testing::Test {
protected:
    TempDir mapsFolder;

    void SetUp() override
    {
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        PaintscapeProgram().setUp(mapsFolder.path.c_str());
    }
};

// paintscape's composite of a captured frame: one opaque layer and five added ones.
TEST_F(SpriteFrame, WatercolourLayersMatchMesaWithinOneUnitPerLayer)
{
    const std::vector<uint32_t> capture = PatternedCapture();
    const int32_t texture = CreateFrameTexture();
    CopyPictureToTexture(texture, capture.data(), kSide, kSide);
    PaintCapturedLayers(texture);
    const PixelFrame mesa = WindowFrame();

    SpriteTexture picture;
    picture.width = kSide;
    picture.height = kSide;
    picture.texels = capture;
    PixelFrame drawn = ClearedFrame();
    for (int i = 0; i <= kPaintExtraLayers; ++i) {
        const float shift = static_cast<float>(i);
        SpriteCorner corners[4];
        SpriteCorners(kPaintWidth, kPaintHeight, kWindowWidth, kWindowHeight, kPaintWidth / 2.0f - shift,
                      kPaintHeight / 2.0f - shift, -90.0f, kPaintHeight + shift, kPaintWidth + shift, corners);
        ASSERT_TRUE(DrawSpriteIntoFrame(drawn, picture, corners, i == 0 ? 1.0f : kPaintLayerAlpha, i > 0));
    }
    EXPECT_LE(LargestDifference(drawn, mesa), kPaintLayers);
}

// Single sprites of each filter and wrap, turned by each quarter, smaller and larger than the
// texture and off the pixel grid, written or added: within two units of Mesa's. Mesa steps its
// texture coordinates across a row in fixed point, so where a pixel centre lies within a few
// thousandths of a texel of a texel edge it may take the neighbouring texel (or filter weight): the
// capture here is smooth ramps, whose neighbouring texels differ by at most one unit.
TEST_F(SpriteFrame, SingleSpritesMatchMesa)
{
    struct Case {
        int32_t filter;
        int32_t clamp;
        float x, y, angle, width, height, alpha;
        bool additive;
    };
    const Case cases[] = {
        {kFilterLinear, 0, 400.0f, 300.0f, 0.0f, 600.0f, 800.0f, 1.0f, false},
        {kFilterLinear, 1, 300.3f, 250.7f, 90.0f, 333.0f, 420.5f, 1.0f, false},
        {kFilterNearest, 0, 410.2f, 290.1f, 180.0f, 701.0f, 503.0f, 1.0f, false},
        {kFilterNearest, 1, 200.37f, 350.21f, -90.0f, 257.3f, 129.9f, 0.5f, true},
        {kFilterLinear, 0, 400.0f, 300.0f, 270.0f, 900.0f, 1000.0f, 0.25f, true},
    };
    const std::vector<uint32_t> capture = SmoothCapture();
    for (const Case& c : cases) {
        CreateBlackPicture(kWorkImageSlot, kSide, kSide);
        const int32_t texture = TextureFromImage(0, kScanColumnsUpRowsDown, c.filter, c.clamp);
        CopyPictureToTexture(texture, capture.data(), kSide, kSide);
        SetOrtho2D(kWindowWidth, kWindowHeight);
        ClearScreen();
        if (c.additive) {
            BlendAdditive();
        }
        DrawSprite(texture, c.x, c.y, c.angle, c.width, c.height, c.alpha);
        BlendOff();
        const PixelFrame mesa = WindowFrame();

        SpriteTexture picture;
        picture.width = kSide;
        picture.height = kSide;
        picture.texels = capture;
        picture.linear = c.filter == kFilterLinear;
        picture.repeatS = c.clamp == 0;
        picture.repeatT = c.clamp == 0;
        PixelFrame drawn = ClearedFrame();
        SpriteCorner corners[4];
        SpriteCorners(kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight, c.x, c.y, c.angle, c.width, c.height,
                      corners);
        ASSERT_TRUE(DrawSpriteIntoFrame(drawn, picture, corners, c.alpha, c.additive)) << "angle " << c.angle;
        EXPECT_LE(LargestDifference(drawn, mesa), kSingleSpriteUnits)
            << "filter " << c.filter << ", clamp " << c.clamp << ", angle " << c.angle;
    }
}

// A sprite turned by anything but a quarter is left to OpenGL: nothing is drawn.
TEST(SpriteFrameShape, TurnedSpritesAreRefused)
{
    SpriteTexture picture;
    picture.width = 2;
    picture.height = 2;
    picture.texels.assign(4, kOpaque | 0xFFu);
    PixelFrame frame;
    ResetPixelFrame(frame, 64, 64, kOpaque);
    SpriteCorner corners[4];
    SpriteCorners(64, 64, 64, 64, 32.0f, 32.0f, 30.0f, 40.0f, 40.0f, corners);
    EXPECT_FALSE(DrawSpriteIntoFrame(frame, picture, corners, 1.0f, false));
    EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](uint32_t p) { return p == kOpaque; }));
}

} // namespace
