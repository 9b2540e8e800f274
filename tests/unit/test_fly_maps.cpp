// flyscape's maps and recorded flights: where a folder's maps are found (both spellings of colour,
// a file for its folder, what is missing), pictures of any size within the bounds, bitmaps and PNG,
// refused pictures (and pipes) that leave the maps flown so far, the coarser copies, and flight
// files read back with the line and field that is wrong, written back as they were read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "flyscape/fly_maps.h"
#include "flyscape/free_view.h"
#include "flyscape/flight_path.h"
#include "formats/picture_file.h"
#include "tests/fixtures/bmp_writer.h"
#include "terrain/proportions.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// A grey bitmap of the given size whose level is (x + y) mod 256.
std::vector<uint8_t> GreyBitmap(int width, int height)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto level = static_cast<uint32_t>((x + y) % 256);
            pixels.push_back(level | (level << 8) | (level << 16));
        }
    }
    return BuildBmp24(width, height, pixels);
}

// The first count bytes of a file.
std::vector<uint8_t> FirstBytes(const std::vector<uint8_t>& bytes, std::size_t count)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// Writes an RGB PNG of the given size, each pixel (x, y, x + y) mod 256.
void WritePng(const std::string& path, int width, int height)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.insert(rgb.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y)});
        }
    }
    ASSERT_TRUE(WritePngFile(path, rgb.data(), width, height, 3));
}

// A picture a user may bring as the height map (the colour map is always a sound 64 x 64 bitmap).
struct PictureCase {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes; // empty: the file is not written, or a PNG is written (below)
    bool png;
    int pngWidth;
    int pngHeight;
    bool accepted;
    const char* said; // words of the message when refused
};

std::vector<PictureCase> PictureCases()
{
    return {
        {"the smallest bitmap", "a.bmp", GreyBitmap(64, 64), false, 0, 0, true, ""},
        {"a bitmap one pixel too narrow", "b.bmp", GreyBitmap(63, 100), false, 0, 0, false, "63 x 100 pixels, fewer than 64"},
        {"a bitmap wider than the largest", "c.bmp", GreyBitmap(8193, 64), false, 0, 0, false, "8193 x 64 pixels, more than 8192"},
        {"a PNG", "d.png", {}, true, 300, 200, true, ""},
        {"a PNG too small", "e.png", {}, true, 64, 20, false, "64 x 20 pixels, fewer than 64"},
        {"a JPEG named .bmp", "f.bmp", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1}, false, 0, 0, false,
         "not a Windows bitmap or a PNG picture: it is a JPEG picture"},
        {"a missing file", "g.bmp", {}, false, 0, 0, false, "cannot be opened"},
        {"a bitmap cut short", "h.bmp", FirstBytes(GreyBitmap(64, 64), 500), false, 0, 0, false,
         "not a readable Windows bitmap"},
    };
}

// Each picture is read or refused with its reason; a refusal leaves the maps loaded before.
TEST(FlyMaps, PicturesWithinTheBoundsAreReadAndOthersRefused)
{
    TempDir folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("color.bmp"), GreyBitmap(64, 64)));
    for (const PictureCase& c : PictureCases()) {
        const std::string path = folder.File(c.file);
        if (c.png) {
            WritePng(path, c.pngWidth, c.pngHeight);
        } else if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        }
        FlyMaps maps;
        MakeFlyMaps(1, 1, {0x12345678u}, "before", maps);
        std::string error;
        EXPECT_EQ(LoadFlyMaps(path, folder.File("color.bmp"), maps, &error), c.accepted) << c.name << ": " << error;
        if (c.accepted) {
            EXPECT_EQ(maps.name, c.file) << c.name;
        } else {
            EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find(c.file), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(maps.name, "before") << c.name;
            EXPECT_EQ(maps.levels.front().heights.front(), 0x12u * kStepsPerByteLevel) << c.name;
            EXPECT_EQ(CellColor(maps.levels.front(), 0), 0x345678u) << c.name;
        }
    }
}

// The height is the red channel (an 8-bit level kept as level x 256 steps, flown a level to a
// height unit as always), the colour the colour picture's, stretched over the height picture where
// the sizes differ; a PNG reads as it was written.
TEST(FlyMaps, CellsHoldTheHeightAndTheStretchedColour)
{
    TempDir folder;
    WritePng(folder.File("height.png"), 128, 64);
    ASSERT_TRUE(WriteFileBytes(folder.File("color.bmp"),
                               BuildBmp24(64, 64, std::vector<uint32_t>(64 * 64, 0x00302010u))));
    FlyMaps maps;
    std::string error;
    ASSERT_TRUE(LoadFlyMaps(folder.File("height.png"), folder.File("color.bmp"), maps, &error)) << error;
    const MapLevel& full = maps.levels.front();
    ASSERT_EQ(full.width, 128);
    ASSERT_EQ(full.height, 64);
    for (const int x : {0, 5, 100, 127}) {
        const auto at = static_cast<std::size_t>(10 * full.width + x);
        EXPECT_EQ(full.heights[at], static_cast<uint32_t>(x % 256) * kStepsPerByteLevel) << "column " << x;
        EXPECT_EQ(CellColor(full, at), 0x00302010u) << "column " << x;
    }
    EXPECT_EQ(maps.relief, Relief::kClassic);
    EXPECT_FALSE(maps.deepHeights);
    EXPECT_EQ(UnitsPerStep(maps, 1.0f) * static_cast<float>(kStepsPerByteLevel), 1.0f);
    EXPECT_TRUE(maps.reliefNote.empty());
}

// Writes a 64 x 64 16-bit grey PNG whose level rises by 47 a column from 1001 (1001 + 47 x 63 =
// 3962): levels no 8-bit picture holds.
void WriteDeepRamp(const std::string& path)
{
    std::vector<uint16_t> samples;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            samples.push_back(static_cast<uint16_t>(1001 + 47 * x));
        }
    }
    ASSERT_TRUE(WritePng16File(path, samples.data(), 64, 64));
}

// A 16-bit height picture keeps every one of its levels (its lowest taken off), with or without
// the folder's proportions: with them, heights stand in their true proportion to the cells and the
// exaggeration multiplies them; without them, the relief is assumed and a note says so. A
// proportions file that cannot be read refuses the maps by its name.
TEST(FlyMaps, DeepHeightsKeepTheirPrecisionAndTheirProportions)
{
    TempDir folder;
    WriteDeepRamp(folder.File("height.png"));
    ASSERT_TRUE(WriteFileBytes(folder.File("color.bmp"), GreyBitmap(64, 64)));
    FlyMaps maps;
    std::string error;
    ASSERT_TRUE(LoadFlyMaps(folder.File("height.png"), folder.File("color.bmp"), maps, &error)) << error;
    EXPECT_TRUE(maps.deepHeights);
    EXPECT_EQ(maps.relief, Relief::kAssumed);
    EXPECT_NE(maps.reliefNote.find("height.png: 16-bit heights without a proportions.txt"), std::string::npos)
        << maps.reliefNote;
    const MapLevel& full = maps.levels.front();
    for (const int x : {0, 1, 2, 63}) {
        EXPECT_EQ(full.heights[static_cast<std::size_t>(5 * 64 + x)], 47 * x) << "column " << x;
    }
    // The assumed relief stands the ramp at least as tall as an 8-bit picture's full range.
    FreeViewSettings settings;
    settings.smoothGround = false;
    EXPECT_NEAR(GroundHeight(maps, 63.5, 5.5, settings), 255.0f, 0.01f);
    EXPECT_GT(GroundHeight(maps, 1.5, 5.5, settings), 0.0f);

    // 30 m cells, 1 m height steps: a rise of 47 m a cell, 2961 m across the map, is 2961 / 30
    // cells, each 1 / 0.15 height units.
    std::ofstream(folder.File(kProportionsFileName)) << "cell-metres 30\nheight-metres 1\n";
    ASSERT_TRUE(LoadFlyMaps(folder.File("height.png"), folder.File("color.bmp"), maps, &error)) << error;
    EXPECT_EQ(maps.relief, Relief::kProportions);
    EXPECT_TRUE(maps.reliefNote.empty());
    const float trueTop = 2961.0f / 30.0f / kHeightUnitInCells;
    EXPECT_NEAR(GroundHeight(maps, 63.5, 5.5, settings), trueTop, 0.01f);
    settings.exaggeration = 2.5f;
    EXPECT_NEAR(GroundHeight(maps, 63.5, 5.5, settings), 2.5f * trueTop, 0.05f);
    // However exaggerated, the ground stands no taller than the free view stands it.
    std::ofstream(folder.File(kProportionsFileName)) << "cell-metres 0.01\nheight-metres 1\n";
    ASSERT_TRUE(LoadFlyMaps(folder.File("height.png"), folder.File("color.bmp"), maps, &error)) << error;
    settings.exaggeration = kMostExaggeration;
    EXPECT_NEAR(GroundHeight(maps, 63.5, 5.5, settings), kTallestGround, 0.5f);

    std::ofstream(folder.File(kProportionsFileName)) << "cell-metres 30\nheight-metres lots\n";
    EXPECT_FALSE(LoadFlyMaps(folder.File("height.png"), folder.File("color.bmp"), maps, &error));
    EXPECT_EQ(error, folder.File(kProportionsFileName) + ": line 2: height-metres wants one number");
    EXPECT_EQ(maps.relief, Relief::kProportions);
}

// An 8-bit height picture with proportions has its levels in true proportion too, its lowest
// taken off.
TEST(FlyMaps, ByteHeightsFlyInTheFoldersProportions)
{
    TempDir folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("height.bmp"), GreyBitmap(64, 64)));
    ASSERT_TRUE(WriteFileBytes(folder.File("color.bmp"), GreyBitmap(64, 64)));
    std::ofstream(folder.File(kProportionsFileName)) << "# a tenth of a metre a level\ncell-metres 2\nheight-metres 0.1\n";
    FlyMaps maps;
    std::string error;
    ASSERT_TRUE(LoadFlyMaps(folder.File("height.bmp"), folder.File("color.bmp"), maps, &error)) << error;
    EXPECT_EQ(maps.relief, Relief::kProportions);
    FreeViewSettings settings;
    settings.smoothGround = false;
    // Level (x + y) mod 256 at (10, 20): 30 levels of 0.1 m over 2 m cells.
    EXPECT_NEAR(GroundHeight(maps, 10.5, 20.5, settings), 30 * 0.1f / 2.0f / kHeightUnitInCells, 0.001f);
}

// Each coarser copy is half the size, rounded up, down to one cell; a cell is the mean of those
// it covers, each channel and the height alike.
TEST(FlyMaps, CoarserCopiesHalveAndAverage)
{
    FlyMaps maps;
    // 3 x 2 cells: heights 0, 100, 200 / 50, 150, 250 and a red channel equal to the height.
    std::vector<uint32_t> cells;
    for (const uint32_t h : {0u, 100u, 200u, 50u, 150u, 250u}) {
        cells.push_back(h | (h << 24));
    }
    MakeFlyMaps(3, 2, cells, "tiny", maps);
    ASSERT_EQ(maps.levels.size(), 3u);
    EXPECT_EQ(maps.levels[1].width, 2);
    EXPECT_EQ(maps.levels[1].height, 1);
    EXPECT_EQ(maps.levels[1].heights[0], (0u + 100u + 50u + 150u) * kStepsPerByteLevel / 4u);
    EXPECT_EQ(maps.levels[1].heights[1], (200u + 250u) * kStepsPerByteLevel / 2u);
    EXPECT_EQ(CellColor(maps.levels[1], 1) & 0xFFu, (200u + 250u) / 2u);
    EXPECT_EQ(maps.levels[2].width, 1);
    EXPECT_EQ(maps.levels[2].height, 1);
}

// Noise for test planes, the same on every run.
uint32_t NextNoise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Every coarser copy's cell is the mean (rounded down) of the up to 2 x 2 cells of the copy before,
// each colour channel and the height alike, on odd sides and noise in every channel, whether one
// thread makes the copies or several.
TEST(FlyMaps, CoarserCopiesAreMeansOnAnyNumberOfThreads)
{
    constexpr int kWidth = 517;
    constexpr int kHeight = 301;
    std::vector<uint16_t> heights(kWidth * kHeight);
    std::vector<uint32_t> colors(heights.size());
    uint32_t noise = 7;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        heights[i] = static_cast<uint16_t>(NextNoise(noise));
        colors[i] = NextNoise(noise) & 0x00FFFFFFu;
    }
    FlyMaps one;
    FlyMaps many;
    MakeFlyMapsOfPlanes(kWidth, kHeight, heights, colors, Relief::kProportions, 1.0f, "noise", one, 1);
    MakeFlyMapsOfPlanes(kWidth, kHeight, heights, colors, Relief::kProportions, 1.0f, "noise", many, 4);
    ASSERT_EQ(one.levels.size(), many.levels.size());
    for (std::size_t level = 1; level < one.levels.size(); ++level) {
        const MapLevel& finer = one.levels[level - 1];
        const MapLevel& coarser = one.levels[level];
        ASSERT_EQ(coarser.width, (finer.width + 1) / 2);
        ASSERT_EQ(coarser.height, (finer.height + 1) / 2);
        int wrong = 0;
        for (int y = 0; y < coarser.height; ++y) {
            for (int x = 0; x < coarser.width; ++x) {
                uint32_t sums[4] = {};
                uint32_t covered = 0;
                for (int fy = 2 * y; fy < std::min(2 * y + 2, finer.height); ++fy) {
                    for (int fx = 2 * x; fx < std::min(2 * x + 2, finer.width); ++fx) {
                        const std::size_t at = static_cast<std::size_t>(fy * finer.width + fx);
                        sums[0] += finer.heights[at];
                        for (int c = 0; c < 3; ++c) {
                            sums[c + 1] += (CellColor(finer, at) >> (8 * c)) & 0xFFu;
                        }
                        ++covered;
                    }
                }
                const std::size_t at = static_cast<std::size_t>(y * coarser.width + x);
                const uint32_t color = sums[1] / covered | (sums[2] / covered) << 8 | (sums[3] / covered) << 16;
                wrong += coarser.heights[at] != sums[0] / covered || CellColor(coarser, at) != color ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "level " << level;
        EXPECT_EQ(many.levels[level].heights, coarser.heights) << "level " << level;
        EXPECT_EQ(many.levels[level].colors, coarser.colors) << "level " << level;
    }
}

// A colour plane's cell is read whole and alone by its one 4-byte load, a word a cell or three
// bytes: the first cell, one between two others and the last (whose load takes in the padding)
// read as stored, with every byte around them set, and storing a cell leaves its neighbours, its
// own fourth byte and the padding as they were.
TEST(FlyMaps, PackedColoursReadAndStoreOneCellAlone)
{
    struct Case {
        const char* name;
        std::size_t cells;
        std::size_t cell;
    };
    const Case cases[] = {{"the only cell", 1, 0}, {"the first cell", 3, 0}, {"a cell between two", 3, 1},
                          {"the last cell", 3, 2}};
    for (const std::size_t bytes : {kWordColorBytes, kPackedColorBytes}) {
        for (const Case& c : cases) {
            std::vector<uint8_t> plane(ColorPlaneBytes(c.cells, bytes), 0xFFu);
            EXPECT_EQ(CellColor(plane.data(), c.cell, bytes), 0x00FFFFFFu) << c.name << ", " << bytes << " bytes";
            StoreCellColor(plane.data(), c.cell, 0xAA123456u, bytes);
            EXPECT_EQ(CellColor(plane.data(), c.cell, bytes), 0x00123456u) << c.name << ", " << bytes << " bytes";
            for (std::size_t other = 0; other < c.cells; ++other) {
                EXPECT_EQ(CellColor(plane.data(), other, bytes), other == c.cell ? 0x00123456u : 0x00FFFFFFu)
                    << c.name << ", " << bytes << " bytes";
            }
            const std::size_t stored = c.cell * bytes;
            for (std::size_t at = 0; at < plane.size(); ++at) {
                if (at < stored || at >= stored + 3) {
                    EXPECT_EQ(plane[at], 0xFFu) << c.name << ", " << bytes << " bytes: byte " << at;
                }
            }
        }
    }
}

// Maps up to 4096 x 4096 cells keep a word a cell, larger ones three bytes, in every copy alike.
TEST(FlyMaps, ColourBytesFollowTheFullSizeMaps)
{
    EXPECT_EQ(ColorBytesFor(64 * 64), kWordColorBytes);
    EXPECT_EQ(ColorBytesFor(std::size_t{4096} * 4096), kWordColorBytes);
    EXPECT_EQ(ColorBytesFor(std::size_t{4096} * 4097), kPackedColorBytes);
    EXPECT_EQ(ColorBytesFor(std::size_t{8192} * 8192), kPackedColorBytes);
}

// Every copy's colour plane has the padding after its last cell, and the full-size copy holds each
// cell's colour as given, along the maps' edges and at their last cell too, on odd sides whose
// neighbouring cells differ in every channel.
TEST(FlyMaps, ColourPlanesHoldEveryCellToTheMapsEdges)
{
    constexpr int kWidth = 67;
    constexpr int kHeight = 65;
    std::vector<uint32_t> cells(kWidth * kHeight);
    uint32_t noise = 3;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = NextNoise(noise) | (i % 2 == 0 ? 0xFF000000u : 0x00FFFFFFu);
    }
    FlyMaps maps;
    MakeFlyMaps(kWidth, kHeight, cells, "edges", maps);
    for (const MapLevel& level : maps.levels) {
        EXPECT_EQ(level.colorBytes, kWordColorBytes);
        EXPECT_EQ(level.colors.size(), ColorPlaneBytes(static_cast<std::size_t>(level.width) *
                                                           static_cast<std::size_t>(level.height),
                                                       level.colorBytes))
            << level.width << " x " << level.height;
    }
    const MapLevel& full = maps.levels.front();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (const int x : {0, 1, kWidth - 2, kWidth - 1}) {
            const auto at = static_cast<std::size_t>(y * kWidth + x);
            wrong += CellColor(full, at) != (cells[at] & 0x00FFFFFFu) ? 1 : 0;
        }
    }
    for (int x = 0; x < kWidth; ++x) {
        for (const int y : {0, kHeight - 1}) {
            const auto at = static_cast<std::size_t>(y * kWidth + x);
            wrong += CellColor(full, at) != (cells[at] & 0x00FFFFFFu) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(CellColor(full, cells.size() - 1), cells.back() & 0x00FFFFFFu);
}

// While the pictures are read the share of the load done never falls, from one picture read at a
// time or both at once, every row of both is counted, and it ends at the whole.
TEST(FlyMaps, TheLoadsShareRisesAsTheRowsAreRead)
{
    TempDir folder;
    constexpr int kWidth = 256;
    constexpr int kHeight = 4096;
    std::vector<uint16_t> samples(static_cast<std::size_t>(kWidth) * kHeight);
    std::vector<uint8_t> rgb(samples.size() * 3);
    uint32_t noise = 5;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint16_t>(NextNoise(noise));
        for (int c = 0; c < 3; ++c) {
            rgb[3 * i + static_cast<std::size_t>(c)] = static_cast<uint8_t>(NextNoise(noise));
        }
    }
    ASSERT_TRUE(WritePng16File(folder.File("height.png"), samples.data(), kWidth, kHeight));
    ASSERT_TRUE(WritePngFile(folder.File("color.png"), rgb.data(), kWidth, kHeight, 3));
    for (const int threads : {1, 4}) {
        LoadProgress progress;
        std::atomic<bool> done{false};
        FlyMaps maps;
        std::string error;
        bool read = false;
        std::thread loader([&] {
            read = LoadFlyMaps(folder.File("height.png"), folder.File("color.png"), maps, &error, &progress, threads);
            done.store(true);
        });
        std::vector<float> shares;
        while (!done.load()) {
            const float share = LoadProgressShare(progress);
            if (shares.empty() || share != shares.back()) {
                shares.push_back(share);
            }
        }
        loader.join();
        ASSERT_TRUE(read) << error;
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << "threads " << threads;
        // Every row of both pictures was counted as it was read.
        EXPECT_EQ(progress.heightRows.load(), kHeight) << "threads " << threads;
        EXPECT_EQ(progress.heightRowsRead.load(), kHeight) << "threads " << threads;
        EXPECT_EQ(progress.colorRows.load(), kHeight) << "threads " << threads;
        EXPECT_EQ(progress.colorRowsRead.load(), kHeight) << "threads " << threads;
        EXPECT_EQ(LoadProgressShare(progress), 1.0f);
    }
}

// The share follows the rows read: each row of a picture moves it, the heights' rows up to 0.7,
// the colours' 0.15 more, the copies' step holds it at 0.85 and the end is 1.
TEST(FlyMaps, TheLoadsShareFollowsTheRowsRead)
{
    struct Case {
        int step;
        int heightRowsRead;
        int colorRowsRead;
        float share;
    };
    constexpr int kRows = 4096;
    const Case cases[] = {
        {kReadingHeights, 0, 0, 0.0f},
        {kReadingHeights, 1, 0, 0.7f / kRows},
        {kReadingHeights, kRows / 2, 0, 0.35f},
        {kReadingHeights, kRows, 0, 0.7f},
        {kReadingHeights, kRows, kRows / 2, 0.775f},
        {kReadingHeights, kRows / 2, kRows / 2, 0.425f},
        {kReadingHeights, kRows, kRows, 0.85f},
        {kMakingCopies, 0, 0, 0.85f},
        {kLoadDone, 0, 0, 1.0f},
    };
    for (const Case& one : cases) {
        LoadProgress progress;
        progress.step = one.step;
        progress.heightRows = kRows;
        progress.colorRows = kRows;
        progress.heightRowsRead = one.heightRowsRead;
        progress.colorRowsRead = one.colorRowsRead;
        EXPECT_NEAR(LoadProgressShare(progress), one.share, 1e-6f)
            << "step " << one.step << ", rows " << one.heightRowsRead << " and " << one.colorRowsRead;
    }
    LoadProgress unbegun;
    EXPECT_EQ(LoadProgressShare(unbegun), 0.0f);
}

// Read on several threads (both pictures at once, the copies shared out), the maps are those read on
// one, a colour picture of the heights' size or stretched over them; a height picture and a colour
// picture that both cannot be read are refused by the height picture's name, as one after the
// other refuses them.
TEST(FlyMaps, PicturesReadAtOnceMakeTheSameMaps)
{
    TempDir folder;
    constexpr int kWidth = 203;
    constexpr int kHeight = 131;
    std::vector<uint16_t> samples(kWidth * kHeight);
    std::vector<uint8_t> rgb(samples.size() * 3);
    uint32_t noise = 11;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint16_t>(500 + NextNoise(noise) % 3000);
        for (int c = 0; c < 3; ++c) {
            rgb[3 * i + static_cast<std::size_t>(c)] = static_cast<uint8_t>(NextNoise(noise));
        }
    }
    ASSERT_TRUE(WritePng16File(folder.File("height.png"), samples.data(), kWidth, kHeight));
    ASSERT_TRUE(WritePngFile(folder.File("color.png"), rgb.data(), kWidth, kHeight, 3));
    WritePng(folder.File("small.png"), 64, 80);
    for (const char* colorFile : {"color.png", "small.png"}) {
        FlyMaps one;
        FlyMaps many;
        std::string error;
        ASSERT_TRUE(LoadFlyMaps(folder.File("height.png"), folder.File(colorFile), one, &error, nullptr, 1)) << error;
        ASSERT_TRUE(LoadFlyMaps(folder.File("height.png"), folder.File(colorFile), many, &error, nullptr, 4)) << error;
        ASSERT_EQ(one.levels.size(), many.levels.size()) << colorFile;
        for (std::size_t level = 0; level < one.levels.size(); ++level) {
            EXPECT_EQ(one.levels[level].heights, many.levels[level].heights) << colorFile << " level " << level;
            EXPECT_EQ(one.levels[level].colors, many.levels[level].colors) << colorFile << " level " << level;
        }
        EXPECT_EQ(one.tallest, many.tallest);
        EXPECT_EQ(one.unitsPerStep, many.unitsPerStep);
        EXPECT_EQ(one.reliefNote, many.reliefNote);
    }
    // The full-size level holds the samples, their lowest taken off, and the colours as written.
    FlyMaps maps;
    std::string error;
    ASSERT_TRUE(LoadFlyMaps(folder.File("height.png"), folder.File("color.png"), maps, &error, nullptr, 4)) << error;
    const uint16_t lowest = *std::min_element(samples.begin(), samples.end());
    int wrong = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const uint32_t color = rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16;
        wrong += maps.levels[0].heights[i] != samples[i] - lowest || CellColor(maps.levels[0], i) != color ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(WriteFileBytes(folder.File("bad-height.png"), FirstBytes(GreyBitmap(64, 64), 500)));
    ASSERT_TRUE(WriteFileBytes(folder.File("bad-color.png"), FirstBytes(GreyBitmap(64, 64), 500)));
    EXPECT_FALSE(LoadFlyMaps(folder.File("bad-height.png"), folder.File("bad-color.png"), maps, &error, nullptr, 4));
    EXPECT_NE(error.find("bad-height.png"), std::string::npos) << error;
    EXPECT_FALSE(LoadFlyMaps(folder.File("height.png"), folder.File("bad-color.png"), maps, &error, nullptr, 4));
    EXPECT_NE(error.find("bad-color.png"), std::string::npos) << error;
}

// A frame written as a line reads back as the same frame.
TEST(FlightPath, LinesReadBackAsWritten)
{
    PathFrame frame;
    frame.camera = FreeCamera{1234.5, 67.25, 88.5f, -2.5f, 0.125f};
    frame.settings.distance = 2500.0f;
    frame.settings.levelOfDetail = false;
    frame.settings.wrapEdges = false;
    frame.watercolour = true;
    std::vector<PathFrame> frames;
    std::string error;
    ASSERT_TRUE(ParseFlightPath(PathHeader() + PathLine(frame) + "\n", "f.txt", &frames, &error)) << error;
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(PathLine(frames[0]), PathLine(frame));
    EXPECT_TRUE(frames[0].watercolour);
    EXPECT_FALSE(frames[0].settings.levelOfDetail);
    EXPECT_FALSE(frames[0].settings.wrapEdges);
}

// A malformed file names its first wrong line and field, in one line that quotes the file's words
// with control characters escaped and long words cut.
TEST(FlightPath, AWrongLineIsNamedByItsNumberAndField)
{
    const std::string good = "1 2 3 0.5 0 1000 voxel on wrap\n";
    struct WrongCase {
        std::string text;
        std::string said;
    };
    const WrongCase cases[] = {
        {good + "# a comment\n\n1 2 3 0.5 0 1000 voxel on\n", "f.txt:4: a frame has 9 fields"},
        {good + "1 2 x 0.5 0 1000 voxel on wrap\n", "f.txt:2: the altitude 'x' is not a number"},
        {good + "1 2 3 0.5 0 1000 voxel on wrap 2 extra\n", "f.txt:2: a frame has 9 fields"},
        {good + "1 2 3 0.5 0 1000 voxel on wrap extra\n", "f.txt:2: the exaggeration 'extra' is not a number"},
        {"1 2 3 0.5 0 1000 voxel on wrap 25\n", "f.txt:1: the exaggeration 25 is outside 0.1..20"},
        {"1 2 3 0.5 0 1000 voxel on wrap 0.01\n", "f.txt:1: the exaggeration 0.01 is outside 0.1..20"},
        {"1 2 3 0.5 0 1000 voxel on wrap nan\n", "f.txt:1: the exaggeration 'nan' is not a number"},
        {"1 2 3 0.5 0 5 voxel on wrap\n", "f.txt:1: the distance 5 is outside 100..8000"},
        {good + good + "1 2 3 0.5 0 1000 oil on wrap\n", "f.txt:3: the look is voxel or watercolour, not 'oil'"},
        {"1 2 3 0.5 0 1000 voxel maybe wrap\n", "f.txt:1: the detail is on or off"},
        {"1 2 3 0.5 0 1000 voxel on fold\r\n", "f.txt:1: the edge is wrap or clamp, not 'fold'"},
        {"1 2 3 nan 0 1000 voxel on wrap\n", "f.txt:1: the heading 'nan' is not a number"},
        {"# only comments\n", "f.txt: holds no frame"},
        // Values no flight produces.
        {"256 256 1e8 0.5 0 1000 voxel on wrap\n", "f.txt:1: the altitude 1e8 is outside 0..10000"},
        {"256 256 1e308 0.5 0 1000 voxel on wrap\n", "f.txt:1: the altitude 1e308 is outside 0..10000"},
        {"256 256 -1 0.5 0 1000 voxel on wrap\n", "f.txt:1: the altitude -1 is outside 0..10000"},
        {"1e20 256 120 0 0 1000 voxel on clamp\n", "f.txt:1: the x 1e20 is outside -1000000..1000000"},
        {"256 -1e240 120 0 0 1000 voxel on clamp\n", "f.txt:1: the y -1e240 is outside -1000000..1000000"},
        {"inf 256 120 0 0 1000 voxel on clamp\n", "f.txt:1: the x inf is outside -1000000..1000000"},
        {"256 256 120 1e999 0 1000 voxel on wrap\n", "f.txt:1: the heading '1e999' is not a finite angle"},
        {"256 256 120 0 5 1000 voxel on wrap\n", "f.txt:1: the pitch 5 is outside -0.8..0.8"},
        {"256 256 120 0 -1e30 1000 voxel on wrap\n", "f.txt:1: the pitch -1e30 is outside -0.8..0.8"},
        {"256 256 120 0 0 1e400 voxel on wrap\n", "f.txt:1: the distance 1e400 is outside 100..8000"},
        // The file's words as a message may quote them.
        {"1 2 3 0.5 0 1000 vox\x1B[31mel\a on wrap\n", "f.txt:1: the look is voxel or watercolour, not 'vox\\x1B[31mel\\x07'"},
        {std::string("1 2 3 0.5 0 1000 voxel o\0n wrap\n", 32), "f.txt:1: the detail is on or off, not 'o\\x00n'"},
        {"1 2 3 0.5 0 1000 " + std::string(10000000, 'w') + " on wrap\n",
         "f.txt:1: the look is voxel or watercolour, not '" + std::string(40, 'w') + "...'"},
        {"1 2 " + std::string(100, '9') + " 0.5 0 1000 voxel on wrap\n",
         "f.txt:1: the altitude '" + std::string(40, '9') + "...' is not a number"},
    };
    for (const WrongCase& c : cases) {
        std::vector<PathFrame> frames;
        std::string error;
        EXPECT_FALSE(ParseFlightPath(c.text, "f.txt", &frames, &error)) << c.said;
        EXPECT_EQ(error.rfind(c.said, 0), 0u) << "got: " << error.substr(0, 200);
        EXPECT_LT(error.size(), 200u);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(frames.empty());
    }
}

// Every accepted frame is written back as a line that reads back as the very same frame, whatever
// form the line had: recorded lines of old, hand-written ones with more decimals, headings of any
// size (brought within one turn), tiny numbers, a byte-order mark, the bounds themselves.
TEST(FlightPath, AcceptedFramesAreWrittenBackIdentically)
{
    struct AcceptedCase {
        std::string line;
        double heading; // as read: within one turn
    };
    const AcceptedCase cases[] = {
        {"256.000 256.000 120.00 0.78540 0.0000 1000 voxel on wrap", 0.7854},
        {"154.000 402.000 176.00 3.30159 -0.1500 1200 voxel on wrap", 3.30159},
        {"1234.56789 67.25 88.555 -2.5 0.12345 2500.4 watercolour off clamp", 3.78319},
        {"256 256 120 7 0 1000 voxel on wrap", 0.71681},
        {"256 256 120 1e39 0 1000 voxel on wrap", 0.94481},
        {"256 256 120 -1e300 0 1000 voxel on wrap", 0.72343},
        {"256 256 120 6.2831853 0 1000 voxel on wrap", 0.0},
        {"1e-320 256 120 1e-320 0 1000 voxel on wrap", 0.0},
        {"\xEF\xBB\xBF" "1 2 3 0 0 100 voxel on wrap", 0.0},
        {"-1000000 1000000 10000 0 0.8 8000 voxel on clamp", 0.0},
        {"1000000 -1000000 0 0 -0.8 100\tvoxel\ton\tclamp\r", 0.0},
        {"256.000 256.000 120.00 0.78540 0.0000 1000 voxel on wrap 2.50", 0.7854},
        {"256 256 120 0 0 1000 voxel on wrap 0.1", 0.0},
        {"256 256 120 0 0 1000 voxel on wrap 20", 0.0},
        {"256 256 120 0 0 1000 voxel on wrap 1.00", 0.0},
        {"256 256 120 0 0 1000 voxel on wrap 1.234567", 0.0},
    };
    for (const AcceptedCase& c : cases) {
        std::vector<PathFrame> read;
        std::string error;
        ASSERT_TRUE(ParseFlightPath(c.line + "\n", "f.path", &read, &error)) << c.line << ": " << error;
        ASSERT_EQ(read.size(), 1u);
        EXPECT_NEAR(read[0].camera.heading, c.heading, 1e-5) << c.line;
        const std::string written = PathLine(read[0]);
        std::vector<PathFrame> again;
        ASSERT_TRUE(ParseFlightPath(PathHeader() + written + "\n", "f.path", &again, &error)) << written << ": " << error;
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(PathLine(again[0]), written) << c.line;
        const FreeCamera& a = read[0].camera;
        const FreeCamera& b = again[0].camera;
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.altitude == b.altitude && a.heading == b.heading && a.pitch == b.pitch)
            << c.line << " read as " << written;
        EXPECT_EQ(read[0].settings.distance, again[0].settings.distance) << c.line;
        EXPECT_EQ(read[0].settings.exaggeration, again[0].settings.exaggeration) << c.line;
    }
}

// Flight files written before the exaggeration was recorded read as flights of exaggeration 1, and
// their lines are written back as they were; an exaggeration of 1 is left out, any other kept.
TEST(FlightPath, TheExaggerationIsKeptAndOldLinesStayAsTheyWere)
{
    struct ExaggerationCase {
        std::string line;
        float exaggeration;
        std::string written;
    };
    const std::string old = "154.000 402.000 176.00 3.30159 -0.1500 1200 voxel on wrap";
    const ExaggerationCase cases[] = {
        {old, 1.0f, old},
        {old + " 1", 1.0f, old},
        {old + " 2.5", 2.5f, old + " 2.50"},
        {old + " 0.333", 0.33f, old + " 0.33"},
        {old + " 20.00", 20.0f, old + " 20.00"},
    };
    for (const ExaggerationCase& c : cases) {
        std::vector<PathFrame> read;
        std::string error;
        ASSERT_TRUE(ParseFlightPath(c.line + "\n", "f.path", &read, &error)) << c.line << ": " << error;
        EXPECT_EQ(read[0].settings.exaggeration, c.exaggeration) << c.line;
        EXPECT_EQ(PathLine(read[0]), c.written) << c.line;
    }
    // Every recorded flight of the project's own still reads, each line written back as it stands.
    const std::string recorded = std::string(GORSK_SOURCE_DIR) + "/docs/flyscape.path";
    std::vector<PathFrame> frames;
    std::string error;
    ASSERT_TRUE(ReadFlightPath(recorded, &frames, &error)) << error;
    std::ifstream file(recorded);
    std::string line;
    std::size_t frame = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ASSERT_LT(frame, frames.size());
        EXPECT_EQ(PathLine(frames[frame]), line) << "frame " << frame;
        EXPECT_EQ(frames[frame++].settings.exaggeration, 1.0f);
    }
    EXPECT_EQ(frame, frames.size());
    // The fuzz regressions' flight files: each the reader takes is written back as lines that read
    // back as the same frames, and written again the same.
    int taken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GORSK_SOURCE_DIR) + "/fuzz/regressions/flight")) {
        if (entry.path().extension() != ".path" || !ReadFlightPath(entry.path().string(), &frames, &error)) {
            continue;
        }
        ++taken;
        for (const PathFrame& f : frames) {
            std::vector<PathFrame> again;
            ASSERT_TRUE(ParseFlightPath(PathLine(f) + "\n", "f.path", &again, &error)) << entry.path() << ": " << error;
            EXPECT_EQ(PathLine(again[0]), PathLine(f)) << entry.path();
            EXPECT_EQ(again[0].settings.exaggeration, 1.0f) << entry.path();
        }
    }
    EXPECT_GT(taken, 0);
}

// The writer writes what the reader takes, whatever the camera holds.
TEST(FlightPath, AnyCameraIsWrittenAsALineTheReaderTakes)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FreeCamera cameras[] = {
        {1e300, -1e300, 1e30f, 1e30f, 5.0f},
        {inf, nan, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1e30f},
        {-0.0004, 999999.9999, -5.0f, -0.000001f, 0.79999f},
    };
    for (const FreeCamera& camera : cameras) {
        PathFrame frame;
        frame.camera = camera;
        frame.settings.distance = 1e9f;
        const std::string line = PathLine(frame);
        std::vector<PathFrame> read;
        std::string error;
        EXPECT_TRUE(ParseFlightPath(line + "\n", "f.path", &read, &error)) << line << ": " << error;
        EXPECT_LT(line.size(), 100u) << line;
    }
}

// A flight file is read only when it is a regular file of at most 64 MiB, said in one line.
TEST(FlightPath, OnlyARegularFileOfBoundedSizeIsRead)
{
    TempDir folder;
    ASSERT_EQ(mkfifo(folder.File("fifo.path").c_str(), 0600), 0);
    {
        std::ofstream large(folder.File("large.path"));
    }
    std::filesystem::resize_file(folder.File("large.path"), 64ull * 1024 * 1024 + 1);
    struct FileCase {
        std::string path;
        std::string said;
    };
    const FileCase cases[] = {
        {folder.File("fifo.path"), "fifo.path: is a named pipe, not a file"},
        {folder.path.string(), ": is a folder, not a file"},
        {"/dev/zero", "/dev/zero: is a device, not a file"},
        {folder.File("large.path"), "large.path: is 64 MiB, more than the 64 MiB it may have"},
        {folder.File("missing.path"), "missing.path: cannot be opened"},
    };
    for (const FileCase& c : cases) {
        std::vector<PathFrame> frames;
        std::string error;
        EXPECT_FALSE(ReadFlightPath(c.path, &frames, &error)) << c.path;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

// A height map turned into a pipe (between two readings, say) is refused at once, by its name,
// and the maps flown so far stay.
TEST(FlyMaps, AMapThatIsAPipeIsRefusedWithoutWaiting)
{
    TempDir folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("color.bmp"), GreyBitmap(64, 64)));
    ASSERT_EQ(mkfifo(folder.File("height.bmp").c_str(), 0600), 0);
    std::string heightPath;
    std::string colorPath;
    std::string error;
    ASSERT_TRUE(FindMapsInFolder(folder.path.string(), &heightPath, &colorPath, &error)) << error;
    FlyMaps maps;
    MakeFlyMaps(1, 1, {0x12345678u}, "before", maps);
    EXPECT_FALSE(LoadFlyMaps(heightPath, colorPath, maps, &error));
    EXPECT_EQ(error, heightPath + ": is a named pipe, not a file");
    EXPECT_EQ(maps.name, "before");
}

TEST(FlyMaps, AFoldersMapsAreFoundByEitherSpellingAndAFileStandsForItsFolder)
{
    // The files a folder holds, what is named (the folder, or a file in it: "" for the folder),
    // and the height and colour map found, or the words of why none is.
    struct FindCase {
        const char* name;
        std::vector<std::string> files;
        const char* named;
        const char* height;
        const char* color;
        const char* why; // with {} for the folder
    };
    const FindCase cases[] = {
        {"bitmaps", {"height.bmp", "color.bmp"}, "", "height.bmp", "color.bmp", ""},
        {"colour spelled so", {"height.png", "colour.png"}, "", "height.png", "colour.png", ""},
        {"bitmaps before PNG, color before colour",
         {"height.png", "height.bmp", "colour.png", "color.png", "colour.bmp"}, "", "height.bmp", "colour.bmp", ""},
        {"color.png before colour.png", {"height.bmp", "colour.png", "color.png"}, "", "height.bmp", "color.png", ""},
        {"a height file named", {"height.png", "height.bmp", "color.bmp"}, "height.png", "height.png", "color.bmp", ""},
        {"a colour file named", {"height.bmp", "colour.png", "color.bmp"}, "colour.png", "height.bmp", "colour.png", ""},
        {"another file stands for its folder", {"height.bmp", "color.bmp", "notes.txt"}, "notes.txt", "height.bmp",
         "color.bmp", ""},
        {"no maps", {}, "", "", "", "no height.bmp or height.png in {}"},
        {"a height map alone", {"height.png"}, "", "height.png", "",
         "no color.bmp, colour.bmp, color.png or colour.png in {} beside height.png"},
        {"a colour map alone", {"colour.bmp"}, "colour.bmp", "", "colour.bmp",
         "no height.bmp or height.png in {} beside colour.bmp"},
        {"a file that is not there", {"height.bmp", "color.bmp"}, "height.PNG", "", "", "no such file: {}/height.PNG"},
        {"a folder that is not there", {}, "nowhere", "", "", "no such folder: {}/nowhere"},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        for (const std::string& file : c.files) {
            ASSERT_TRUE(WriteFileBytes(folder.File(file), GreyBitmap(64, 64)));
        }
        const std::string named = c.named[0] == '\0' ? folder.path.string() : folder.File(c.named);
        std::string heightPath;
        std::string colorPath;
        std::string error;
        const bool found = FindMapsInFolder(named, &heightPath, &colorPath, &error);
        std::string why = c.why;
        const std::size_t mark = why.find("{}");
        if (mark != std::string::npos) {
            why.replace(mark, 2, folder.path.string());
        }
        EXPECT_EQ(found, why.empty()) << error;
        EXPECT_EQ(error, why);
        if (c.height[0] != '\0') {
            EXPECT_EQ(heightPath, folder.File(c.height));
        }
        if (c.color[0] != '\0') {
            EXPECT_EQ(colorPath, folder.File(c.color));
        }
    }
}

} // namespace
