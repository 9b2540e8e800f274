// The built map checker run as a user runs it: every form of its command line, from inside a
// scratch folder, with the exit status and the words it answers with, and a PNG it writes read
// back with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/png_reader.h"
#include "tests/fixtures/png_writer.h"
#include "tests/fixtures/temp_dir.h"

namespace {

constexpr int kSide = 513; // the map's side in cells, and the side of a sound picture

// A 24-bit grey picture of the given size whose level follows the column.
std::vector<uint8_t> GreyRamp(int width, int height)
{
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t level = static_cast<uint32_t>(x % 256);
            pixels.push_back(level | (level << 8) | (level << 16));
        }
    }
    return BuildBmp24(width, height, pixels);
}

// The same ramp as an 8-bit RGB PNG.
std::vector<uint8_t> GreyRampPng(int width, int height)
{
    std::vector<uint64_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint64_t level = static_cast<uint64_t>(x % 256);
            pixels.push_back(level | (level << 8) | (level << 16));
        }
    }
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    return BuildPng(PngFixture{w, h, 8, kPngRgb, 0, {}, {}, PngRows(w, h, 24, false, pixels), {}});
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
    // PNG maps, the colour map spelled as flyscape also takes it; and a PNG height map alone.
    std::filesystem::create_directory(scratch.File("pngs"));
    std::filesystem::create_directory(scratch.File("halfpng"));
    ASSERT_TRUE(WriteFileBytes(scratch.File("pngs/height.png"), GreyRampPng(kSide, 600)));
    ASSERT_TRUE(WriteFileBytes(scratch.File("pngs/colour.png"), GreyRampPng(kSide, 600)));
    ASSERT_TRUE(WriteFileBytes(scratch.File("halfpng/height.png"), GreyRampPng(kSide, kSide)));
    // A bitmap flyscape refuses (fewer than 64 pixels on a side) that the programs read.
    std::filesystem::create_directory(scratch.File("tiny"));
    ASSERT_TRUE(WriteFileBytes(scratch.File("tiny/height.bmp"), GreyRamp(32, 32)));
    ASSERT_TRUE(WriteFileBytes(scratch.File("tiny/color.bmp"), GreyRamp(32, 32)));

    struct CommandCase {
        const char* arguments;
        int status;
        std::vector<std::string> phrases;
    };
    const CommandCase cases[] = {
        {"--help", 0, {"Usage: gorsk-mapcheck", "--png FOLDER", "red channel is the height", "Exit status"}},
        {"-h maps", 0, {"Usage: gorsk-mapcheck"}},
        {"maps", 0,
         {"height map: maps/height.bmp", "read by: voxelscape, paintscape and flyscape",
          "flyscape: flies height.bmp and color.bmp in its free view, 513 x 513 cells", "result: both maps are usable, "}},
        {"pngs", 0,
         {"height map: pngs/height.png", "colour map: pngs/colour.png", "found, ", "a PNG picture",
          "form: 513 x 600, read as flyscape reads it", "rows: 600 in the picture; the grid reads the first 513",
          "read by: flyscape alone (voxelscape and paintscape read only color.bmp",
          "flyscape: flies height.png and colour.png in its free view, 513 x 600 cells",
          "result: both maps are usable by flyscape (voxelscape and paintscape read only height.bmp and color.bmp)"}},
        {"halfpng", 1,
         {"height map: halfpng/height.png", "colour map: halfpng/color.bmp", "color.bmp was not found",
          "or color.png for flyscape alone", "result: the colour map is not usable"}},
        {"tiny", 0, {"flyscape: does not fly them: tiny/height.bmp: 32 x 32 pixels, fewer than 64 on a side",
                     "result: both maps are usable"}},
        {"hills.bmp maps/color.bmp", 0,
         {"height map: hills.bmp", "colour map: maps/color.bmp", "flyscape: flies hills.bmp and color.bmp in its"}},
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
    // The height picture is in colour, for the flight path drawn over the grey heights.
    const ReadBack written = ReadPng(scratch.File("out/height-grid.png"), PNG_FORMAT_RGB);
    ASSERT_TRUE(written.read);
    EXPECT_EQ(written.bytes[300 * 3], 300 % 256); // column 300 of the ramp, top row
}

} // namespace
