// The map checker: its findings for each kind of map a user may bring (sound, missing, renamed,
// broken, too small, red flat), the grids it reads against the programs' own, its PNG pictures
// read back with libpng, and the built tool's command line.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "terrain/terrain.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/mapcheck/png.h"
#include "tools/mapcheck/report.h"

namespace {

constexpr int kSide = kMapBound + 1; // 513

using PixelAt = std::function<PixelColor(int x, int y)>;

// A 24-bit bottom-up picture whose pixels a function gives.
std::vector<uint8_t> Picture(int width, int height, const PixelAt& pixelAt)
{
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(pixelAt(x, y));
        }
    }
    return BuildBmp24(width, height, pixels);
}

// A grey level as a PixelColor.
PixelColor Grey(uint32_t level)
{
    return level | (level << 8) | (level << 16);
}

// A grey picture of the given size whose level follows the column.
std::vector<uint8_t> GreyRamp(int width, int height)
{
    return Picture(width, height, [](int x, int) { return Grey(static_cast<uint32_t>(x % 256)); });
}

// The pictures of a table of cases, kept apart from the rows: GCC 12 takes the destruction of a
// braced table whose rows own vectors for a use after free (-O3) or a read of an uninitialised
// member (-O2), both false positives that stop a build with warnings as errors.
using PicturePool = std::deque<std::vector<uint8_t>>;

// What one map file of a case is: absent, a folder, or bytes held in the case table's pool.
struct MapFile {
    enum { kAbsent, kFolder, kBytes } kind = kAbsent;
    const std::vector<uint8_t>* bytes = nullptr;
};

// A file of the given bytes, kept in the pool (a deque: earlier entries never move).
MapFile Bytes(PicturePool& pool, std::vector<uint8_t> bytes)
{
    pool.push_back(std::move(bytes));
    return MapFile{MapFile::kBytes, &pool.back()};
}

// Puts the file at path as the case describes it.
void Place(const MapFile& file, const std::string& path)
{
    if (file.kind == MapFile::kFolder) {
        std::filesystem::create_directory(path);
    } else if (file.kind == MapFile::kBytes) {
        ASSERT_TRUE(WriteFileBytes(path, *file.bytes));
    }
}

// True when every phrase appears in the text.
::testing::AssertionResult HasPhrases(const std::string& text, const std::vector<std::string>& phrases)
{
    for (const std::string& phrase : phrases) {
        if (text.find(phrase) == std::string::npos) {
            return ::testing::AssertionFailure() << "missing \"" << phrase << "\" in:\n" << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// All warnings of a file in one text.
std::string Joined(const std::vector<std::string>& warnings)
{
    std::string text;
    for (const std::string& warning : warnings) {
        text += warning + "\n";
    }
    return text;
}

struct CheckCase {
    const char* name;
    MapFile height;
    MapFile color;
    bool heightUsable;
    bool colorUsable;
    std::vector<std::string> heightWarnings; // phrases of the height map's warnings; empty: none at all
    std::vector<std::string> colorWarnings;
    const char* verdict;
};

// The cases; their pictures go into the pool, which must outlive them.
std::vector<CheckCase> CheckCases(PicturePool& pool)
{
    const MapFile sound = Bytes(pool, GreyRamp(kSide, kSide));
    const std::vector<uint8_t> pngHead = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    std::vector<uint8_t> cut = GreyRamp(kSide, kSide);
    cut.resize(cut.size() / 2);
    return {
        {"two sound 513 x 513 maps", sound, sound, true, true, {}, {}, "result: both maps are usable, 0 warnings"},
        {"no height.bmp", {}, sound, false, true, {"was not found", "flat terrain at height 255", "height.bmp"}, {},
         "result: the height map is not usable, 1 warning"},
        {"no color.bmp", sound, {}, true, false, {}, {"was not found", "white ground"}, "result: the colour map is not usable"},
        {"neither map", {}, {}, false, false, {"flat terrain"}, {"white ground"}, "result: neither map is usable, 2 warnings"},
        {"512 x 512 pictures", Bytes(pool, GreyRamp(512, 512)), Bytes(pool, GreyRamp(512, 512)), true, true,
         {"512 x 512, one pixel short", "column 512 and row 512 read as 255", "a wall at height 255", "Make the picture 513 x 513"},
         {"one pixel short", "a white band"}, "both maps are usable, 2 warnings"},
        {"a picture smaller than the map", Bytes(pool, GreyRamp(100, 40)), sound, true, true,
         {"100 x 40, smaller than the 513 x 513 map", "columns 100-512 (past its right edge)", "rows 40-512 (past its bottom edge)"}, {},
         "both maps are usable, 1 warning"},
        {"a picture narrower only", Bytes(pool, GreyRamp(300, kSide)), sound, true, true, {"columns 300-512 (past its right edge) read as 255"}, {},
         "1 warning"},
        {"a larger picture is cut, not warned about", Bytes(pool, GreyRamp(600, 520)), Bytes(pool, GreyRamp(kSide, 700)), true, true, {}, {},
         "0 warnings"},
        {"red flat while green and blue vary",
         Bytes(pool, Picture(kSide, kSide, [](int x, int y) { return 7u | (static_cast<uint32_t>(x % 256) << 8) | (static_cast<uint32_t>(y % 256) << 16); })),
         sound, true, true, {"red channel is 7 in every pixel while green or blue vary", "flat at height 7", "red channel"}, {}, "1 warning"},
        {"one grey level everywhere", Bytes(pool, Picture(kSide, kSide, [](int, int) { return Grey(90); })), sound, true, true,
         {"same red value (90)", "flat at height 90"}, {}, "1 warning"},
        {"only the grid's last cell differs: not flat",
         Bytes(pool, Picture(kSide, kSide, [](int x, int y) { return Grey(x == kMapBound && y == kMapBound ? 91 : 90); })), sound, true, true, {}, {},
         "0 warnings"},
        {"differences past the grid do not count",
         Bytes(pool, Picture(600, 600, [](int x, int y) { return Grey(x > kMapBound || y > kMapBound ? 91 : 90); })), sound, true, true,
         {"flat at height 90"}, {}, "1 warning"},
        {"a PNG renamed to .bmp", Bytes(pool, pngHead), sound, false, true, {"is a PNG picture, not a Windows bitmap", "flat terrain"}, {},
         "the height map is not usable"},
        {"a JPEG renamed to .bmp", sound, Bytes(pool, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}), true, false, {},
         {"is a JPEG picture", "white ground"}, "the colour map is not usable"},
        {"text that is no picture", Bytes(pool, {'h', 'e', 'l', 'l', 'o'}), sound, false, true, {"does not begin with the letters \"BM\""}, {},
         "not usable"},
        {"an empty file", Bytes(pool, {}), sound, false, true, {"is empty"}, {}, "not usable"},
        {"a bitmap cut in half", Bytes(pool, cut), sound, false, true, {"cannot be read", "the pixel rows run past the end of the file (truncated)"},
         {}, "not usable"},
        {"a folder named height.bmp", MapFile{MapFile::kFolder}, sound, false, true, {"is a folder or a device"}, {}, "not usable"},
    };
}

class MapCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        FreeAllPictures();
        ASSERT_FALSE(scratch.path.empty());
    }
    void TearDown() override { FreeAllPictures(); }

    TempDir scratch;
};

TEST_F(MapCheckTest, FindingsForEveryKindOfMap)
{
    int round = 0;
    PicturePool pictures;
    for (const CheckCase& c : CheckCases(pictures)) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch.File("case" + std::to_string(round++));
        std::filesystem::create_directory(folder);
        const std::string heightPath = folder + "/height.bmp";
        const std::string colorPath = folder + "/color.bmp";
        Place(c.height, heightPath);
        Place(c.color, colorPath);

        MapCheck check;
        CheckMaps(heightPath, colorPath, check);
        EXPECT_EQ(check.height.usable, c.heightUsable);
        EXPECT_EQ(check.color.usable, c.colorUsable);
        EXPECT_EQ(MapCheckExitStatus(check), c.heightUsable && c.colorUsable ? 0 : 1);
        if (c.heightWarnings.empty()) {
            EXPECT_TRUE(check.height.warnings.empty()) << Joined(check.height.warnings);
        } else {
            EXPECT_EQ(check.height.warnings.size(), 1u) << Joined(check.height.warnings);
            EXPECT_TRUE(HasPhrases(Joined(check.height.warnings), c.heightWarnings));
        }
        if (c.colorWarnings.empty()) {
            EXPECT_TRUE(check.color.warnings.empty()) << Joined(check.color.warnings);
        } else {
            EXPECT_EQ(check.color.warnings.size(), 1u) << Joined(check.color.warnings);
            EXPECT_TRUE(HasPhrases(Joined(check.color.warnings), c.colorWarnings));
        }
        const std::string report = FormatMapCheck(check);
        EXPECT_TRUE(HasPhrases(report, {"height map: " + heightPath, "colour map: " + colorPath, c.verdict}));
        EXPECT_EQ(report.back(), '\n');
    }
}

TEST_F(MapCheckTest, TheDeclaredFormAndWhatTheGridReads)
{
    // A top-down RLE8 colour map of 600 x 40 in a V4 header, and a 16-bit 5-6-5 height map.
    const std::vector<uint8_t> rle = BuildBmp({.headerSize = 108, .width = 600, .height = -40, .bitsPerPixel = 8, .compression = 1,
                                               .colorsUsed = 4, .palette = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080}, .pixelData = {255, 1, 0, 1}});
    const std::vector<uint8_t> masked = BuildBmp({.width = 2, .height = 2, .bitsPerPixel = 16, .compression = 3,
                                                  .masks = {0xF800, 0x07E0, 0x001F, 0}, .pixelData = PackRows(2, 2, 16, false, {0xF800, 0, 0, 0})});
    ASSERT_TRUE(WriteFileBytes(scratch.File("height.bmp"), masked));
    ASSERT_TRUE(WriteFileBytes(scratch.File("color.bmp"), rle));
    MapCheck check;
    CheckMaps(scratch.File("height.bmp"), scratch.File("color.bmp"), check);

    const BmpForm& form = check.color.load.form;
    EXPECT_EQ(form.width, 600);
    EXPECT_EQ(form.height, 40);
    EXPECT_TRUE(form.topDown);
    EXPECT_EQ(form.compression, kBmpRle8);
    EXPECT_EQ(form.paletteSize, 4);
    EXPECT_EQ(check.color.coveredColumns, kSide);
    EXPECT_EQ(check.color.coveredRows, 40);
    EXPECT_EQ(check.color.load.fileSize, rle.size());
    EXPECT_TRUE(check.color.startsWithBm);
    EXPECT_EQ(check.height.coveredColumns, 2);
    EXPECT_FALSE(check.height.grey);
    EXPECT_FALSE(check.height.redFlat);

    const std::string report = FormatMapCheck(check);
    EXPECT_TRUE(HasPhrases(report, {
        "form: 600 x 40, 8 bits per pixel, palette of 4 colours, RLE8-compressed, rows stored top-down (108-byte V4 header)",
        "columns: 600 in the picture; the grid reads the first 513, the rest is ignored (not scaled)",
        "rows: 40 in the picture; the grid reads all of them, and rows 40-512 read 255 (past the picture's bottom edge)",
        "form: 2 x 2, 16 bits per pixel, no palette, bit fields (red mask 0x0000F800, green 0x000007E0, blue 0x0000001F)",
        "channels: coloured; only red is read as the height",
        "file: found, " + std::to_string(rle.size()) + " bytes, begins with \"BM\"",
    }));
}

TEST_F(MapCheckTest, GridsAreTheProgramsOwnAndStatisticsCoverEveryCell)
{
    // Heights 100 everywhere except 0 at the top-left and 200 at the bottom-right: mean exactly 100.
    ASSERT_TRUE(WriteFileBytes(scratch.File("height.bmp"), Picture(kSide, kSide, [](int x, int y) {
        return Grey(x == 0 && y == 0 ? 0u : (x == kMapBound && y == kMapBound ? 200u : 100u));
    })));
    ASSERT_TRUE(WriteFileBytes(scratch.File("color.bmp"), Picture(kSide, kSide, [](int, int) { return PixelColor{0x5A3C1E}; })));
    MapCheck check;
    CheckMaps(scratch.File("height.bmp"), scratch.File("color.bmp"), check);
    EXPECT_EQ(check.height.minimum, 0.0f);
    EXPECT_EQ(check.height.maximum, 200.0f);
    EXPECT_DOUBLE_EQ(check.height.mean, 100.0);
    EXPECT_DOUBLE_EQ(check.color.meanColor[0], 30.0);
    EXPECT_DOUBLE_EQ(check.color.meanColor[1], 60.0);
    EXPECT_DOUBLE_EQ(check.color.meanColor[2], 90.0);
    EXPECT_TRUE(check.height.grey);
    EXPECT_TRUE(HasPhrases(FormatMapCheck(check), {"heights: min 0, max 200, mean 100.0 over all 513 x 513 cells",
                                                   "mean colour: red 30.0, green 60.0, blue 90.0", "channels: grey"}));

    // The grids are cell for cell what the programs' loader makes of the same files.
    TerrainMaps programs;
    LoadTerrainMapsFrom(programs, scratch.File("height.bmp").c_str(), scratch.File("color.bmp").c_str());
    EXPECT_EQ(check.maps.HeightMap.cells, programs.HeightMap.cells);
    EXPECT_EQ(check.maps.ColorMap.cells, programs.ColorMap.cells);
    EXPECT_EQ(check.maps.halfExtentX, programs.halfExtentX);

    // The checker leaves the map slot empty.
    FreeAllPictures();
    CheckMaps(scratch.File("height.bmp"), scratch.File("color.bmp"), check);
    int width = -1;
    PictureSize(kMapSlot, &width, nullptr);
    EXPECT_EQ(width, 0);

    // A 512 x 512 picture of height 0: the edge of 255 shows in the maximum and the mean.
    ASSERT_TRUE(WriteFileBytes(scratch.File("height.bmp"), Picture(512, 512, [](int, int) { return Grey(0); })));
    CheckMaps(scratch.File("height.bmp"), scratch.File("color.bmp"), check);
    EXPECT_EQ(check.height.maximum, 255.0f);
    EXPECT_DOUBLE_EQ(check.height.mean, (kSide + 512) * 255.0 / (kSide * kSide));
    EXPECT_FALSE(check.height.redFlat && check.height.greenOrBlueVary);
}

// A PNG read back with libpng's simplified interface, in the given format.
struct ReadBack {
    bool read = false;
    int width = 0;
    int height = 0;
    std::vector<png_byte> bytes;
};

ReadBack ReadPng(const std::string& path, png_uint_32 format)
{
    ReadBack result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return result;
    }
    const png_uint_32 sourceFormat = image.format;
    image.format = format;
    result.bytes.resize(PNG_IMAGE_SIZE(image));
    result.read = png_image_finish_read(&image, nullptr, result.bytes.data(), 0, nullptr) != 0 && sourceFormat == format;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    return result;
}

TEST(MapCheckPng, PicturesShowTheGridsUnturned)
{
    TempDir scratch;
    TerrainMaps maps;
    CreateFloatGrid(maps.HeightMap, kMapBound, kMapBound);
    CreateFloatGrid(maps.ColorMap, kMapBound, kMapBound, 2);
    maps.HeightMap(10, 20) = 77.0f;
    maps.HeightMap(20, 10) = 255.0f;
    maps.HeightMap(512, 0) = 1.0f;
    maps.ColorMap(10, 20, 0) = 255.0f;
    maps.ColorMap(20, 10, 2) = 128.0f;
    maps.ColorMap(0, 512, 1) = 3.0f;
    std::string error;
    ASSERT_TRUE(WriteHeightGridPng(maps.HeightMap, scratch.File("h.png"), &error)) << error;
    ASSERT_TRUE(WriteColorGridPng(maps.ColorMap, scratch.File("c.png"), &error)) << error;

    const ReadBack grey = ReadPng(scratch.File("h.png"), PNG_FORMAT_GRAY);
    ASSERT_TRUE(grey.read);
    ASSERT_EQ(grey.width, kSide);
    ASSERT_EQ(grey.height, kSide);
    const auto greyAt = [&](int x, int y) { return grey.bytes[static_cast<std::size_t>(y * kSide + x)]; };
    EXPECT_EQ(greyAt(10, 20), 77);
    EXPECT_EQ(greyAt(20, 10), 255);
    EXPECT_EQ(greyAt(512, 0), 1);
    EXPECT_EQ(greyAt(0, 512), 0);

    const ReadBack rgb = ReadPng(scratch.File("c.png"), PNG_FORMAT_RGB);
    ASSERT_TRUE(rgb.read);
    ASSERT_EQ(rgb.width, kSide);
    const auto rgbAt = [&](int x, int y, int c) { return rgb.bytes[static_cast<std::size_t>((y * kSide + x) * 3 + c)]; };
    EXPECT_EQ(rgbAt(10, 20, 0), 255);
    EXPECT_EQ(rgbAt(10, 20, 1), 0);
    EXPECT_EQ(rgbAt(20, 10, 2), 128);
    EXPECT_EQ(rgbAt(0, 512, 1), 3);
    EXPECT_EQ(rgbAt(512, 0, 1), 0);

    // Refusals say why.
    FloatGrid partial;
    CreateFloatGrid(partial, 10, 10);
    EXPECT_FALSE(WriteHeightGridPng(partial, scratch.File("p.png"), &error));
    EXPECT_NE(error.find("not a whole 513 x 513 map"), std::string::npos);
    EXPECT_FALSE(WriteColorGridPng(maps.ColorMap, scratch.File("no/such/folder/c.png"), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

struct ToolRun {
    int status = -1;
    std::string output; // standard output and standard error together
};

// Runs the built tool (its path comes from the build) with arguments from inside folder.
ToolRun RunTool(const std::string& folder, const std::string& arguments)
{
    ToolRun run;
    const std::string command = "cd '" + folder + "' && '" MAPCHECK_TOOL "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(MapCheckTool, CommandLine)
{
    TempDir scratch;
    const std::vector<uint8_t> map = GreyRamp(kSide, kSide);
    std::filesystem::create_directory(scratch.File("maps"));
    std::filesystem::create_directory(scratch.File("empty"));
    ASSERT_TRUE(WriteFileBytes(scratch.File("maps/height.bmp"), map));
    ASSERT_TRUE(WriteFileBytes(scratch.File("maps/color.bmp"), map));
    ASSERT_TRUE(WriteFileBytes(scratch.File("hills.bmp"), map));

    struct CommandCase {
        const char* arguments;
        int status;
        std::vector<std::string> phrases;
    };
    const CommandCase cases[] = {
        {"--help", 0, {"Usage: gorsk-mapcheck", "--png FOLDER", "red channel is the height", "Exit status"}},
        {"-h maps", 0, {"Usage: gorsk-mapcheck"}},
        {"maps", 0, {"height map: maps/height.bmp", "result: both maps are usable"}},
        {"hills.bmp maps/color.bmp", 0, {"height map: hills.bmp", "colour map: maps/color.bmp"}},
        {"empty", 1, {"was not found", "neither map is usable"}},
        {"", 1, {"height map: height.bmp", "colour map: color.bmp"}},
        {"-- maps", 0, {"both maps are usable"}},
        {"nowhere", 2, {"there is no folder 'nowhere'", "gorsk-mapcheck --help"}},
        {"hills.bmp", 2, {"'hills.bmp' is a file, not a folder", "gorsk-mapcheck HEIGHT.bmp COLOR.bmp"}},
        {"a b c", 2, {"too many names (3)"}},
        {"--colour", 2, {"unknown option '--colour'", "gorsk-mapcheck --help"}},
        {"maps --png", 2, {"--png needs the folder"}},
        {"--png=out maps", 0, {"pictures: out/height-grid.png", "out/color-grid.png"}},
        {"--png hills.bmp/x maps", 2, {"cannot make the folder", "Choose a folder you can write to"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = RunTool(scratch.path.string(), c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_TRUE(HasPhrases(run.output, c.phrases));
    }
    const ReadBack written = ReadPng(scratch.File("out/height-grid.png"), PNG_FORMAT_GRAY);
    ASSERT_TRUE(written.read);
    EXPECT_EQ(written.bytes[300], 300 % 256); // column 300 of the ramp, top row
}

} // namespace
