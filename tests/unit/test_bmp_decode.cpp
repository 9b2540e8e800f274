// The Windows-bitmap reader and the image store: every pixel layout decoded pixel by pixel from
// small pictures built byte by byte, broken files refused without harm, and slots and pixel
// access as the programs use them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp_decode.h"
#include "platform/picture_load_report.h"
#include "platform/platform.h"
#include "tests/fixtures/bmp_writer.h"

namespace {

// Six distinct colours for a 3 x 2 picture: A B C on top, D E F below.
constexpr PixelColor kA = 0x000000FFu;
constexpr PixelColor kB = 0x0000FF00u;
constexpr PixelColor kC = 0x00FF0000u;
constexpr PixelColor kD = 0x00123456u;
constexpr PixelColor kE = 0x00ABCDEFu;
constexpr PixelColor kF = 0x00806040u;
const std::vector<PixelColor> kSix = {kA, kB, kC, kD, kE, kF};

// A 256-entry palette of distinct colours.
std::vector<uint32_t> FullPalette()
{
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; ++i) {
        palette.push_back(i | ((255u - i) << 8) | (((i * 7u) & 0xFFu) << 16));
    }
    return palette;
}

// The palette's first count entries.
std::vector<uint32_t> PaletteHead(std::size_t count)
{
    std::vector<uint32_t> palette = FullPalette();
    palette.resize(count);
    return palette;
}

// The colours of indices into a palette.
std::vector<PixelColor> Lookup(const std::vector<uint32_t>& palette, const std::vector<uint32_t>& indices)
{
    std::vector<PixelColor> colors;
    for (uint32_t index : indices) {
        colors.push_back(palette[index]);
    }
    return colors;
}

// A colour as a 32-bit 0x00RRGGBB word with junk in the top byte.
std::vector<uint32_t> XrgbWords(const std::vector<PixelColor>& colors)
{
    std::vector<uint32_t> words;
    for (PixelColor c : colors) {
        words.push_back(0xAA000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
    }
    return words;
}

// A colour as a 32-bit word of the given channel byte positions (in bits) and an alpha byte.
std::vector<uint32_t> ShiftedWords(const std::vector<PixelColor>& colors, int redShift, int greenShift, int blueShift, uint32_t extra)
{
    std::vector<uint32_t> words;
    for (PixelColor c : colors) {
        words.push_back(((c & 0xFFu) << redShift) | (((c >> 8) & 0xFFu) << greenShift) | (((c >> 16) & 0xFFu) << blueShift) | extra);
    }
    return words;
}

// The bytes without their last dropped ones.
std::vector<uint8_t> WithCut(std::vector<uint8_t> bytes, std::size_t dropped)
{
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

struct DecodeCase {
    const char* name;
    BmpFixture fixture;
    BmpHeaderKind kind;
    int paletteSize;
    std::vector<PixelColor> expected; // fixture width x |height|, top-left first
};

// Every row is decoded pixel by pixel; 3 x 2 pictures show row order, column order, padding
// and channel order faults.
std::vector<DecodeCase> DecodeCases()
{
    const std::vector<uint32_t> four = {kA, kB, kC, kD};
    const std::vector<uint32_t> oneBitTop = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0};
    const std::vector<uint32_t> coreIndices = {15, 0, 7, 8, 1, 14};
    const std::vector<uint32_t> fullIndices = {0, 1, 128, 200, 254, 255};
    std::vector<uint32_t> paletteThenBlack = PaletteHead(8);
    paletteThenBlack.push_back(0); // index 8 stands for a pixel the stream skips
    return {
        {"24-bit bottom-up", {.width = 3, .height = 2, .pixelData = PackRows(3, 2, 24, false, kSix)}, BmpHeaderKind::kInfo, 0, kSix},
        {"24-bit top-down", {.width = 3, .height = -2, .pixelData = PackRows(3, 2, 24, true, kSix)}, BmpHeaderKind::kInfo, 0, kSix},
        {"24-bit V5 header", {.headerSize = 124, .width = 3, .height = 2, .pixelData = PackRows(3, 2, 24, false, kSix)}, BmpHeaderKind::kV5, 0, kSix},
        {"24-bit last row without its padding",
         {.width = 3, .height = 2, .pixelData = WithCut(PackRows(3, 2, 24, false, kSix), 3)}, BmpHeaderKind::kInfo, 0, kSix},
        {"core 24-bit", {.headerSize = 12, .width = 3, .height = 2, .pixelData = PackRows(3, 2, 24, false, kSix)}, BmpHeaderKind::kCore, 0, kSix},
        {"32-bit plain, top byte ignored",
         {.width = 3, .height = 2, .bitsPerPixel = 32, .pixelData = PackRows(3, 2, 32, false, XrgbWords(kSix))}, BmpHeaderKind::kInfo, 0, kSix},
        {"8-bit, 4 colours used, an index past them is black",
         {.width = 3, .height = 2, .bitsPerPixel = 8, .colorsUsed = 4, .palette = four, .pixelData = PackRows(3, 2, 8, false, {0, 1, 2, 3, 4, 255})},
         BmpHeaderKind::kInfo, 4, {kA, kB, kC, kD, 0, 0}},
        {"8-bit, full palette when colours used is 0",
         {.width = 3, .height = 2, .bitsPerPixel = 8, .palette = FullPalette(), .pixelData = PackRows(3, 2, 8, false, fullIndices)},
         BmpHeaderKind::kInfo, 256, Lookup(FullPalette(), fullIndices)},
        {"4-bit, high nibble first",
         {.width = 3, .height = 2, .bitsPerPixel = 4, .colorsUsed = 6, .palette = {kA, kB, kC, kD, kE, kF}, .pixelData = PackRows(3, 2, 4, false, {5, 4, 3, 2, 1, 0})},
         BmpHeaderKind::kInfo, 6, {kF, kE, kD, kC, kB, kA}},
        {"1-bit, top bit first, across a byte",
         {.width = 9, .height = 2, .bitsPerPixel = 1, .palette = {kA, kB}, .pixelData = PackRows(9, 2, 1, false, oneBitTop)},
         BmpHeaderKind::kInfo, 2, Lookup({kA, kB}, oneBitTop)},
        {"1-bit, colours used above 2 and a zero pixel offset",
         {.width = 3, .height = 2, .bitsPerPixel = 1, .colorsUsed = 300, .palette = {kA, kB}, .pixelData = PackRows(3, 2, 1, false, {1, 0, 1, 0, 1, 1}), .pixelOffset = 0},
         BmpHeaderKind::kInfo, 2, {kB, kA, kB, kA, kB, kB}},
        {"8-bit palette cut short by the pixel offset",
         {.width = 3, .height = 2, .bitsPerPixel = 8, .palette = {kA, kB}, .pixelData = PackRows(3, 2, 8, false, {0, 1, 2, 1, 0, 255})},
         BmpHeaderKind::kInfo, 2, {kA, kB, 0, kB, kA, 0}},
        {"core 4-bit, 3-byte palette entries",
         {.headerSize = 12, .width = 3, .height = 2, .bitsPerPixel = 4, .palette = PaletteHead(16), .pixelData = PackRows(3, 2, 4, false, coreIndices)},
         BmpHeaderKind::kCore, 16, Lookup(PaletteHead(16), coreIndices)},
        {"16-bit 5-5-5 by default, 5 bits shifted left by 3",
         {.width = 3, .height = 2, .bitsPerPixel = 16, .pixelData = PackRows(3, 2, 16, false, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0421, 0x8000})},
         BmpHeaderKind::kInfo, 0, {0x0000F8, 0x00F800, 0xF80000, 0xF8F8F8, 0x080808, 0}},
        {"16-bit 5-6-5 masks after a 40-byte header",
         {.width = 3, .height = 2, .bitsPerPixel = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F, 0},
          .pixelData = PackRows(3, 2, 16, false, {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0841, 0x0020})},
         BmpHeaderKind::kInfo, 0, {0x0000F8, 0x00FC00, 0xF80000, 0xF8FCF8, 0x080808, 0x000400}},
        {"16-bit 4-4-4 masks in a 52-byte header",
         {.headerSize = 52, .width = 3, .height = 2, .bitsPerPixel = 16, .compression = 3, .masks = {0x0F00, 0x00F0, 0x000F, 0},
          .pixelData = PackRows(3, 2, 16, false, {0x0F00, 0x00F0, 0x000F, 0x0FFF, 0xF123, 0})},
         BmpHeaderKind::kInfoRgb, 0, {0x0000F0, 0x00F000, 0xF00000, 0xF0F0F0, 0x302010, 0}},
        {"16-bit red and blue swapped in a 56-byte header",
         {.headerSize = 56, .width = 3, .height = 2, .bitsPerPixel = 16, .compression = 3, .masks = {0x001F, 0x03E0, 0x7C00, 0x8000},
          .pixelData = PackRows(3, 2, 16, false, {0x001F, 0x03E0, 0x7C00, 0xFFFF, 0x0000, 0x8001})},
         BmpHeaderKind::kInfoRgba, 0, {0x0000F8, 0x00F800, 0xF80000, 0xF8F8F8, 0, 0x000008}},
        {"16-bit with no blue mask",
         {.width = 2, .height = 1, .bitsPerPixel = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0, 0}, .pixelData = PackRows(2, 1, 16, false, {0xFFFF, 0x001F})},
         BmpHeaderKind::kInfo, 0, {0x00FCF8, 0}},
        {"32-bit 10-10-10 masks in a V4 header, top 8 bits kept",
         {.headerSize = 108, .width = 3, .height = 2, .bitsPerPixel = 32, .compression = 3, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
          .pixelData = PackRows(3, 2, 32, false, {0x3FF00000, 0x000FFC00, 0x000003FF, 0x20080200, 0xC0000000, 0x3FC00004})},
         BmpHeaderKind::kV4, 0, {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0, 0x0100FF}},
        {"32-bit 2-bit masks, shifted left by 6",
         {.width = 3, .height = 2, .bitsPerPixel = 32, .compression = 3, .masks = {0x03, 0x0C, 0x30, 0},
          .pixelData = PackRows(3, 2, 32, false, {0x03, 0x0C, 0x30, 0x3F, 0x15, 0xFFFFFFC0})},
         BmpHeaderKind::kInfo, 0, {0x0000C0, 0x00C000, 0xC00000, 0xC0C0C0, 0x404040, 0}},
        {"32-bit masks in PixelColor order in a V5 header",
         {.headerSize = 124, .width = 3, .height = 2, .bitsPerPixel = 32, .compression = 3, .masks = {0x0000FF, 0x00FF00, 0xFF0000, 0},
          .pixelData = PackRows(3, 2, 32, false, ShiftedWords(kSix, 0, 8, 16, 0xFF000000u))},
         BmpHeaderKind::kV5, 0, kSix},
        {"32-bit alpha bit fields after a 40-byte header, alpha ignored",
         {.width = 3, .height = -2, .bitsPerPixel = 32, .compression = 6, .masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
          .pixelData = PackRows(3, 2, 32, true, ShiftedWords(kSix, 8, 16, 24, 0x7Fu))},
         BmpHeaderKind::kInfo, 0, kSix},
        {"RLE8 run, padded absolute run, end of line, end of bitmap",
         {.width = 4, .height = 2, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 4, .palette = four,
          .pixelData = {2, 1, 1, 2, 0, 0, 0, 3, 3, 2, 1, 0, 1, 0, 0, 1}},
         BmpHeaderKind::kInfo, 4, {kD, kC, kB, kA, kB, kB, kC, 0}},
        {"RLE8 delta, skipped pixels black",
         {.width = 4, .height = 3, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 4, .palette = four, .pixelData = {0, 2, 1, 1, 1, 3, 0, 1}},
         BmpHeaderKind::kInfo, 4, {0, 0, 0, 0, 0, kD, 0, 0, 0, 0, 0, 0}},
        {"RLE8 top-down starts at the top row",
         {.width = 3, .height = -2, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 4, .palette = four, .pixelData = {3, 1, 0, 0, 3, 2, 0, 1}},
         BmpHeaderKind::kInfo, 4, {kB, kB, kB, kC, kC, kC}},
        {"RLE8 run past the right edge is clipped",
         {.width = 3, .height = 2, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 4, .palette = four, .pixelData = {5, 1, 0, 0, 1, 2, 0, 1}},
         BmpHeaderKind::kInfo, 4, {kC, 0, 0, kB, kB, kB}},
        {"RLE8 delta past the last row completes the picture",
         {.width = 2, .height = 2, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 4, .palette = four, .pixelData = {2, 1, 0, 2, 0, 5}},
         BmpHeaderKind::kInfo, 4, {0, 0, kB, kB}},
        {"RLE8 end of line past the last row completes the picture",
         {.width = 2, .height = 2, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 4, .palette = four, .pixelData = {2, 1, 0, 0, 2, 2, 0, 0}},
         BmpHeaderKind::kInfo, 4, {kC, kC, kB, kB}},
        {"RLE4 runs alternate nibbles, odd absolute run padded",
         {.width = 6, .height = 2, .bitsPerPixel = 4, .compression = 2, .colorsUsed = 8, .palette = PaletteHead(8),
          .pixelData = {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 1, 0x10, 0, 1}},
         BmpHeaderKind::kInfo, 8, Lookup(paletteThenBlack, {3, 4, 5, 6, 7, 1, 1, 2, 1, 2, 1, 8})},
        {"RLE4 even absolute run without pad, then a run",
         {.width = 4, .height = 1, .bitsPerPixel = 4, .compression = 2, .colorsUsed = 8, .palette = PaletteHead(8),
          .pixelData = {0, 3, 0x76, 0x50, 1, 0x30, 0, 1}},
         BmpHeaderKind::kInfo, 8, Lookup(PaletteHead(8), {7, 6, 5, 3})},
    };
}

// The picture's pixels at their places, and its form.
void ExpectDecoded(const DecodeCase& c, const BmpPicture& picture)
{
    const int width = c.fixture.width;
    const int height = c.fixture.height < 0 ? -c.fixture.height : c.fixture.height;
    EXPECT_EQ(picture.form.headerKind, c.kind);
    EXPECT_EQ(picture.form.width, width);
    EXPECT_EQ(picture.form.height, height);
    EXPECT_EQ(picture.form.topDown, c.fixture.height < 0);
    EXPECT_EQ(picture.form.bitsPerPixel, c.fixture.bitsPerPixel);
    EXPECT_EQ(picture.form.compression, c.fixture.compression);
    EXPECT_EQ(picture.form.paletteSize, c.paletteSize);
    ASSERT_EQ(picture.storedWidth, width);
    ASSERT_EQ(picture.storedHeight, height);
    ASSERT_EQ(picture.pixels.size(), c.expected.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            EXPECT_EQ(picture.pixels[i], c.expected[i]) << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(BmpDecode, EveryVariantDecodesPixelByPixel)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = BuildBmp(c.fixture);
        BmpPicture picture;
        const BmpResult result = DecodeBmp(MemoryByteSource(bytes.data(), bytes.size()), kMaxStoredSide, &picture);
        ASSERT_EQ(result.status, BmpStatus::kOk) << result.reason;
        ExpectDecoded(c, picture);
    }
}

TEST(BmpDecode, KeepsOnlyTheTopLeftCorner)
{
    const DecodeCase c = DecodeCases()[0];
    const std::vector<uint8_t> bytes = BuildBmp(c.fixture);
    BmpPicture picture;
    ASSERT_EQ(DecodeBmp(MemoryByteSource(bytes.data(), bytes.size()), 2, &picture).status, BmpStatus::kOk);
    EXPECT_EQ(picture.form.width, 3);
    EXPECT_EQ(picture.form.height, 2);
    EXPECT_EQ(picture.storedWidth, 2);
    EXPECT_EQ(picture.storedHeight, 2);
    EXPECT_EQ(picture.pixels, (std::vector<PixelColor>{kA, kB, kD, kE}));
}

struct BrokenCase {
    const char* name;
    std::vector<uint8_t> bytes;
    BmpStatus status;
};

// A copy of bytes with a 32-bit (or 16-bit) field overwritten, or cut to a length.
std::vector<uint8_t> Patched32(std::vector<uint8_t> bytes, std::size_t offset, uint32_t value)
{
    PutLittleEndian32(bytes, offset, value);
    return bytes;
}

std::vector<uint8_t> Patched16(std::vector<uint8_t> bytes, std::size_t offset, uint16_t value)
{
    PutLittleEndian16(bytes, offset, value);
    return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

// A small RLE8 picture of the given stream.
std::vector<uint8_t> Rle8(int width, int height, std::vector<uint8_t> stream)
{
    return BuildBmp({.width = width, .height = height, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 2, .palette = {kA, kB}, .pixelData = stream});
}

// 16-bit bit fields with the given masks after a 40-byte header.
std::vector<uint8_t> Masked16(uint32_t red, uint32_t green, uint32_t blue)
{
    return BuildBmp({.width = 2, .height = 2, .bitsPerPixel = 16, .compression = 3, .masks = {red, green, blue, 0}, .pixelData = std::vector<uint8_t>(8, 0)});
}

std::vector<BrokenCase> BrokenCases()
{
    const std::vector<uint8_t> base = BuildBmp24(2, 2, {kA, kB, kC, kD});
    const std::vector<uint8_t> core = BuildBmp({.headerSize = 12, .width = 2, .height = 2, .pixelData = std::vector<uint8_t>(16, 0)});
    std::vector<uint8_t> runaway;
    for (int i = 0; i < 1000; ++i) {
        runaway.push_back(255);
        runaway.push_back(1);
    }
    return {
        {"empty file", {}, BmpStatus::kNotBitmap},
        {"one byte", {'B'}, BmpStatus::kNotBitmap},
        {"does not begin with BM", Patched16(base, 0, 0x4142), BmpStatus::kNotBitmap},
        {"an icon file", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0}, BmpStatus::kNotBitmap},
        {"file header only", Cut(base, 14), BmpStatus::kTruncated},
        {"information header cut short", Cut(base, 30), BmpStatus::kTruncated},
        {"pixel rows cut short", Cut(base, base.size() - 3), BmpStatus::kTruncated},
        {"100000 x 100000 claimed", Patched32(Patched32(base, kBmpWidthOffset, 100000), kBmpHeightOffset, 100000), BmpStatus::kTruncated},
        {"width times bits per pixel past 32 bits",
         Patched16(Patched32(Patched32(base, kBmpWidthOffset, 0x7FFFFFFF), kBmpHeightOffset, 1), kBmpBitsPerPixelOffset, 32), BmpStatus::kTruncated},
        {"2^31 - 1 rows, top-down", Patched32(base, kBmpHeightOffset, static_cast<uint32_t>(-0x7FFFFFFF)), BmpStatus::kTruncated},
        {"palette count past the end of the file",
         BuildBmp({.width = 2, .height = 2, .bitsPerPixel = 8, .colorsUsed = 256, .palette = {kA, kB}, .pixelData = std::vector<uint8_t>(8, 0), .pixelOffset = 0}),
         BmpStatus::kTruncated},
        {"pixel offset past the end of the file", Patched32(base, kBmpPixelOffsetOffset, 100000), BmpStatus::kTruncated},
        {"pixel offset inside the headers", Patched32(base, kBmpPixelOffsetOffset, 10), BmpStatus::kMalformed},
        {"masks after a 40-byte header cut off", Cut(Masked16(0xF800, 0x07E0, 0x001F), 14 + 40 + 6), BmpStatus::kTruncated},
        {"RLE stream without end-of-bitmap", Rle8(2, 2, {2, 1}), BmpStatus::kTruncated},
        {"RLE runaway on one row", Rle8(2, 2, runaway), BmpStatus::kTruncated},
        {"RLE ends inside a delta", Rle8(2, 2, {0, 2, 1}), BmpStatus::kTruncated},
        {"RLE ends inside an absolute run", Rle8(2, 2, {0, 5, 1, 1}), BmpStatus::kTruncated},
        {"RLE ends before an absolute run's pad", Rle8(2, 2, {0, 3, 1, 1, 1}), BmpStatus::kTruncated},
        {"zero width", Patched32(base, kBmpWidthOffset, 0), BmpStatus::kMalformed},
        {"negative width", Patched32(base, kBmpWidthOffset, static_cast<uint32_t>(-2)), BmpStatus::kMalformed},
        {"zero height", Patched32(base, kBmpHeightOffset, 0), BmpStatus::kMalformed},
        {"INT_MIN height", Patched32(base, kBmpHeightOffset, 0x80000000u), BmpStatus::kMalformed},
        {"core zero width", Patched16(core, kBmpWidthOffset, 0), BmpStatus::kMalformed},
        {"core 16 bits per pixel", Patched16(core, 24, 16), BmpStatus::kUnsupported},
        {"planes 2", Patched16(base, kBmpPlanesOffset, 2), BmpStatus::kMalformed},
        {"7 bits per pixel", Patched16(base, kBmpBitsPerPixelOffset, 7), BmpStatus::kUnsupported},
        {"0 bits per pixel", Patched16(base, kBmpBitsPerPixelOffset, 0), BmpStatus::kUnsupported},
        {"64 bits per pixel", Patched16(base, kBmpBitsPerPixelOffset, 64), BmpStatus::kUnsupported},
        {"JPEG compression", Patched32(base, kBmpCompressionOffset, 4), BmpStatus::kUnsupported},
        {"compression 99", Patched32(base, kBmpCompressionOffset, 99), BmpStatus::kUnsupported},
        {"RLE8 with 24 bits per pixel", Patched32(base, kBmpCompressionOffset, 1), BmpStatus::kMalformed},
        {"RLE4 with 24 bits per pixel", Patched32(base, kBmpCompressionOffset, 2), BmpStatus::kMalformed},
        {"bit fields with 24 bits per pixel", Patched32(base, kBmpCompressionOffset, 3), BmpStatus::kMalformed},
        {"header size 64", Patched32(base, kBmpHeaderSizeOffset, 64), BmpStatus::kUnsupported},
        {"header size 0xFFFFFFFF", Patched32(base, kBmpHeaderSizeOffset, 0xFFFFFFFFu), BmpStatus::kUnsupported},
        {"mask with a gap", Masked16(0xF00F, 0x00F0, 0), BmpStatus::kMalformed},
        {"overlapping masks", Masked16(0xF800, 0x0FE0, 0x001F), BmpStatus::kMalformed},
        {"16-bit mask above bit 15", Masked16(0x10000, 0x07E0, 0x001F), BmpStatus::kMalformed},
    };
}

TEST(BmpDecode, BrokenFilesAreRefusedAndLeaveNothing)
{
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        BmpPicture picture;
        picture.storedWidth = 7; // shows that a refusal clears the result
        const BmpResult result = DecodeBmp(MemoryByteSource(c.bytes.data(), c.bytes.size()), kMaxStoredSide, &picture);
        EXPECT_EQ(result.status, c.status) << result.reason;
        EXPECT_NE(std::string(result.reason), "");
        EXPECT_EQ(picture.storedWidth, 0);
        EXPECT_EQ(picture.storedHeight, 0);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

// Decoding never fails other than cleanly: every prefix of every sound picture, and every
// header byte set to 0x00 or 0xFF, gives either a whole picture or an empty one.
TEST(BmpDecode, CutAndCorruptedCopiesDecodeWholeOrNotAtAll)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = BuildBmp(c.fixture);
        std::vector<std::vector<uint8_t>> variants;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            variants.push_back(Cut(bytes, length));
        }
        for (std::size_t i = 2; i < std::min<std::size_t>(bytes.size(), 80); ++i) {
            for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
                std::vector<uint8_t> corrupted = bytes;
                corrupted[i] = value;
                variants.push_back(corrupted);
            }
        }
        for (const std::vector<uint8_t>& variant : variants) {
            BmpPicture picture;
            const BmpResult result = DecodeBmp(MemoryByteSource(variant.data(), variant.size()), kMaxStoredSide, &picture);
            if (result.status == BmpStatus::kOk) {
                EXPECT_GE(picture.storedWidth, 1);
                EXPECT_LE(picture.storedWidth, kMaxStoredSide);
                EXPECT_LE(picture.storedHeight, kMaxStoredSide);
                EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.storedWidth) * static_cast<std::size_t>(picture.storedHeight));
            } else {
                EXPECT_TRUE(picture.pixels.empty());
                EXPECT_EQ(picture.storedWidth, 0);
            }
        }
        // A sound picture cut anywhere inside its headers or palette is refused.
        const std::size_t pixelStart = bytes.size() - c.fixture.pixelData.size();
        for (std::size_t length = 0; length < pixelStart; ++length) {
            const std::vector<uint8_t> cut = Cut(bytes, length);
            BmpPicture picture;
            EXPECT_NE(DecodeBmp(MemoryByteSource(cut.data(), cut.size()), kMaxStoredSide, &picture).status, BmpStatus::kOk) << "length " << length;
        }
    }
}

TEST(BmpDecode, HeadersAloneDescribeThePicture)
{
    const std::vector<uint8_t> bytes = BuildBmp({.headerSize = 108, .width = 600, .height = -700, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 3,
                                                 .palette = {kA, kB, kC}, .pixelData = {0, 1}});
    BmpForm form;
    const BmpResult result = ReadBmpForm(MemoryByteSource(bytes.data(), bytes.size()), &form);
    ASSERT_EQ(result.status, BmpStatus::kOk) << result.reason;
    EXPECT_EQ(form.headerKind, BmpHeaderKind::kV4);
    EXPECT_EQ(form.headerSize, 108u);
    EXPECT_EQ(form.width, 600);
    EXPECT_EQ(form.height, 700);
    EXPECT_TRUE(form.topDown);
    EXPECT_EQ(form.bitsPerPixel, 8);
    EXPECT_EQ(form.compression, kBmpRle8);
    EXPECT_EQ(form.paletteSize, 3);
    EXPECT_EQ(form.pixelOffset, 14u + 108u + 12u);
    EXPECT_STREQ(BmpStatusName(BmpStatus::kTruncated), "truncated");
}

// ---------------------------------------------------------------------------------------------
// The image store

class ImageStore : public testing::Test {
protected:
    void SetUp() override
    {
        FreeAllPictures();
        directory = MakeScratchDirectory();
        ASSERT_FALSE(directory.empty());
    }

    void TearDown() override
    {
        EndPixelAccess();
        FreeAllPictures();
        RemoveScratchDirectory(directory);
    }

    // Writes the bytes into the scratch directory and returns the file's path.
    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = directory + "/" + name;
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    std::string directory;
};

// The size a slot reports, as one pair.
std::pair<int, int> SizeOf(int slot)
{
    int width = -1;
    int height = -1;
    PictureSize(slot, &width, &height);
    return {width, height};
}

TEST_F(ImageStore, ReadsFollowThePictureAndAreInvalidOutsideIt)
{
    LoadPicture(kMapSlot, Write("six.bmp", BuildBmp24(3, 2, kSix)).c_str());
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(3, 2));
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel); // no access open yet
    BeginPixelAccess(kMapSlot);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(ReadPixel(x, y), kSix[static_cast<std::size_t>(y * 3 + x)]) << x << ", " << y;
        }
    }
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& [x, y] : outside) {
        EXPECT_EQ(ReadPixel(x, y), kInvalidPixel) << x << ", " << y;
    }
    EndPixelAccess();
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
}

TEST_F(ImageStore, FailedLoadsLeaveTheSlotEmpty)
{
    const std::string fifo = directory + "/pipe.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string failures[] = {
        directory + "/missing.bmp",
        directory,                                                     // a directory
        fifo,                                                          // a pipe nobody writes: no hang
        Write("text.bmp", {'h', 'e', 'l', 'l', 'o'}),                  // not "BM"
        Write("cut.bmp", Cut(BuildBmp24(3, 2, kSix), 40)),             // truncated header
        Write("rows.bmp", Cut(BuildBmp24(3, 2, kSix), 14 + 40 + 12)),  // truncated pixels
    };
    for (const std::string& path : failures) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(CreateBlackPicture(kMapSlot, 4, 4));
        LoadPicture(kMapSlot, path.c_str());
        EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(0, 0));
        BeginPixelAccess(kMapSlot);
        EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
        EndPixelAccess();
    }
    LoadPicture(kMapSlot, nullptr);
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(0, 0));
}

TEST_F(ImageStore, EveryBrokenFileLeavesTheSlotEmpty)
{
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CreateBlackPicture(7, 2, 2));
        LoadPicture(7, Write("broken.bmp", c.bytes).c_str());
        EXPECT_EQ(SizeOf(7), std::make_pair(0, 0));
    }
}

TEST_F(ImageStore, SlotsAreIndependentAndFreedOneOrAll)
{
    LoadPicture(kMapSlot, Write("a.bmp", BuildBmp24(3, 2, kSix)).c_str());
    ASSERT_TRUE(CreateBlackPicture(kWorkImageSlot, 512, 512));
    ASSERT_TRUE(CreateBlackPicture(-5, 1, 1));
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(3, 2));
    EXPECT_EQ(SizeOf(kWorkImageSlot), std::make_pair(512, 512));
    EXPECT_EQ(SizeOf(-5), std::make_pair(1, 1));
    EXPECT_EQ(SizeOf(1), std::make_pair(0, 0));
    BeginPixelAccess(kWorkImageSlot);
    EXPECT_EQ(ReadPixel(511, 511), 0u);
    BeginPixelAccess(kMapSlot); // ends the access on slot 1000
    EXPECT_EQ(ReadPixel(2, 1), kF);
    EXPECT_EQ(ReadPixel(511, 511), kInvalidPixel);
    EndPixelAccess();
    FreePicture(kWorkImageSlot);
    EXPECT_EQ(SizeOf(kWorkImageSlot), std::make_pair(0, 0));
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(3, 2));
    FreeAllPictures();
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(0, 0));
    EXPECT_EQ(SizeOf(-5), std::make_pair(0, 0));
}

TEST_F(ImageStore, EmptyingTheOpenSlotEmptiesTheAccess)
{
    ASSERT_TRUE(CreateBlackPicture(3, 2, 2));
    BeginPixelAccess(3);
    EXPECT_EQ(ReadPixel(1, 1), 0u);
    FreePicture(3);
    EXPECT_EQ(ReadPixel(1, 1), kInvalidPixel);
    ASSERT_TRUE(CreateBlackPicture(3, 2, 2));
    BeginPixelAccess(3);
    LoadPicture(3, (directory + "/missing.bmp").c_str());
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
    ASSERT_TRUE(CreateBlackPicture(3, 2, 2));
    BeginPixelAccess(3);
    FreeAllPictures();
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
    BeginPixelAccess(99); // an empty slot
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
}

TEST_F(ImageStore, BlackPicturesOfAllowedSizesOnly)
{
    struct SizeCase {
        int width;
        int height;
        bool made;
    };
    const SizeCase cases[] = {{1, 1, true},    {513, 513, true},  {512, 1, true},  {0, 5, false}, {5, 0, false},
                              {-1, 5, false},  {514, 5, false},   {5, 514, false}, {INT_MIN, INT_MIN, false}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        LoadPicture(kWorkImageSlot, Write("old.bmp", BuildBmp24(3, 2, kSix)).c_str());
        ASSERT_EQ(SizeOf(kWorkImageSlot), std::make_pair(3, 2));
        EXPECT_EQ(CreateBlackPicture(kWorkImageSlot, c.width, c.height), c.made);
        EXPECT_EQ(SizeOf(kWorkImageSlot), c.made ? std::make_pair(c.width, c.height) : std::make_pair(0, 0));
        BeginPixelAccess(kWorkImageSlot);
        EXPECT_EQ(ReadPixel(0, 0), c.made ? 0u : kInvalidPixel);
        if (c.made) {
            EXPECT_EQ(ReadPixel(c.width - 1, c.height - 1), 0u);
            EXPECT_EQ(ReadPixel(c.width, 0), kInvalidPixel);
        }
        EndPixelAccess();
    }
}

// A picture larger than the kept corner: its colour at (x, y) spells out x and y.
PixelColor CoordinateColor(int x, int y)
{
    return static_cast<PixelColor>((x & 0xFF) | ((y & 0xFF) << 8) | (((x >> 8) | ((y >> 8) << 4)) << 16));
}

TEST_F(ImageStore, LargePicturesKeepTheirTopLeftCorner)
{
    const int width = 600;
    const int height = 520;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(CoordinateColor(x, y));
        }
    }
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const std::vector<uint8_t> bytes = BuildBmp({.width = width, .height = topDown ? -height : height,
                                                     .pixelData = PackRows(width, height, 24, topDown, pixels)});
        LoadPicture(kMapSlot, Write("large.bmp", bytes).c_str());
        EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(width, height));
        BeginPixelAccess(kMapSlot);
        const std::pair<int, int> kept[] = {{0, 0}, {512, 0}, {0, 512}, {512, 512}, {300, 17}};
        for (const auto& [x, y] : kept) {
            EXPECT_EQ(ReadPixel(x, y), CoordinateColor(x, y)) << x << ", " << y;
        }
        // Inside the declared picture but past the kept corner: documented as invalid.
        EXPECT_EQ(ReadPixel(513, 0), kInvalidPixel);
        EXPECT_EQ(ReadPixel(0, 513), kInvalidPixel);
        EndPixelAccess();
    }
}

TEST_F(ImageStore, LoadRecordFollowsTheLastLoadIntoEachSlot)
{
    PictureLoadReport report;
    EXPECT_FALSE(LastPictureLoad(41, &report)); // never loaded
    const std::vector<uint8_t> six = BuildBmp24(3, 2, kSix);
    LoadPicture(41, Write("six.bmp", six).c_str());
    ASSERT_TRUE(LastPictureLoad(41, &report));
    EXPECT_TRUE(report.opened);
    EXPECT_EQ(report.fileSize, six.size());
    EXPECT_EQ(report.result.status, BmpStatus::kOk);
    EXPECT_EQ(report.form.width, 3);
    EXPECT_EQ(report.form.bitsPerPixel, 24);
    FreePicture(41); // freeing keeps the record
    ASSERT_TRUE(LastPictureLoad(41, &report));
    EXPECT_EQ(report.form.height, 2);

    struct RecordCase {
        std::string path;
        bool opened;
        BmpStatus status;
    };
    const RecordCase cases[] = {
        {directory + "/missing.bmp", false, BmpStatus::kNotBitmap},
        {Write("text.bmp", {'h', 'i'}), true, BmpStatus::kNotBitmap},
        {Write("rows.bmp", Cut(six, six.size() - 4)), true, BmpStatus::kTruncated},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.path);
        LoadPicture(41, c.path.c_str());
        ASSERT_TRUE(LastPictureLoad(41, &report));
        EXPECT_EQ(report.opened, c.opened);
        EXPECT_EQ(report.result.status, c.status);
        EXPECT_NE(std::string(report.result.reason), "");
    }
    EXPECT_FALSE(LastPictureLoad(42, &report)); // other slots untouched
}

TEST_F(ImageStore, HugeRlePictureKeepsOnlyTheCorner)
{
    // 100000 x 100000 declared, one run in the top row of a top-down stream.
    const std::vector<uint8_t> bytes = BuildBmp({.width = 100000, .height = -100000, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 2,
                                                 .palette = {kA, kB}, .pixelData = {255, 1, 255, 1, 255, 1, 0, 1}});
    BmpPicture picture;
    ASSERT_EQ(DecodeBmp(MemoryByteSource(bytes.data(), bytes.size()), kMaxStoredSide, &picture).status, BmpStatus::kOk);
    EXPECT_EQ(picture.storedWidth, kMaxStoredSide);
    EXPECT_EQ(picture.storedHeight, kMaxStoredSide);
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(kMaxStoredSide) * kMaxStoredSide);

    LoadPicture(kMapSlot, Write("huge.bmp", bytes).c_str());
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(100000, 100000));
    BeginPixelAccess(kMapSlot);
    EXPECT_EQ(ReadPixel(512, 0), kB);
    EXPECT_EQ(ReadPixel(0, 1), 0u);
    EXPECT_EQ(ReadPixel(513, 0), kInvalidPixel);
    EXPECT_EQ(ReadPixel(99999, 99999), kInvalidPixel);
    EndPixelAccess();
}

} // namespace
