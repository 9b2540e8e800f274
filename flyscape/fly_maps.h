// The maps flyscape flies over: a height picture and a colour picture of any size from 64 x 64 to
// 8192 x 8192, packed into one word per cell, with coarser copies for far terrain, and read with
// a wrapped or a clamped edge.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The smallest and largest side a map picture may have.
constexpr int kSmallestMapSide = 64;
constexpr int kLargestMapSide = 8192;

// One copy of the maps: width x height cells, rows from the top of the pictures, each cell a
// word 0xHHBBGGRR: the colour's red, green and blue, and the height (0..255) in the top byte.
struct MapLevel {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> cells;
};

// The maps at full size (level 0) and each coarser copy half the size of the one before (sides
// rounded up, each cell the mean of the up to four it covers), down to a side of 1.
struct FlyMaps {
    std::vector<MapLevel> levels;
    uint32_t tallest = 0; // the greatest height of any cell
    std::string name;     // what the status line calls the maps: the height file's name
};

// The height of a cell word, and its colour channels.
inline uint32_t CellHeight(uint32_t cell)
{
    return cell >> 24;
}

// The steps of LoadFlyMaps, in order, as it counts them for a reader on another thread.
enum LoadStep : int {
    kReadingHeights = 0,
    kReadingColours = 1,
    kMakingCopies = 2, // the cells packed and the coarser copies made
    kLoadDone = 3,
};

// Reads the two pictures (each a Windows bitmap or a PNG; the height is the red channel) into
// maps. A colour picture of another size than the height picture is stretched over it (nearest
// pixel). False, with one line saying which file and why in error, when either cannot be read or
// lies outside the sizes above; maps is then left as it was. Where step is given, the step under
// way is stored in it as each begins (another thread may read it meanwhile).
bool LoadFlyMaps(const std::string& heightPath, const std::string& colorPath, FlyMaps& maps, std::string* error,
                 std::atomic<int>* step = nullptr);

// Where the maps are: in a folder, height.bmp or height.png and color.bmp, colour.bmp, color.png or
// colour.png (bitmaps first, then the spellings in that order). A file stands for its folder's
// maps, and is itself the height or the colour map when it has one of those names. False, with the
// reason in error: no such folder (or file), a folder that cannot be looked into (the system's
// reason), or a map missing (what was looked for, and beside which map).
bool FindMapsInFolder(const std::string& folder, std::string* heightPath, std::string* colorPath, std::string* error);

// Builds maps straight from cells (width x height words as above), for tests and generated maps.
void MakeFlyMaps(int width, int height, std::vector<uint32_t> cells, const std::string& name, FlyMaps& maps);
