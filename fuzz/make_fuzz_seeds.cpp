// Writes the fuzz target's seed corpus: one small, sound bitmap of every header, depth and
// compression the reader accepts, built with the same writer the unit tests use.
// Usage: make_fuzz_seeds DIR (the directory must exist).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures/bmp_writer.h"

namespace {

// The corpus covers 3 x 2 pictures: small enough to mutate quickly, wide enough for padding.
constexpr int kWidth = 3;
constexpr int kHeight = 2;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kAlphaBitfields = 6;

struct Seed {
    const char* name;
    BmpFixture fixture;
};

// Six colours, then the same as 16- and 32-bit words of the layouts below.
const std::vector<uint32_t> kSix = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xABCDEF, 0x806040};
const std::vector<uint32_t> kFour = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
const std::vector<uint32_t> kWords555 = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0421, 0x8000};
const std::vector<uint32_t> kWords565 = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0841, 0x0020};
const std::vector<uint32_t> kWordsXrgb = {0xAA0000FF, 0xAA00FF00, 0xAAFF0000, 0xAA563412, 0xAAEFCDAB, 0xAA406080};
const std::vector<uint32_t> kIndices = {0, 1, 2, 3, 1, 0};

// Sixteen palette entries of distinct colours.
std::vector<uint32_t> Palette16()
{
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i) {
        palette.push_back(i * 0x101010u + 0x000F00u);
    }
    return palette;
}

std::vector<Seed> Seeds()
{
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

} // namespace

// One file per seed, named after it; exit status 1 when a file cannot be written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR   (writes the seed bitmaps into the existing directory DIR)\n");
        return 2;
    }
    for (const Seed& seed : Seeds()) {
        const std::string path = std::string(argv[1]) + "/" + seed.name + ".bmp";
        if (!WriteFileBytes(path, BuildBmp(seed.fixture))) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
