// The map checker: its findings for each kind of map a user may bring (sound, missing, renamed,
// broken, too small, red flat), the grids it reads against the programs' own, and its PNG
// pictures read back with libpng. The built tool's command line is tried in tests/tools.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "terrain/terrain.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/png_reader.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/mapcheck/grid_pictures.h"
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

// Grey levels of the ramp: 0..99, repeating. No level is 255, so the flight meets no wall, and
// none reaches 114, so paintscape's layers leave every colour of it short of white.
constexpr int kRampLevels = 100;

// A grey picture of the given size whose level follows the column.
std::vector<uint8_t> GreyRamp(int width, int height)
{
    return Picture(width, height, [](int x, int) { return Grey(static_cast<uint32_t>(x % kRampLevels)); });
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
        // Both flights run past the picture's edge, which the flight's own warning adds.
        {"a picture smaller than the map", Bytes(pool, GreyRamp(100, 40)), sound, true, true,
         {"100 x 40, smaller than the 513 x 513 map", "columns 100-512 (past its right edge)", "rows 40-512 (past its bottom edge)"}, {},
         "both maps are usable, 2 warnings"},
        {"a picture narrower only", Bytes(pool, GreyRamp(300, kSide)), sound, true, true, {"columns 300-512 (past its right edge) read as 255"}, {},
         "2 warnings"},
        {"a picture a little larger is cut, not warned about", Bytes(pool, GreyRamp(600, 520)), Bytes(pool, GreyRamp(kSide, 700)), true, true, {}, {},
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

    // Checks the pictures, written into the scratch folder under the programs' names; an empty
    // picture leaves its file out.
    MapCheck CheckPictures(const std::vector<uint8_t>& height, const std::vector<uint8_t>& color)
    {
        const std::string heightPath = scratch.File("height.bmp");
        const std::string colorPath = scratch.File("color.bmp");
        std::filesystem::remove(heightPath);
        std::filesystem::remove(colorPath);
        EXPECT_TRUE(height.empty() || WriteFileBytes(heightPath, height));
        EXPECT_TRUE(color.empty() || WriteFileBytes(colorPath, color));
        MapCheck check;
        CheckMaps(heightPath, colorPath, check);
        return check;
    }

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

// The warning that holds the marker; "" when none does.
std::string WarningWith(const std::vector<std::string>& warnings, const std::string& marker)
{
    for (const std::string& warning : warnings) {
        if (warning.find(marker) != std::string::npos) {
            return warning;
        }
    }
    return std::string();
}

// A colour as a PixelColor.
PixelColor Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << 8) | (blue << 16);
}

// Ground colours: one that paintscape's layers turn white, and one they leave coloured.
const PixelColor kPale = Rgb(200, 190, 170);
const PixelColor kMidTone = Rgb(100, 90, 80);

// Words of the warning about a picture larger than the map.
const char kLargeMarker[] = "top-left 513 x 513 pixels";

struct LargeCase {
    const char* name;
    int width;
    int height;
    std::vector<std::string> phrases; // of the warning; empty: no warning
};

// 513 x 513 = 263169 pixels are read; the share is of the picture's width x height.
const LargeCase kLargeCases[] = {
    {"1024 x 700 keeps about a third", 1024, 700,
     {"the picture is 1024 x 700", "the grid takes columns 0-512 and rows 0-512 (36.7% of the picture's area)",
      "drops columns 513-1023 and rows 513-699 (the other 63.3%), without scaling", "Scale the picture down to 513 x 513"}},
    {"513 x 1100 loses rows only", 513, 1100, {"columns 0-512 and rows 0-512 (46.6% of", "drops rows 513-1099 (the other 53.4%)"}},
    {"1026 x 514 loses one row besides the columns", 1026, 514, {"(49.9% of the picture's area) and drops columns 513-1025 and row 513 (the other 50.1%)"}},
    {"a picture one pixel wide", 1, 1900, {"the grid takes column 0 and rows 0-512 (27.0% of", "drops rows 513-1899 (the other 73.0%)"}},
    {"exactly half kept is not most lost", 1026, 513, {}},
    {"600 x 520 keeps most of itself", 600, 520, {}},
};

TEST_F(MapCheckTest, APictureThatLosesMostOfItsAreaSaysWhatIsReadAndWhatIsDropped)
{
    const std::vector<uint8_t> height = GreyRamp(kSide, kSide);
    for (const LargeCase& c : kLargeCases) {
        SCOPED_TRACE(c.name);
        const MapCheck check = CheckPictures(height, Picture(c.width, c.height, [](int, int) { return kMidTone; }));
        const std::string warning = WarningWith(check.color.warnings, kLargeMarker);
        if (c.phrases.empty()) {
            EXPECT_EQ(warning, "");
            continue;
        }
        EXPECT_TRUE(HasPhrases(warning, c.phrases));
        EXPECT_TRUE(HasPhrases(FormatMapCheck(check), {"  warning: " + warning}));
        EXPECT_EQ(MapCheckExitStatus(check), 0);
    }
}

struct RangeCase {
    const char* name;
    int width;
    int height;
    std::vector<std::string> phrases; // of the whole report
};

// Sizes that leave a single column or row past an edge, or dropped, or read.
const RangeCase kRangeCases[] = {
    {"one column short", 512, kSide,
     {"512 x 513, smaller than the 513 x 513 map: column 512 (past its right edge) reads as 255",
      "columns: 512 in the picture; the grid reads all of them, and column 512 reads 255 (past the picture's right edge)"}},
    {"one row short", kSide, 512,
     {"row 512 (past its bottom edge) reads as 255", "rows: 512 in the picture; the grid reads all of them, and row 512 reads 255"}},
    {"one column and two rows short", 512, 511, {"column 512 (past its right edge) and rows 511-512 (past its bottom edge) read as 255"}},
    {"one column only", 1, kSide, {"columns: 1 in the picture; the grid reads it, and columns 1-512 read 255"}},
    {"one column dropped", 514, 1026, {"drops column 513 and rows 513-1025"}},
};

// The first "N-N" in the text (a range from a number to itself), or "" when there is none.
std::string RangeOfOne(const std::string& text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at]) || (at > 0 && isDigit(text[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        const std::string first = text.substr(at, end - at);
        if (end < text.size() && text[end] == '-' && text.compare(end + 1, first.size(), first) == 0 &&
            (end + 1 + first.size() == text.size() || !isDigit(text[end + 1 + first.size()]))) {
            return first + "-" + first;
        }
        at = end;
    }
    return std::string();
}

TEST_F(MapCheckTest, ASingleColumnOrRowReadsAsOneNeverAsARangeOfOne)
{
    EXPECT_EQ(RangeOfOne("columns 512-512 read"), "512-512");
    EXPECT_EQ(RangeOfOne("rows 12-125, columns 2-512"), "");
    const std::vector<uint8_t> color = GreyRamp(kSide, kSide);
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.name);
        const std::string report = FormatMapCheck(CheckPictures(GreyRamp(c.width, c.height), color));
        EXPECT_TRUE(HasPhrases(report, c.phrases));
        EXPECT_EQ(RangeOfOne(report), "") << report;
    }
}

struct WashOutCase {
    const char* name;
    PixelAt pixel;
    double washedOutShare;            // of the 513 x 513 cells: all three channels saturate
    bool warns;
    std::vector<std::string> phrases; // of the colour map's section
};

// A channel c ends near 2.25 c under paintscape's layers: 113 stays below 255, 114 reaches it.
const WashOutCase kWashOutCases[] = {
    {"a pale map", [](int, int) { return kPale; }, 1.0, true, {"100.0% of cells wash out to white (all three channels 114 or more)"}},
    {"a mid-tone map", [](int, int) { return kMidTone; }, 0.0, false,
     {"0.0% of cells wash out to white", "0.0% lose at least one channel to full intensity"}},
    {"grey 114, the first that washes out", [](int, int) { return Grey(114); }, 1.0, true, {}},
    {"grey 113 stays grey", [](int, int) { return Grey(113); }, 0.0, false, {}},
    {"red 113 keeps a tint although green and blue saturate", [](int, int) { return Rgb(113, 200, 200); }, 0.0, false,
     {"0.0% of cells wash out", "100.0% lose at least one channel"}},
    {"257 pale columns of 513: just over half", [](int x, int) { return x < 257 ? kPale : kMidTone; }, 257.0 / kSide, true,
     {"50.1% of cells wash out"}},
    {"256 pale columns of 513: just under half", [](int x, int) { return x < 256 ? kPale : kMidTone; }, 256.0 / kSide, false,
     {"49.9% of cells wash out"}},
};

TEST_F(MapCheckTest, APaleColourMapWarnsThatPaintscapesLayersWashItOut)
{
    const std::vector<uint8_t> height = GreyRamp(kSide, kSide);
    for (const WashOutCase& c : kWashOutCases) {
        SCOPED_TRACE(c.name);
        const MapCheck check = CheckPictures(height, Picture(kSide, kSide, c.pixel));
        EXPECT_DOUBLE_EQ(check.color.washedOutShare, c.washedOutShare);
        const std::string warning = WarningWith(check.color.warnings, "paintscape");
        EXPECT_EQ(check.color.warnings.size(), c.warns ? 1u : 0u) << Joined(check.color.warnings);
        if (c.warns) {
            EXPECT_TRUE(HasPhrases(warning, {"paintscape will wash most of this ground out to white", "every channel of 114 or more",
                                             "This concerns paintscape only: voxelscape draws the colours as they are"}));
        }
        const std::string report = FormatMapCheck(check);
        EXPECT_TRUE(HasPhrases(report.substr(report.find("colour map:")), c.phrases));
    }
}

struct PathCase {
    const char* name;
    int width;    // of the height picture; 0: no height.bmp at all
    int height;
    PixelAt pixel;
    int framesAtTop;
    std::vector<std::string> phrases; // of the flight's warning; empty: no warning
};

// Height 255 where the wall is, a mid-grey ramp elsewhere.
PixelAt WallWhere(bool (*wall)(int x, int y))
{
    return [wall](int x, int y) { return Grey(wall(x, y) ? 255u : static_cast<uint32_t>(x % kRampLevels)); };
}

// Known cells of the lap: frame 1 is over (255, 256), frame 90 over (228, 226), and column 300
// is crossed at frames 167 (300, 148) and 319 (300, 223); the path spans columns 221-349 and
// rows 134-262.
const PathCase kPathCases[] = {
    {"mid-grey hills", kSide, kSide, WallWhere([](int, int) { return false; }), 0, {}},
    {"one cell of 255 under frame 90", kSide, kSide, WallWhere([](int x, int y) { return x == 228 && y == 226; }), 1,
     {"passes over ground at height 255, the top of the range, in 1 of the 360 frames of each lap",
      "heading 90 over cell (228, 226), a wall of height 255 in the picture",
      "in voxelscape, with the mouse anywhere below the top 85 rows of its window, the eye is below height 255",
      "paintscape's eye stays above it",
      "Keep the cells under the path (columns 221-349 and rows 134-262) below 255."}},
    {"a wall along column 300", kSide, kSide, WallWhere([](int x, int) { return x == 300; }), 2,
     {"in 2 of the 360 frames", "heading 167 over cell (300, 148), a wall of height 255 in the picture; heading 319 over cell (300, 223)"}},
    {"a picture 300 wide", 300, kSide, WallWhere([](int, int) { return false; }), 153,
     {"in 153 of the 360 frames", "headings 167-319 over cells (300, 148) to (300, 223), past the picture's right edge",
      "make the picture 513 x 513 so that none of them lies past its edge"}},
    {"a picture of 100 x 40", 100, 40, WallWhere([](int, int) { return false; }), 360,
     {"in 360 of the 360 frames", "headings 1-360 over cells (255, 256) to (256, 256), past the picture's right edge and past the picture's bottom edge"}},
    {"a 512 x 512 picture's edge lies off the path", 512, 512, WallWhere([](int, int) { return false; }), 0, {}},
    {"no height.bmp is warned about as flat at 255 already", 0, 0, nullptr, 360, {}},
};

TEST_F(MapCheckTest, TheFlightPathOverHeight255SaysWhereAndWhen)
{
    const std::vector<uint8_t> color = GreyRamp(kSide, kSide);
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.name);
        const MapCheck check = CheckPictures(c.width == 0 ? std::vector<uint8_t>() : Picture(c.width, c.height, c.pixel), color);
        ASSERT_EQ(check.flight.frames.size(), 360u);
        EXPECT_EQ(check.flight.framesAtTop, c.framesAtTop);
        EXPECT_EQ(check.flight.warnings.size(), c.phrases.empty() ? 0u : 1u) << Joined(check.flight.warnings);
        EXPECT_TRUE(HasPhrases(Joined(check.flight.warnings), c.phrases));
        const std::string report = FormatMapCheck(check);
        EXPECT_TRUE(HasPhrases(report, {"flight: one lap of 360 frames, the same in both programs, over columns 221-349 and rows 134-262",
                                        std::to_string(c.framesAtTop) + " of 360 frames over height 255"}));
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

struct RoutePixelCase {
    const char* name;
    int x;
    int y;
    std::array<png_byte, 3> height; // the pixel of the height picture
    std::array<png_byte, 3> color;  // the pixel of the colour picture
};

// The maps: heights follow the column (x mod 100), the ground is one mid-tone (100, 90, 80).
// The route is magenta; frame 1 is over (255, 256), frame 90 over (228, 226), the lap closes at
// (256, 256), and (285, 200) lies inside the loop, (10, 10) far from it.
const RoutePixelCase kRoutePixelCases[] = {
    {"frame 1", 255, 256, {255, 0, 255}, {255, 0, 255}},
    {"frame 90", 228, 226, {255, 0, 255}, {255, 0, 255}},
    {"frame 360", 256, 256, {255, 0, 255}, {255, 0, 255}},
    {"inside the loop", 285, 200, {85, 85, 85}, {100, 90, 80}},
    {"far from the path", 10, 10, {10, 10, 10}, {100, 90, 80}},
};

TEST(MapCheckPng, PicturesShowTheFlightPathInMagenta)
{
    TempDir scratch;
    ASSERT_TRUE(WriteFileBytes(scratch.File("height.bmp"), GreyRamp(kSide, kSide)));
    ASSERT_TRUE(WriteFileBytes(scratch.File("color.bmp"), Picture(kSide, kSide, [](int, int) { return Rgb(100, 90, 80); })));
    MapCheck check;
    CheckMaps(scratch.File("height.bmp"), scratch.File("color.bmp"), check);
    std::vector<GridCell> route;
    for (const FlightFrame& frame : check.flight.frames) {
        route.push_back(GridCell{frame.cellX, frame.cellY});
    }
    ASSERT_EQ(route.size(), 360u);
    std::string error;
    ASSERT_TRUE(WriteHeightGridPng(check.maps.HeightMap, scratch.File("h.png"), &error, route)) << error;
    ASSERT_TRUE(WriteColorGridPng(check.maps.ColorMap, scratch.File("c.png"), &error, route)) << error;
    const ReadBack heights = ReadPng(scratch.File("h.png"), PNG_FORMAT_RGB);
    const ReadBack colors = ReadPng(scratch.File("c.png"), PNG_FORMAT_RGB);
    ASSERT_TRUE(heights.read);
    ASSERT_TRUE(colors.read);
    const auto pixelOf = [](const ReadBack& image, int x, int y) {
        const std::size_t at = static_cast<std::size_t>((y * kSide + x) * 3);
        return std::array<png_byte, 3>{image.bytes[at], image.bytes[at + 1], image.bytes[at + 2]};
    };
    for (const RoutePixelCase& c : kRoutePixelCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixelOf(heights, c.x, c.y), c.height);
        EXPECT_EQ(pixelOf(colors, c.x, c.y), c.color);
    }

    // Every frame's cell is drawn, and the lines between frames leave no gap (the camera moves
    // two cells in some frames): walking over magenta 8-neighbours from frame 1's cell reaches
    // every frame's cell.
    const std::array<png_byte, 3> magenta = {255, 0, 255};
    const auto onRoute = [&](int x, int y) { return pixelOf(colors, x, y) == magenta; };
    std::vector<bool> seen(static_cast<std::size_t>(kSide * kSide), false);
    std::vector<GridCell> frontier = {route.front()};
    seen[static_cast<std::size_t>(route.front().y * kSide + route.front().x)] = true;
    while (!frontier.empty()) {
        const GridCell cell = frontier.back();
        frontier.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cell.x + dx;
                const int y = cell.y + dy;
                const std::size_t at = static_cast<std::size_t>(y * kSide + x);
                if (x >= 0 && y >= 0 && x < kSide && y < kSide && !seen[at] && onRoute(x, y)) {
                    seen[at] = true;
                    frontier.push_back(GridCell{x, y});
                }
            }
        }
    }
    for (const FlightFrame& frame : check.flight.frames) {
        EXPECT_TRUE(pixelOf(heights, frame.cellX, frame.cellY) == magenta) << "frame " << frame.frame;
        EXPECT_TRUE(seen[static_cast<std::size_t>(frame.cellY * kSide + frame.cellX)]) << "frame " << frame.frame;
    }
}

} // namespace
