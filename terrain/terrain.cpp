// Reading the terrain maps: height.bmp and color.bmp pass one after the other through image
// slot 0 and are read pixel by pixel, rows outer and columns inner, into HeightMap and ColorMap.
#include "terrain/terrain.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace {

constexpr uint32_t kChannelMask = 0xFFu; // one 8-bit channel of a PixelColor
constexpr int kGreenShift = 8;           // PixelColor: 0x00BBGGRR
constexpr int kBlueShift = 16;
constexpr int kColorChannelBound = 2;    // ColorMap's third bound: red, green, blue
constexpr int kRedChannel = 0;
constexpr int kGreenChannel = 1;
constexpr int kBlueChannel = 2;
constexpr float kMapHalfExtent = kHalfExtent; // both half extents, in world units
constexpr const char* kHeightFile = "height.bmp";
constexpr const char* kColorFile = "color.bmp";
// The tool that tells what the programs make of a folder's maps.
constexpr const char* kMapCheckTool = "gorsk-mapcheck";

// The channels of a pixel read, as the map values they become (0xFFFFFFFF gives 255 each).
float RedOf(PixelColor pixel)
{
    return static_cast<float>(pixel & kChannelMask);
}

float GreenOf(PixelColor pixel)
{
    return static_cast<float>((pixel >> kGreenShift) & kChannelMask);
}

float BlueOf(PixelColor pixel)
{
    return static_cast<float>((pixel >> kBlueShift) & kChannelMask);
}

// The number of entries an inclusive bound declares; 0 for a bound below 0.
std::size_t Extent(int bound)
{
    return bound < 0 ? 0 : static_cast<std::size_t>(bound) + 1;
}

// True when the grid holds a whole map block of the given third extent.
bool HoldsMapBlock(const FloatGrid& grid, int extent2)
{
    return grid.extent0 == kMapBound + 1 && grid.extent1 == kMapBound + 1 && grid.extent2 == extent2 &&
           grid.cells.size() == Extent(kMapBound) * Extent(kMapBound) * static_cast<std::size_t>(extent2);
}

} // namespace

// Two bounds give a third dimension of one entry.
void CreateFloatGrid(FloatGrid& grid, int bound0, int bound1)
{
    CreateFloatGrid(grid, bound0, bound1, 0);
}

// The old block is released first; when the new block cannot be had, the grid is left empty
// (all extents 0), so nothing can be written into it.
void CreateFloatGrid(FloatGrid& grid, int bound0, int bound1, int bound2)
{
    grid.cells = std::vector<float>();
    grid.extent0 = 0;
    grid.extent1 = 0;
    grid.extent2 = 0;
    const std::size_t extent0 = Extent(bound0);
    const std::size_t extent1 = Extent(bound1);
    const std::size_t extent2 = Extent(bound2);
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    const std::size_t extentLimit = static_cast<std::size_t>(std::numeric_limits<int>::max());
    if (extent0 > extentLimit || extent1 > extentLimit || extent2 > extentLimit) {
        return;
    }
    if ((extent1 != 0 && extent0 > limit / extent1) || (extent2 != 0 && extent0 * extent1 > limit / extent2)) {
        return;
    }
    try {
        grid.cells.assign(extent0 * extent1 * extent2, 0.0f);
    } catch (const std::bad_alloc&) {
        return;
    } catch (const std::length_error&) {
        return;
    }
    grid.extent0 = static_cast<int>(extent0);
    grid.extent1 = static_cast<int>(extent1);
    grid.extent2 = static_cast<int>(extent2);
}

// Steps 2 to 6: the grid, the picture into slot 0, its red channel read.
void ReadHeightGridThroughStore(TerrainMaps& maps, const char* path)
{
    CreateFloatGrid(maps.HeightMap, kMapBound, kMapBound);
    LoadPicture(kMapSlot, path);
    LastPictureLoad(kMapSlot, &maps.heightLoad);
    BeginPixelAccess(kMapSlot);
    if (HoldsMapBlock(maps.HeightMap, 1)) {
        for (int y = 0; y <= kMapBound; ++y) {
            for (int x = 0; x <= kMapBound; ++x) {
                maps.HeightMap(x, y) = RedOf(ReadPixel(x, y));
            }
        }
    }
    EndPixelAccess();
}

// Steps 7 to 11: the grid, the picture into slot 0 (releasing the one before), each pixel read once.
void ReadColorGridThroughStore(TerrainMaps& maps, const char* path)
{
    CreateFloatGrid(maps.ColorMap, kMapBound, kMapBound, kColorChannelBound);
    LoadPicture(kMapSlot, path);
    LastPictureLoad(kMapSlot, &maps.colorLoad);
    BeginPixelAccess(kMapSlot);
    if (HoldsMapBlock(maps.ColorMap, kColorChannelBound + 1)) {
        for (int y = 0; y <= kMapBound; ++y) {
            for (int x = 0; x <= kMapBound; ++x) {
                const PixelColor pixel = ReadPixel(x, y);
                maps.ColorMap(x, y, kRedChannel) = RedOf(pixel);
                maps.ColorMap(x, y, kGreenChannel) = GreenOf(pixel);
                maps.ColorMap(x, y, kBlueChannel) = BlueOf(pixel);
            }
        }
    }
    EndPixelAccess();
}

// The channel's byte of the pixel word.
float PixelChannel(PixelColor pixel, int channel)
{
    return channel == kRedChannel ? RedOf(pixel) : channel == kGreenChannel ? GreenOf(pixel) : BlueOf(pixel);
}

// Steps in their fixed order; an unreadable picture leaves 255 in every cell of its grid, and
// loading color.bmp releases the height picture whatever becomes of color.bmp.
void LoadTerrainMapsFrom(TerrainMaps& maps, const char* heightPath, const char* colorPath)
{
    maps.halfExtentX = kMapHalfExtent;
    maps.halfExtentY = kMapHalfExtent;
    ReadHeightGridThroughStore(maps, heightPath);
    ReadColorGridThroughStore(maps, colorPath);
}

// The folder and the name joined by the system's separator; the name alone for "".
std::string MapPathIn(const char* folder, const char* fileName)
{
    if (folder == nullptr || folder[0] == '\0') {
        return fileName;
    }
    return (std::filesystem::path(folder) / fileName).string();
}

// Both files of the folder.
void LoadTerrainMapsIn(TerrainMaps& maps, const char* folder)
{
    LoadTerrainMapsFrom(maps, MapPathIn(folder, kHeightFile).c_str(), MapPathIn(folder, kColorFile).c_str());
}

// One line per file that was not read, told together; the folder is named in full (".", when it
// cannot be), and the map checker where the person has one to run.
void TellUnreadableMaps(const TerrainMaps& maps, const char* folder)
{
    struct MapFile {
        const char* name;
        const PictureLoadReport* load;
        const char* ground; // what the programs draw without it
    };
    const MapFile files[] = {
        {kHeightFile, &maps.heightLoad, "the ground is flat at height 255"},
        {kColorFile, &maps.colorLoad, "the ground is white"},
    };
    std::error_code failure;
    const std::filesystem::path given = folder == nullptr || folder[0] == '\0' ? std::filesystem::path(".")
                                                                                 : std::filesystem::path(folder);
    std::filesystem::path full = std::filesystem::absolute(given, failure).lexically_normal();
    if (failure || full.empty()) {
        full = given;
    }
    std::string folderName = full.string();
    if (folderName.size() > 1 && (folderName.back() == '/' || folderName.back() == '\\')) {
        folderName.pop_back();
    }
    const MapsFolderWords words = WordsForMapsFolder(folderName, kMapCheckTool);
    const std::string check = words.advice.empty() ? "" : " (" + words.advice + ")";
    std::string lines;
    for (const MapFile& file : files) {
        if (file.load->failure == PictureFailure::kNone) {
            continue;
        }
        const std::string what = file.load->failure == PictureFailure::kMissing
                                     ? std::string(file.name) + " is missing " + words.where
                                     : std::string(file.name) + " " + words.where + " cannot be read (" +
                                           PictureFailureText(*file.load) + ")";
        lines += (lines.empty() ? "" : "\n") + what + ", so " + file.ground + check;
    }
    if (!lines.empty()) {
        TellPerson(lines);
    }
}
