// The terrain maps: grid layout, the world-to-cell rule, and height.bmp and color.bmp read into
// HeightMap and ColorMap through slot 0, from pictures each test writes into its own directory;
// and PNG maps read into the same grids by the same rules, cell for cell as their bitmaps.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "terrain/map_pictures.h"
#include "terrain/terrain.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/png_writer.h"

namespace {

using PixelAt = std::function<PixelColor(int x, int y)>;

// kMapBound is the highest valid index, not a count, so cell loops run to and including kMapBound
// while sizes are worked out from kMapSide.
constexpr int kMapSide = kMapBound + 1; // 513 cells along each map axis

TEST(FloatGrid, BoundsLayoutAndZeroFill)
{
    struct GridCase {
        int bound0;
        int bound1;
        int bound2; // -2: declared with two bounds
        int extent0;
        int extent1;
        int extent2;
    };
    // An axis gets bound + 1 cells. A bound of -1 gives an axis of 0 cells, which empties the grid
    // even though the other extents stay 6 and 1. INT_MAX + 1 does not fit an int, and there all
    // three extents must come back as 0.
    const GridCase cases[] = {
        {512, 512, -2, 513, 513, 1},
        {512, 512, 2, 513, 513, 3},
        {0, 0, -2, 1, 1, 1},
        {3, 4, 5, 4, 5, 6},
        {-1, 5, -2, 0, 6, 1},
        {INT_MAX, INT_MAX, INT_MAX, 0, 0, 0}, // cannot be had: left empty
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bound0 << ", " << c.bound1 << ", " << c.bound2);
        FloatGrid grid;
        // The grid starts out dirty on purpose: a plain resize to a larger size would keep the
        // fifty old 7.0 values at the front, and the zero check below would find them.
        grid.extent0 = 9;
        grid.cells.assign(50, 7.0f); // an old block to be replaced
        // The marker is -2 because -1 is itself a bound under test. The two-bound call must give a
        // third extent of 1, so such a grid still multiplies out to its full cell count.
        if (c.bound2 == -2) {
            CreateFloatGrid(grid, c.bound0, c.bound1);
        } else {
            CreateFloatGrid(grid, c.bound0, c.bound1, c.bound2);
        }
        EXPECT_EQ(grid.extent0, c.extent0);
        EXPECT_EQ(grid.extent1, c.extent1);
        EXPECT_EQ(grid.extent2, c.extent2);
        ASSERT_EQ(grid.cells.size(), static_cast<std::size_t>(c.extent0) * static_cast<std::size_t>(c.extent1) * static_cast<std::size_t>(c.extent2));
        for (float cell : grid.cells) {
            ASSERT_EQ(cell, 0.0f);
        }
    }
}

TEST(FloatGrid, FirstIndexSlowest)
{
    FloatGrid heights;
    CreateFloatGrid(heights, kMapBound, kMapBound);
    heights(1, 0) = 1.0f;
    heights(0, 1) = 2.0f;
    heights(512, 512) = 3.0f;
    // With two indices the offset is first * 513 + second, so (1, 0) lands at 513 and (0, 1) at 1.
    // Swapped axes would exchange these two values.
    EXPECT_EQ(heights.cells[513], 1.0f);
    EXPECT_EQ(heights.cells[1], 2.0f);
    EXPECT_EQ(heights.cells[512 * 513 + 512], 3.0f);

    FloatGrid colors;
    CreateFloatGrid(colors, kMapBound, kMapBound, 2);
    colors(10, 20, 2) = 4.0f;
    // One step of the first index skips 513 * 3 = 1539 floats and one step of the second skips 3,
    // so (10, 20, 2) is at 15390 + 60 + 2 = 15452. The three channels of a cell lie side by side.
    EXPECT_EQ(colors.cells[10 * 1539 + 20 * 3 + 2], 4.0f);
}

TEST(WorldToCell, SumRoundedToFloatThenTruncated)
{
    struct CellCase {
        float world;
        int cell;
    };
    // The 255.99998f row tells float arithmetic from wider arithmetic: a sum kept in double would
    // stay at 511.9999847 and truncate to 511. The -256.5f row tells truncation from rounding
    // down, which would give cell -1, outside the grid.
    const CellCase cases[] = {
        {0.0f, 256},
        {-255.5f, 0},
        {100.25f, 356},
        {-255.99998f, 0},   // sum 0.0000153: just above 0
        {255.5f, 511},
        {255.99998f, 512},  // 511.9999847 is a tie between 511.99997 and 512: rounds to even, 512
        {-256.5f, 0},       // sum -0.5 truncates toward zero, not down
    };
    for (const CellCase& c : cases) {
        EXPECT_EQ(WorldToCell(c.world, kHalfExtent), c.cell) << c.world;
    }
}

// A 24-bit picture of the given size painted by pixelAt.
std::vector<uint8_t> Picture24(int width, int height, const PixelAt& pixelAt)
{
    // Rows are the outer loop, so pixel (x, y) is element y * width + x, with row 0 first.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(pixelAt(x, y));
        }
    }
    return BuildBmp24(width, height, pixels);
}

// What a map cell reads for a picture of the given size: the pixel, or 0xFFFFFFFF past it.
PixelAt Clipped(int width, int height, const PixelAt& pixelAt)
{
    // Capturing by value copies pixelAt into the returned function, which therefore stays valid
    // after the caller's argument is gone. The bounds are tested first, so pixelAt is never asked
    // about a position outside the picture.
    return [=](int x, int y) { return x < width && y < height ? pixelAt(x, y) : kInvalidPixel; };
}

// An 8-bit RGB PNG of the given size painted by pixelAt.
std::vector<uint8_t> Png24(int width, int height, const PixelAt& pixelAt)
{
    std::vector<uint64_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const PixelColor pixel = pixelAt(x, y);
            // PixelColor keeps red in its low byte, while the PNG samples need red on top, so the
            // outer channels trade places and green stays: 0x00FE01A5 becomes 0xA501FE. Without
            // the swap the PNG and bitmap tests would compare different pictures.
            rgb.push_back(((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu));
        }
    }
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    // The 24 bits per pixel given to PngRows are the three RGB channels at the depth of 8 in the
    // fixture, so these values have to change together.
    return BuildPng(PngFixture{w, h, 8, kPngRgb, 0, {}, {}, PngRows(w, h, 24, false, rgb), {}});
}

// One colour in every cell.
PixelAt Everywhere(PixelColor color)
{
    return [=](int, int) { return color; };
}

// All channels of kInvalidPixel are 0xFF, so both helpers below expect 255 in every cell when
// given this.
const PixelAt kUnreadable = Everywhere(kInvalidPixel);

// Every HeightMap cell holds the red of expected; the first difference and the count are shown.
void ExpectHeights(const TerrainMaps& maps, const PixelAt& expected)
{
    // The size is asserted before any cell is read, because the loops index up to (512, 512). A
    // failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(maps.HeightMap.cells.size(), static_cast<std::size_t>(kMapSide) * kMapSide);
    int wrong = 0;
    for (int y = 0; y <= kMapBound; ++y) {
        for (int x = 0; x <= kMapBound; ++x) {
            const float want = static_cast<float>(expected(x, y) & 0xFFu);
            // The count goes up only on a mismatch, since && skips its right side otherwise, so
            // one message stands for up to 263169 wrong cells. Comparing floats exactly is sound
            // here: whole numbers from 0 to 255 have exact float values.
            if (maps.HeightMap(x, y) != want && wrong++ == 0) {
                ADD_FAILURE() << "HeightMap(" << x << ", " << y << ") = " << maps.HeightMap(x, y) << ", expected " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Every ColorMap cell holds the channels of expected.
void ExpectColors(const TerrainMaps& maps, const PixelAt& expected)
{
    ASSERT_EQ(maps.ColorMap.cells.size(), static_cast<std::size_t>(kMapSide) * kMapSide * 3);
    int wrong = 0;
    for (int y = 0; y <= kMapBound; ++y) {
        for (int x = 0; x <= kMapBound; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Channel c sits at bit 8 * c: 0 is red, 1 green, 2 blue. A pixel of 0x00FE01A5
                // must therefore read 165, 1, 254.
                const float want = static_cast<float>((expected(x, y) >> (8 * c)) & 0xFFu);
                if (maps.ColorMap(x, y, c) != want && wrong++ == 0) {
                    ADD_FAILURE() << "ColorMap(" << x << ", " << y << ", " << c << ") = " << maps.ColorMap(x, y, c) << ", expected " << want;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The picture slots are shared by the whole process, so they are emptied both before and after
// each test; otherwise a picture left by one test could be seen by the next.
class TerrainMapsTest : public testing::Test {
protected:
    void SetUp() override
    {
        FreeAllPictures();
        directory = MakeScratchDirectory();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes its
        // pictures to paths built from an empty directory name.
        ASSERT_FALSE(directory.empty());
        heightPath = directory + "/height.bmp";
        colorPath = directory + "/color.bmp";
    }

    void TearDown() override
    {
        FreeAllPictures();
        RemoveScratchDirectory(directory);
    }

    void WriteHeight(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(WriteFileBytes(heightPath, bytes)); }
    void WriteColor(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(WriteFileBytes(colorPath, bytes)); }
    void Load() { LoadTerrainMapsFrom(maps, heightPath.c_str(), colorPath.c_str()); }

    std::string directory;
    std::string heightPath;
    std::string colorPath;
    // Kept between the loads of one test, so a load that failed to overwrite a cell would show the
    // value of the case before it.
    TerrainMaps maps;
};

// A picture whose colour spells out the position.
const PixelAt kPositionColor = [](int x, int y) {
    // Blue wraps at 251 rather than 256, so positions 256 apart still differ: (0, 0) and (256, 0)
    // both have red 0, but their blues are 0 and 5.
    return static_cast<PixelColor>((x & 0xFF) | ((y & 0xFF) << 8) | (((x + y) % 251) << 16));
};

TEST_F(TerrainMapsTest, SingleRedPixelLandsAtItsColumnAndRow)
{
    const PixelAt red = [](int x, int y) { return x == 10 && y == 20 ? 0x0000FFu : 0u; };
    // No height.bmp is written here, so this test says nothing about HeightMap.
    WriteColor(Picture24(kMapSide, kMapSide, red));
    Load();
    EXPECT_EQ(maps.ColorMap(10, 20, 0), 255.0f);
    EXPECT_EQ(maps.ColorMap(10, 20, 1), 0.0f);
    EXPECT_EQ(maps.ColorMap(10, 20, 2), 0.0f);
    EXPECT_EQ(maps.ColorMap(20, 10, 0), 0.0f); // not transposed
    ExpectColors(maps, red);
}

TEST_F(TerrainMapsTest, HeightsAreTheRedChannelOnly)
{
    struct HeightCase {
        const char* name;
        PixelAt pixelAt;
    };
    // The second case has height 0 although two channels are at full strength, so an average or a
    // brightness formula would fail it. In the third, green stays within 128 to 134 and blue at
    // 128 while red follows the column; column 300 must read 300 - 256 = 44.
    const HeightCase cases[] = {
        {"grey levels", [](int x, int y) { return static_cast<PixelColor>(((x * 3 + y * 5) % 256) * 0x010101u); }},
        {"red 0 under bright green and blue", Everywhere(0x00FFFF00u)},
        {"red differs from green and blue", [](int x, int y) { return static_cast<PixelColor>((x % 256) | 0x00808000u | ((y % 7) << 8)); }},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHeight(Picture24(kMapSide, kMapSide, c.pixelAt));
        Load();
        ExpectHeights(maps, c.pixelAt);
    }
}

TEST_F(TerrainMapsTest, PicturesOf512LeaveTheLastColumnAndRowAt255)
{
    const PixelAt grey = [](int x, int y) { return static_cast<PixelColor>(((x + y) % 256) * 0x010101u); };
    // The picture has columns and rows 0 to 511 but the grid goes on to index 512, which leaves
    // 513 * 513 - 512 * 512 = 1025 cells to be filled with 255.
    WriteHeight(Picture24(512, 512, grey));
    WriteColor(Picture24(512, 512, kPositionColor));
    Load();
    ExpectHeights(maps, Clipped(512, 512, grey));
    ExpectColors(maps, Clipped(512, 512, kPositionColor));
    EXPECT_EQ(maps.HeightMap(512, 0), 255.0f);
    EXPECT_EQ(maps.ColorMap(0, 512, 1), 255.0f);
}

TEST_F(TerrainMapsTest, MissingPicturesGive255Everywhere)
{
    struct MissingCase {
        const char* name;
        bool heightThere;
        bool colorThere;
    };
    const MissingCase cases[] = {
        {"no height.bmp", false, true},
        {"no color.bmp, height.bmp loads", true, false},
        {"neither", false, false},
    };
    const PixelAt height = [](int x, int y) { return static_cast<PixelColor>((x ^ y) & 0xFF); };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the case before are still in the directory. Without this, "neither" would find
        // the height.bmp written for the second case.
        std::remove(heightPath.c_str());
        std::remove(colorPath.c_str());
        if (c.heightThere) {
            WriteHeight(Picture24(kMapSide, kMapSide, height));
        }
        if (c.colorThere) {
            WriteColor(Picture24(kMapSide, kMapSide, kPositionColor));
        }
        Load();
        // The half extents must be set even when no picture could be read.
        EXPECT_EQ(maps.halfExtentX, 256.0f);
        EXPECT_EQ(maps.halfExtentY, 256.0f);
        ExpectHeights(maps, c.heightThere ? height : kUnreadable);
        ExpectColors(maps, c.colorThere ? kPositionColor : kUnreadable);
        // Starting from -1 shows that PictureSize really wrote its results, as an empty slot is
        // expected to report 0.
        int width = -1;
        int rows = -1;
        PictureSize(kMapSlot, &width, &rows); // the height picture never stays behind in slot 0
        EXPECT_EQ(width, c.colorThere ? kMapSide : 0);
        EXPECT_EQ(rows, c.colorThere ? kMapSide : 0);
    }
}

TEST_F(TerrainMapsTest, PalettePictureGivesItsPaletteColours)
{
    const std::vector<uint32_t> palette = {0x00000000u, 0x00FFFFFFu, 0x00123456u, 0x0000FF00u, 0x00FE01A5u};
    std::vector<uint32_t> indices;
    for (int y = 0; y < kMapSide; ++y) {
        for (int x = 0; x < kMapSide; ++x) {
            // This formula must match the one in the expectation below. It uses all five entries;
            // (4, 0) takes entry 4, whose three channels differ, so a palette read in the wrong
            // channel order would show.
            indices.push_back(static_cast<uint32_t>((x + 2 * y) % 5));
        }
    }
    WriteColor(BuildBmp8(kMapSide, kMapSide, palette, indices));
    Load();
    ExpectColors(maps, [&](int x, int y) { return palette[static_cast<std::size_t>((x + 2 * y) % 5)]; });
}

TEST_F(TerrainMapsTest, SlotZeroEndsWithTheColourPictureAndSlot1000IsUntouched)
{
    ASSERT_TRUE(CreateBlackPicture(kWorkImageSlot, 4, 4));
    ASSERT_TRUE(CreateBlackPicture(kMapSlot, 2, 2)); // an old picture: never read as a map
    WriteHeight(Picture24(kMapSide, kMapSide, Everywhere(0x00000040u)));
    // The colour picture has a size of its own, so the size found in slot 0 afterwards tells which
    // of the pictures was left there.
    WriteColor(Picture24(300, 200, kPositionColor));
    Load();
    int width = 0;
    int rows = 0;
    PictureSize(kMapSlot, &width, &rows);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(rows, 200);
    PictureSize(kWorkImageSlot, &width, &rows);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(rows, 4);
    ExpectHeights(maps, Everywhere(0x00000040u));
    ExpectColors(maps, Clipped(300, 200, kPositionColor));

    std::remove(heightPath.c_str());
    Load(); // slot 0 held the colour picture; a missing height.bmp must not read it
    ExpectHeights(maps, kUnreadable);
}

TEST_F(TerrainMapsTest, PngMapsFillTheGridsCellForCellAsTheirBitmapsDo)
{
    // Sizes on both sides of 513 (cells past a picture's edge read 255, pixels past 513 are left
    // out), each map a PNG or a bitmap.
    struct KindCase {
        const char* name;
        int width;
        int height;
        bool heightPng;
        bool colorPng;
    };
    // The table mixes the two kinds as well as the sizes, because a height PNG may be followed by
    // a colour bitmap and the other way round. The last row runs the same function with no PNG at
    // all.
    const KindCase cases[] = {
        {"both PNG, the map's size", kMapSide, kMapSide, true, true},
        {"both PNG, smaller than the map", 300, 200, true, true},
        {"both PNG, larger than the map", 600, 520, true, true},
        {"a PNG height beside a colour bitmap", 513, 700, true, false},
        {"a height bitmap beside a colour PNG", 64, 513, false, true},
        {"both bitmaps", 400, 600, false, false},
    };
    const PixelAt ground = [](int x, int y) {
        return static_cast<PixelColor>(((x * 7 + y * 3) % 256) | (((x * 3) % 256) << 8) | (((y * 5) % 256) << 16));
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string heightPng = directory + "/height.png";
        const std::string colorPng = directory + "/colour.png";
        WriteHeight(Picture24(c.width, c.height, ground));
        WriteColor(Picture24(c.width, c.height, kPositionColor));
        ASSERT_TRUE(WriteFileBytes(heightPng, Png24(c.width, c.height, ground)));
        ASSERT_TRUE(WriteFileBytes(colorPng, Png24(c.width, c.height, kPositionColor)));
        // The bitmaps are written in each case, even when both maps are read from PNG, because
        // this load of them into maps is the reference for the comparison.
        Load();
        // A fresh object for each case, so equal cells cannot be left over from an earlier load.
        TerrainMaps read;
        MapPictureRead heightRead;
        MapPictureRead colorRead;
        LoadTerrainMapsFromPictures(read, c.heightPng ? heightPng : heightPath, c.colorPng ? colorPng : colorPath,
                                    8192, &heightRead, &colorRead);
        EXPECT_TRUE(read.HeightMap.cells == maps.HeightMap.cells);
        EXPECT_TRUE(read.ColorMap.cells == maps.ColorMap.cells);
        // Matching the reference would also hold if both loads were wrong in the same way, so the
        // colours are checked against the painted pattern too.
        ExpectColors(read, Clipped(c.width, c.height, kPositionColor));
        EXPECT_EQ(read.halfExtentX, kHalfExtent);
        for (const MapPictureRead* file : {&heightRead, &colorRead}) {
            EXPECT_EQ(file->failure, "");
            EXPECT_EQ(file->width, c.width);
            EXPECT_EQ(file->height, c.height);
        }
        // Only bitmaps pass through the picture slot; a PNG is read without it.
        EXPECT_EQ(heightRead.throughStore, !c.heightPng);
        EXPECT_EQ(colorRead.throughStore, !c.colorPng);
        EXPECT_EQ(read.heightLoad.failure, PictureFailure::kNone);
        // Slot 0 holds the colour bitmap, or nothing after a colour PNG.
        int width = 0;
        int rows = 0;
        PictureSize(kMapSlot, &width, &rows);
        // Load above left the colour bitmap in slot 0, so a width of 0 here proves that reading a
        // colour PNG clears the slot rather than just leaving it alone.
        EXPECT_EQ(width, c.colorPng ? 0 : c.width);
    }
}

TEST_F(TerrainMapsTest, APngMapThatCannotBeReadGives255AndSaysWhy)
{
    // What takes height.png's place, and the words of why it was not read.
    struct FailureCase {
        const char* name;
        std::vector<uint8_t> bytes; // empty: no file at all
        const char* why;
    };
    const std::vector<uint8_t> picture = Png24(80, 80, kPositionColor);
    // Sixty bytes hold the 8-byte PNG signature and the 25-byte IHDR chunk but not the whole
    // picture, so the file is recognised as PNG and must be reported as unreadable, not as some
    // other kind of file.
    const FailureCase cases[] = {
        {"no file", {}, "is missing"},
        {"text", {'n', 'o', ' ', 'm', 'a', 'p', '\n'}, "not a Windows bitmap or a PNG picture"},
        {"a PNG cut short", std::vector<uint8_t>(picture.begin(), picture.begin() + 60), "not a readable PNG picture"},
    };
    // Written once, since only the height file changes. Each case loads it again to show that a
    // failed height does not stop the colours.
    WriteColor(Picture24(kMapSide, kMapSide, kPositionColor));
    const std::string heightPng = directory + "/height.png";
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(heightPng.c_str());
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteFileBytes(heightPng, c.bytes));
        }
        MapPictureRead heightRead;
        MapPictureRead colorRead;
        LoadTerrainMapsFromPictures(maps, heightPng, colorPath, 8192, &heightRead, &colorRead);
        // Only part of the message is matched, so the words around it are free to change.
        EXPECT_NE(heightRead.failure.find(c.why), std::string::npos) << heightRead.failure;
        EXPECT_EQ(heightRead.width, 0);
        EXPECT_NE(maps.heightLoad.failure, PictureFailure::kNone);
        ExpectHeights(maps, kUnreadable);
        EXPECT_EQ(colorRead.failure, "");
        ExpectColors(maps, kPositionColor);
    }
}

TEST_F(TerrainMapsTest, LoadTerrainMapsInNoFolderReadsTheCurrentDirectory)
{
    WriteHeight(Picture24(kMapSide, kMapSide, Everywhere(0x00000017u)));
    WriteColor(Picture24(kMapSide, kMapSide, kPositionColor));
    const std::filesystem::path previous = std::filesystem::current_path();
    // Relative names follow the process-wide current directory. It is put back before the checks
    // and before TearDown, which removes this directory.
    std::filesystem::current_path(directory);
    // An empty folder must give the bare file names; joining it with a slash would look in the
    // root directory instead.
    LoadTerrainMapsIn(maps, "");
    std::filesystem::current_path(previous);
    ExpectHeights(maps, Everywhere(0x00000017u));
    ExpectColors(maps, kPositionColor);
}

} // namespace
