// flyscape's classic views against the two programs: over maps made here (bitmaps or PNG maps for
// flyscape, bitmaps of the same pixels for the programs), the capture tool's picture of flyscape's
// frame N equals its picture of voxelscape's frame N at the same horizon (the voxel look) or of
// paintscape's frame N (the watercolour look), pixel for pixel. The
// programs draw one OpenGL point per call; flyscape draws the same renderers into a frame in
// memory, so these pictures tie its fast path to theirs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/png_writer.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// The map square's side in cells.
constexpr int kMapSide = 513;

// Runs the capture tool with no display; its exit code, -1 when it did not exit normally.
int RunCapture(const std::vector<std::string>& arguments)
{
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        std::vector<char*> argv = {const_cast<char*>(CAPTURE_TOOL)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(CAPTURE_TOOL, argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// The whole file's bytes (PNG files written by the same encoder from the same pixels are equal).
std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Maps that reach the corners of the renderers: ridges of height 255 (walls that hide the rest of
// a column, samples above the top edge), colours on both sides of the brightening threshold (229
// and 230), a picture smaller than the map (cells past its edge read 255, the path runs over
// them), and PNG maps, which flyscape's classic view reads into the grids by the programs' rules:
// it draws the programs' pictures over bitmaps of the same pixels.
struct MapCase {
    const char* name;
    int width;
    int height;
    const char* heightFile; // the names flyscape's folder holds: a .bmp or a .png
    const char* colorFile;
};

const MapCase kMapCases[] = {
    {"ridges", kMapSide, kMapSide, "height.bmp", "color.bmp"},
    {"small picture", 300, 200, "height.bmp", "color.bmp"},
    {"a colour PNG beside a height bitmap", kMapSide, kMapSide, "height.bmp", "color.png"},
    {"PNG maps only, colour spelled so, larger than the grid", 600, 520, "height.png", "colour.png"},
    {"PNG maps smaller than the grid", 300, 200, "height.png", "color.png"},
};

// The picture as a PNG: rows take red first, (r << 16) | (g << 8) | b.
std::vector<uint8_t> PngOf(const MapCase& mapCase, const std::vector<uint32_t>& pixels)
{
    std::vector<uint64_t> rgb;
    for (const uint32_t pixel : pixels) {
        rgb.push_back(((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu));
    }
    const auto width = static_cast<uint32_t>(mapCase.width);
    const auto height = static_cast<uint32_t>(mapCase.height);
    return BuildPng(PngFixture{width, height, 8, kPngRgb, 0, {}, {}, PngRows(width, height, 24, false, rgb), {}});
}

// Writes the case's maps into flyFolder under its names, and the same pixels into programFolder
// as height.bmp and color.bmp, the programs' maps.
void WriteMaps(const MapCase& mapCase, const std::string& flyFolder, const std::string& programFolder)
{
    std::vector<uint32_t> heights;
    std::vector<uint32_t> colors;
    for (int y = 0; y < mapCase.height; ++y) {
        for (int x = 0; x < mapCase.width; ++x) {
            // Rolling ground with a wall of 255 every 64 cells and a spike field in one corner.
            uint32_t height = static_cast<uint32_t>((x * 7 + y * 3) % 160 + (x % 64 == 0 ? 255 : 0));
            if (x > 300 && y > 300 && (x * y) % 37 == 0) {
                height = 250;
            }
            height = height > 255 ? 255 : height;
            heights.push_back(height | (height << 8) | (height << 16));
            const uint32_t red = (x + y) % 2 == 0 ? 229 : 230;
            const uint32_t green = static_cast<uint32_t>((x * 3) % 256);
            const uint32_t blue = static_cast<uint32_t>((y * 5) % 256);
            colors.push_back(red | (green << 8) | (blue << 16));
        }
    }
    ASSERT_TRUE(WriteFileBytes(programFolder + "/height.bmp", BuildBmp24(mapCase.width, mapCase.height, heights)));
    ASSERT_TRUE(WriteFileBytes(programFolder + "/color.bmp", BuildBmp24(mapCase.width, mapCase.height, colors)));
    const auto write = [&](const std::string& name, const std::vector<uint32_t>& pixels) {
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        return WriteFileBytes(flyFolder + "/" + name,
                              png ? PngOf(mapCase, pixels) : BuildBmp24(mapCase.width, mapCase.height, pixels));
    };
    ASSERT_TRUE(write(mapCase.heightFile, heights));
    ASSERT_TRUE(write(mapCase.colorFile, colors));
}

// Frames across the lap (its first, a quarter, the turn near 135, the last) and every kind of
// horizon: the mouse off the window (-1), the top row, the middle and the lowest that steers.
const int kFrames[] = {1, 90, 135, 271, 360};
const int kHorizons[] = {-1, 0, 30, 86};

TEST(FlyscapeClassic, VoxelLookDrawsVoxelscapesFrames)
{
    for (const MapCase& mapCase : kMapCases) {
        TempDir folder;
        TempDir bitmaps;
        WriteMaps(mapCase, folder.path.string(), bitmaps.path.string());
        for (const int frame : kFrames) {
            for (const int horizon : kHorizons) {
                const std::vector<std::string> settings = {"--frame", std::to_string(frame), "--horizon",
                                                           std::to_string(horizon)};
                std::vector<std::string> programArguments = {"voxelscape", bitmaps.path.string(), folder.File("v.png")};
                std::vector<std::string> flyArguments = {"flyscape", folder.path.string(), folder.File("f.png")};
                programArguments.insert(programArguments.end(), settings.begin(), settings.end());
                flyArguments.insert(flyArguments.end(), settings.begin(), settings.end());
                ASSERT_EQ(RunCapture(programArguments), 0);
                ASSERT_EQ(RunCapture(flyArguments), 0);
                EXPECT_TRUE(FileBytes(folder.File("v.png")) == FileBytes(folder.File("f.png")))
                    << mapCase.name << ", frame " << frame << ", horizon " << horizon;
            }
        }
    }
}

TEST(FlyscapeClassic, WatercolourLookDrawsPaintscapesFrames)
{
    for (const MapCase& mapCase : kMapCases) {
        TempDir folder;
        TempDir bitmaps;
        WriteMaps(mapCase, folder.path.string(), bitmaps.path.string());
        for (const int frame : kFrames) {
            const std::string frameText = std::to_string(frame);
            ASSERT_EQ(RunCapture({"paintscape", bitmaps.path.string(), folder.File("p.png"), "--frame", frameText}), 0);
            ASSERT_EQ(RunCapture({"flyscape", folder.path.string(), folder.File("w.png"), "--frame", frameText,
                                  "--look", "watercolour"}),
                      0);
            EXPECT_TRUE(FileBytes(folder.File("p.png")) == FileBytes(folder.File("w.png")))
                << mapCase.name << ", frame " << frame;
        }
    }
}

} // namespace
