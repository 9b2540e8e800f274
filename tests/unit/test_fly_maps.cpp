// flyscape's maps and recorded flights: pictures of any size within the bounds, bitmaps and PNG,
// refused pictures that leave the maps flown so far, the coarser copies, and flight files read
// back with the number of the line that is wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flyscape/fly_maps.h"
#include "flyscape/flight_path.h"
#include "formats/picture_file.h"
#include "tests/fixtures/bmp_writer.h"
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
            EXPECT_EQ(maps.levels.front().cells.front(), 0x12345678u) << c.name;
        }
    }
}

// The height is the red channel, the colour the colour picture's, stretched over the height
// picture where the sizes differ; a PNG reads as it was written.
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
        const uint32_t cell = full.cells[static_cast<std::size_t>(10 * full.width + x)];
        EXPECT_EQ(CellHeight(cell), static_cast<uint32_t>(x % 256)) << "column " << x;
        EXPECT_EQ(cell & 0x00FFFFFFu, 0x00302010u) << "column " << x;
    }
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
    EXPECT_EQ(CellHeight(maps.levels[1].cells[0]), (0u + 100u + 50u + 150u) / 4u);
    EXPECT_EQ(CellHeight(maps.levels[1].cells[1]), (200u + 250u) / 2u);
    EXPECT_EQ(maps.levels[1].cells[1] & 0xFFu, (200u + 250u) / 2u);
    EXPECT_EQ(maps.levels[2].width, 1);
    EXPECT_EQ(maps.levels[2].height, 1);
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

// A malformed file names its first wrong line.
TEST(FlightPath, AWrongLineIsNamedByItsNumber)
{
    const std::string good = "1 2 3 0.5 0 1000 voxel on wrap\n";
    struct WrongCase {
        std::string text;
        std::string said;
    };
    const WrongCase cases[] = {
        {good + "# a comment\n\n1 2 3 0.5 0 1000 voxel on\n", "f.txt:4: a frame has 9 fields"},
        {good + "1 2 x 0.5 0 1000 voxel on wrap\n", "f.txt:2: 'x' is not a number"},
        {good + "1 2 3 0.5 0 1000 voxel on wrap extra\n", "f.txt:2: a frame has 9 fields"},
        {"1 2 3 0.5 0 5 voxel on wrap\n", "f.txt:1: the distance 5 is outside 100..8000"},
        {good + good + "1 2 3 0.5 0 1000 oil on wrap\n", "f.txt:3: the look is voxel or watercolour, not 'oil'"},
        {"1 2 3 0.5 0 1000 voxel maybe wrap\n", "f.txt:1: the detail is on or off"},
        {"1 2 3 0.5 0 1000 voxel on fold\r\n", "f.txt:1: the edge is wrap or clamp, not 'fold'"},
        {"1 2 3 nan 0 1000 voxel on wrap\n", "f.txt:1: 'nan' is not a number"},
        {"# only comments\n", "f.txt: holds no frame"},
    };
    for (const WrongCase& c : cases) {
        std::vector<PathFrame> frames;
        std::string error;
        EXPECT_FALSE(ParseFlightPath(c.text, "f.txt", &frames, &error)) << c.said;
        EXPECT_EQ(error.rfind(c.said, 0), 0u) << "got: " << error;
    }
}

} // namespace
