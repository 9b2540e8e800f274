// Writes the fuzz targets' seed corpora, built with the same writers the unit tests use: into
// DIR/bmp one small, sound bitmap of every header, depth and compression the reader accepts; into
// DIR/picture one small PNG of every colour type, depth and interlace (stored and deflated); into
// DIR/flight a few flight files of the forms people write.
// Usage: make_fuzz_seeds DIR (the directory and its three folders must exist).
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/png_writer.h"

namespace {

// The corpus covers 3 x 2 pictures: small enough to mutate quickly, wide enough for padding.
constexpr int kWidth = 3;
// Two rows are the least that can tell a bottom-up picture from a top-down one. With three pixels
// a 24-bit row takes 9 bytes and is padded to 12, since bitmap rows end on a 4-byte boundary.
constexpr int kHeight = 2;
// These four are values of the bitmap header's compression field. A seed that names none of them
// keeps the fixture's own default.
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kAlphaBitfields = 6;

// One bitmap to write. The name becomes the file's name in DIR/bmp, so it must be unique: a second
// seed of the same name would be written to the same path.
struct Seed {
    const char* name;
    BmpFixture fixture;
};

// Six colours, then the same as 16- and 32-bit words of the layouts below.
const std::vector<uint32_t> kSix = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xABCDEF, 0x806040};
// Serves as the palette of the 8-bit seeds. Every index those seeds use, in kIndices or in
// run-length data, stays below 4 and so names an entry here.
const std::vector<uint32_t> kFour = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
// Full red, green and blue, white, the lowest bit of each channel (0x0421), and the top bit alone.
// That last bit is outside the 5-5-5 channels, but under the header56 seed's masks it is the alpha
// bit.
const std::vector<uint32_t> kWords555 = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0421, 0x8000};
// Green has six bits here, so 0x0841 is red 1, green 2, blue 1, and 0x0020 is the lowest green bit
// alone.
const std::vector<uint32_t> kWords565 = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0841, 0x0020};
// The top byte is filled with 0xAA rather than zero, so a reader that lets the unused byte of a
// 32-bit pixel through gives a visibly wrong value. Under the alphabitfields32 masks the same byte
// is the blue channel.
const std::vector<uint32_t> kWordsXrgb = {0xAA0000FF, 0xAA00FF00, 0xAAFF0000, 0xAA563412, 0xAAEFCDAB, 0xAA406080};
const std::vector<uint32_t> kIndices = {0, 1, 2, 3, 1, 0};

// Sixteen palette entries of distinct colours.
std::vector<uint32_t> Palette16()
{
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i) {
        // Entries are 16 apart in each byte, and the added 0x0F lifts the middle one: entry 0 is
        // 0x000F00 and entry 15 is 0xF0FFF0. The middle byte ends at exactly 0xFF, so nothing
        // carries into the byte above.
        palette.push_back(i * 0x101010u + 0x000F00u);
    }
    return palette;
}

// Fields left out of an entry keep the fixture's defaults, and those given must follow the order
// in which BmpFixture declares them. A negative height declares a top-down picture; where such a
// seed packs its rows with PackRows, the flag after the depth must be true to match.
std::vector<Seed> Seeds()
{
    // The run-length seeds are written by hand as pairs of count and value, where a count of 0
    // starts an escape. In rle8-runs, 2 1 and 1 2 give indices 1 1 2, and 0 0 ends that row one
    // pixel short. Then 0 3 announces three literal indices, 3 2 1, with a zero byte to keep the
    // length even; 1 0 adds the last pixel and 0 1 ends the picture. In rle8-delta, 0 2 1 1 moves
    // one pixel right and one row on, leaving the pixels between unwritten.
    return {
        {"rgb24-bottom-up", {.width = kWidth, .height = kHeight, .pixelData = PackRows(kWidth, kHeight, 24, false, kSix)}},
        {"rgb24-top-down", {.width = kWidth, .height = -kHeight, .pixelData = PackRows(kWidth, kHeight, 24, true, kSix)}},
        {"rgb24-core", {.headerSize = 12, .width = kWidth, .height = kHeight, .pixelData = PackRows(kWidth, kHeight, 24, false, kSix)}},
        {"rgb24-v4", {.headerSize = 108, .width = kWidth, .height = kHeight, .pixelData = PackRows(kWidth, kHeight, 24, false, kSix)}},
        {"rgb24-v5", {.headerSize = 124, .width = kWidth, .height = kHeight, .pixelData = PackRows(kWidth, kHeight, 24, false, kSix)}},
        {"rgb32", {.width = kWidth, .height = kHeight, .bitsPerPixel = 32, .pixelData = PackRows(kWidth, kHeight, 32, false, kWordsXrgb)}},
        {"rgb16-555", {.width = kWidth, .height = kHeight, .bitsPerPixel = 16, .pixelData = PackRows(kWidth, kHeight, 16, false, kWords555)}},
        {"bitfields16-565", {.width = kWidth, .height = kHeight, .bitsPerPixel = 16, .compression = kBitfields, .masks = {0xF800, 0x07E0, 0x001F, 0},
                             .pixelData = PackRows(kWidth, kHeight, 16, false, kWords565)}},
        {"bitfields16-header52", {.headerSize = 52, .width = kWidth, .height = kHeight, .bitsPerPixel = 16, .compression = kBitfields,
                                  .masks = {0x0F00, 0x00F0, 0x000F, 0}, .pixelData = PackRows(kWidth, kHeight, 16, false, kWords555)}},
        {"bitfields16-header56", {.headerSize = 56, .width = kWidth, .height = kHeight, .bitsPerPixel = 16, .compression = kBitfields,
                                  .masks = {0x001F, 0x03E0, 0x7C00, 0x8000}, .pixelData = PackRows(kWidth, kHeight, 16, false, kWords555)}},
        {"bitfields32-v4", {.headerSize = 108, .width = kWidth, .height = kHeight, .bitsPerPixel = 32, .compression = kBitfields,
                            .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0}, .pixelData = PackRows(kWidth, kHeight, 32, false, kWordsXrgb)}},
        {"alphabitfields32", {.width = kWidth, .height = -kHeight, .bitsPerPixel = 32, .compression = kAlphaBitfields,
                              .masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, .pixelData = PackRows(kWidth, kHeight, 32, true, kWordsXrgb)}},
        {"palette8", {.width = kWidth, .height = kHeight, .bitsPerPixel = 8, .colorsUsed = 4, .palette = kFour,
                      .pixelData = PackRows(kWidth, kHeight, 8, false, kIndices)}},
        {"palette8-offset-zero", {.width = kWidth, .height = kHeight, .bitsPerPixel = 8, .colorsUsed = 300, .palette = kFour,
                                  .pixelData = PackRows(kWidth, kHeight, 8, false, kIndices), .pixelOffset = 0}},
        {"palette4", {.width = kWidth, .height = kHeight, .bitsPerPixel = 4, .palette = Palette16(),
                      .pixelData = PackRows(kWidth, kHeight, 4, false, {15, 0, 7, 8, 1, 14})}},
        {"palette4-core", {.headerSize = 12, .width = kWidth, .height = kHeight, .bitsPerPixel = 4, .palette = Palette16(),
                           .pixelData = PackRows(kWidth, kHeight, 4, false, {15, 0, 7, 8, 1, 14})}},
        {"palette1", {.width = 9, .height = kHeight, .bitsPerPixel = 1, .palette = {0x000000, 0xFFFFFF},
                      .pixelData = PackRows(9, kHeight, 1, false, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0})}},
        {"rle8-runs", {.width = 4, .height = kHeight, .bitsPerPixel = 8, .compression = kRle8, .colorsUsed = 4, .palette = kFour,
                       .pixelData = {2, 1, 1, 2, 0, 0, 0, 3, 3, 2, 1, 0, 1, 0, 0, 1}}},
        {"rle8-delta", {.width = 4, .height = 3, .bitsPerPixel = 8, .compression = kRle8, .colorsUsed = 4, .palette = kFour,
                        .pixelData = {0, 2, 1, 1, 1, 3, 0, 1}}},
        {"rle8-top-down", {.width = kWidth, .height = -kHeight, .bitsPerPixel = 8, .compression = kRle8, .colorsUsed = 4, .palette = kFour,
                           .pixelData = {3, 1, 0, 0, 3, 2, 0, 1}}},
        {"rle4-runs", {.width = 6, .height = kHeight, .bitsPerPixel = 4, .compression = kRle4, .palette = Palette16(),
                       .pixelData = {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 1, 0x10, 0, 1}}},
        {"rle4-absolute-even", {.width = 4, .height = 1, .bitsPerPixel = 4, .compression = kRle4, .palette = Palette16(),
                                .pixelData = {0, 3, 0x76, 0x50, 1, 0x30, 0, 1}}},
    };
}

// A sound PNG seed: its colour type, depth, interlace and extra chunks.
struct PngSeed {
    // Names two files, one with this name and one with "-deflated" added, so both must stay
    // unique.
    const char* name;
    uint8_t colorType;
    uint8_t depth;
    bool interlaced;
    // Red, green and blue bytes in turn, three to an entry; empty for the other colour types.
    std::vector<uint8_t> palette;
    // Its form depends on the colour type: one 16-bit big-endian sample for grey ({0, 3} is level
    // 3), three for RGB, and one alpha byte per entry for a palette, where {128, 0} makes entry 0
    // half clear, entry 1 fully clear and leaves the rest opaque.
    std::vector<uint8_t> transparency;
};

// Small pictures, odd sides so that Adam7 leaves passes partly empty.
constexpr uint32_t kPngWidth = 5;
// At 5 x 3 the third Adam7 pass, which starts at row 4, has no pixels at all, while the second,
// which starts at column 4, has just one.
constexpr uint32_t kPngHeight = 3;

// Transparency is given only to grey, RGB and palette seeds, because PNG forbids that chunk for
// the types that carry their own alpha.
std::vector<PngSeed> PngSeeds()
{
    // Four entries, matching the i % 4 by which BuildPngSeed picks its indices; shortening this
    // means changing that too.
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 99, 199};
    return {
        {"grey1", kPngGrey, 1, false, {}, {}},
        {"grey2-interlaced", kPngGrey, 2, true, {}, {}},
        {"grey4", kPngGrey, 4, false, {}, {}},
        {"grey8-trns", kPngGrey, 8, false, {}, {0, 3}},
        {"grey16", kPngGrey, 16, true, {}, {}},
        {"rgb8", kPngRgb, 8, false, {}, {}},
        {"rgb8-interlaced-trns", kPngRgb, 8, true, {}, {0, 1, 0, 2, 0, 3}},
        {"rgb16", kPngRgb, 16, false, {}, {}},
        {"palette1", kPngPalette, 1, false, palette, {}},
        {"palette4-interlaced", kPngPalette, 4, true, palette, {}},
        {"palette8-trns", kPngPalette, 8, false, palette, {128, 0}},
        {"grey-alpha8", kPngGreyAlpha, 8, false, {}, {}},
        {"grey-alpha16-interlaced", kPngGreyAlpha, 16, true, {}, {}},
        {"rgba8", kPngRgba, 8, true, {}, {}},
        {"rgba16", kPngRgba, 16, false, {}, {}},
    };
}

// The seed's picture with its rows stored as they are, or deflated by zlib.
std::vector<uint8_t> BuildPngSeed(const PngSeed& seed, bool deflated)
{
    const int samples = PngSamples(seed.colorType);
    // Bits of a whole pixel, from 1 for grey1 to 64 for rgba16, so any pixel fits one 64-bit word.
    const int bits = samples * seed.depth;
    std::vector<uint64_t> pixels;
    for (uint32_t i = 0; i < kPngWidth * kPngHeight; ++i) {
        // A multiplicative scramble that wraps modulo 2^64: it gives varied samples, yet the same
        // ones on every run, so the corpus is reproducible.
        const uint64_t level = (i * 0x9E3779B97F4A7C15ull) >> 7;
        const uint64_t value = seed.colorType == kPngPalette ? i % 4 : level;
        // Keeps the pixel's own low bits, 0xFFFFFF for 24. A 64-bit pixel is taken whole, since
        // shifting a 64-bit one by 64 is undefined.
        pixels.push_back(bits == 64 ? value : value & ((uint64_t{1} << bits) - 1));
    }
    PngFixture fixture{kPngWidth, kPngHeight, seed.depth, seed.colorType, static_cast<uint8_t>(seed.interlaced ? 1 : 0),
                       seed.palette, seed.transparency, PngRows(kPngWidth, kPngHeight, bits, seed.interlaced, pixels), {}};
    // Unless the rows are deflated here, the fixture's compressed bytes stay empty.
    if (deflated) {
        // compressBound allows for rows that do not shrink at all. compress2 takes size as the
        // room available and sets it to the bytes written, so the second resize cuts off the
        // unused tail.
        uLongf size = compressBound(static_cast<uLong>(fixture.rows.size()));
        fixture.compressed.resize(size);
        compress2(fixture.compressed.data(), &size, fixture.rows.data(), static_cast<uLong>(fixture.rows.size()), Z_BEST_COMPRESSION);
        fixture.compressed.resize(size);
    }
    return BuildPng(fixture);
}

// Pictures of the forms flyscape's maps come in, large enough for zlib's dynamic codes, their
// rows under each of the five filters in turn (any filtered bytes make a sound picture).
std::vector<uint8_t> BuildFilteredPngSeed(uint8_t colorType, uint8_t depth)
{
    // These hide the file's own 3 x 2 size inside this function.
    constexpr uint32_t kWidth = 40;
    constexpr uint32_t kHeight = 15;
    constexpr int kFilters = 5;
    const int bits = PngSamples(colorType) * depth;
    std::vector<uint64_t> pixels;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        // The level holds for three columns and rises by 7 a row, so the rows have repeats for
        // zlib to find. It peaks at 13 + 98 = 111, which fits a byte, so the multiplication below
        // copies it into all eight bytes without a carry. Pixel 47, at column 7 of row 1, has
        // level 2 + 7 = 9.
        const uint64_t wave = (i % kWidth) / 3 + (i / kWidth) * 7;
        pixels.push_back((wave * 0x0101010101010101ull) & ((uint64_t{1} << bits) - 1));
    }
    PngFixture fixture{kWidth, kHeight, depth, colorType, 0, {}, {}, PngRows(kWidth, kHeight, bits, false, pixels), {}};
    // Dividing evenly works only because the picture is not interlaced, so all rows have one
    // length: for 8-bit RGB, a filter byte and 120 sample bytes, 121 in all.
    const std::size_t rowBytes = fixture.rows.size() / kHeight;
    for (uint32_t y = 0; y < kHeight; ++y) {
        // Overwrites only the leading filter byte, so each filter gets three of the 15 rows. The
        // samples are not filtered to match, and a decoder therefore sees other colours than the
        // wave above.
        fixture.rows[y * rowBytes] = static_cast<uint8_t>(y % kFilters);
    }
    uLongf size = compressBound(static_cast<uLong>(fixture.rows.size()));
    fixture.compressed.resize(size);
    compress2(fixture.compressed.data(), &size, fixture.rows.data(), static_cast<uLong>(fixture.rows.size()), Z_DEFAULT_COMPRESSION);
    fixture.compressed.resize(size);
    return BuildPng(fixture);
}

// Flight files: a recording, the forms a hand may give, a byte-order mark and Windows line ends.
const char* const kFlightSeeds[][2] = {
    {"recorded", "# flyscape flight path: one line per frame\n# x y altitude heading pitch distance look detail edge\n"
                 "256.000 256.000 120.00 0.78540 0.0000 1000 voxel on wrap\n"
                 "257.500 255.250 121.50 0.80000 -0.1500 1200 watercolour off clamp\n"},
    {"by-hand", "  # a flight written by hand\n\n154 402 176 3.30159 -0.15 1200 voxel on wrap\n"
                "1e3\t-2.5e2  4 -7 0.8 8000 watercolour on clamp\n"},
    {"windows", "\xEF\xBB\xBF" "1 2 3 0.5 0 100 voxel off wrap\r\n1 2 3 0.5 0 100 voxel off wrap\r\n"},
};

} // namespace

// One file per seed, named after it; exit status 1 when a file cannot be written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR   (writes the seeds into DIR/bmp, DIR/picture and DIR/flight)\n");
        // Status 2 marks wrong usage, apart from the 1 of a failed write.
        return 2;
    }
    const std::string folder = argv[1];
    // Every seed is built in memory before the first is written.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const Seed& seed : Seeds()) {
        files.emplace_back(folder + "/bmp/" + seed.name + ".bmp", BuildBmp(seed.fixture));
    }
    for (const PngSeed& seed : PngSeeds()) {
        files.emplace_back(folder + "/picture/" + seed.name + ".png", BuildPngSeed(seed, false));
        files.emplace_back(folder + "/picture/" + seed.name + "-deflated.png", BuildPngSeed(seed, true));
    }
    files.emplace_back(folder + "/picture/rgb8-filters.png", BuildFilteredPngSeed(kPngRgb, 8));
    files.emplace_back(folder + "/picture/grey16-filters.png", BuildFilteredPngSeed(kPngGrey, 16));
    files.emplace_back(folder + "/picture/rgba16-filters.png", BuildFilteredPngSeed(kPngRgba, 16));
    for (const auto& [name, text] : kFlightSeeds) {
        // The copy ends at the first zero byte, so a flight seed cannot contain one.
        const std::string content = text;
        files.emplace_back(folder + "/flight/" + name + ".path", std::vector<uint8_t>(content.begin(), content.end()));
    }
    for (const auto& [path, bytes] : files) {
        // The first failure ends the run: files already written stay, and those after it are not
        // tried.
        if (!WriteFileBytes(path, bytes)) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
