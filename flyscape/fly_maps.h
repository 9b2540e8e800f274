// The maps flyscape flies over: a height picture and a colour picture of any size from 64 x 64 to
// 8192 x 8192, kept as a plane of 16-bit heights and a plane of colours, with coarser copies for
// far terrain, and what one height step stands for (the maps folder's proportions, or a relief of
// their own).
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The smallest and largest side a map picture may have.
constexpr int kSmallestMapSide = 64;
constexpr int kLargestMapSide = 8192;

// How high a height unit stands, in cells: 255 units are about 38 cells, close to how tall
// voxelscape draws them. The camera's altitude is counted in these units whatever the maps.
constexpr float kHeightUnitInCells = 0.15f;

// The steps an 8-bit height value is stored in: value x 256, so the coarser copies' means keep
// their fractions and a 16-bit picture's steps are stored as they are.
constexpr uint32_t kStepsPerByteLevel = 256;

// The vertical exaggerations the free view takes: heights stand this many times as tall as the
// maps' proportions make them.
constexpr float kLeastExaggeration = 0.1f;
constexpr float kMostExaggeration = 20.0f;

// The tallest ground the free view stands up, in height units, whatever the proportions and the
// exaggeration: well below the highest a flight climbs.
constexpr float kTallestGround = 5000.0f;

// A colour plane holds each cell's red, green and blue in the first three of colorBytes bytes a
// cell, one cell after another: a whole word a cell (the quickest to read) for maps of up to
// kMostWordColorCells cells, three bytes for larger ones (a quarter less memory: an 8192 x 8192
// pair of maps stays within 600 MB). kColorPadding bytes follow the last cell, so that any cell's
// colour is read in one 4-byte load.
constexpr std::size_t kWordColorBytes = 4;
constexpr std::size_t kPackedColorBytes = 3;
constexpr std::size_t kMostWordColorCells = std::size_t{4096} * 4096;
constexpr std::size_t kColorPadding = 1;
constexpr uint32_t kCellColorMask = 0x00FFFFFFu;

// The bytes a cell of every colour plane of maps of fullSizeCells cells (their full-size copy's).
constexpr std::size_t ColorBytesFor(std::size_t fullSizeCells)
{
    return fullSizeCells > kMostWordColorCells ? kPackedColorBytes : kWordColorBytes;
}

// One copy of the maps: width x height cells, rows from the top of the pictures, in two planes of
// the same order: each cell's height in steps (heights), and its colour (colors, ColorPlaneBytes
// of the cells at colorBytes a cell, the same in every copy of the maps; read with CellColor). The
// caster reads the small height plane at every step and the colour plane only where it draws.
struct MapLevel {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> heights;
    std::vector<uint8_t> colors;
    std::size_t colorBytes = kWordColorBytes;
};

// The bytes of a colour plane of the given number of cells, the padding after its last included.
constexpr std::size_t ColorPlaneBytes(std::size_t cells, std::size_t colorBytes)
{
    return cells * colorBytes + kColorPadding;
}

// A cell's colour of a colour plane in the low three bytes of a word (0x??BBGGRR: the top byte is
// the cell's fourth byte, the next cell's red or padding), in one 4-byte load from the cell's
// first byte, for readers that take the channels apart anyway.
inline uint32_t CellColorWord(const uint8_t* plane, std::size_t cell, std::size_t colorBytes)
{
    const uint8_t* at = plane + cell * colorBytes;
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t word = 0;
        std::memcpy(&word, at, sizeof word);
        return word;
    } else {
        return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16;
    }
}

// The colour 0x00BBGGRR of a cell of a colour plane.
inline uint32_t CellColor(const uint8_t* plane, std::size_t cell, std::size_t colorBytes)
{
    return CellColorWord(plane, cell, colorBytes) & kCellColorMask;
}

// The colour 0x00BBGGRR of a cell of a copy of the maps.
inline uint32_t CellColor(const MapLevel& level, std::size_t cell)
{
    return CellColor(level.colors.data(), cell, level.colorBytes);
}

// Stores the colour 0x00BBGGRR as the cell's first three bytes, touching no other cell's.
inline void StoreCellColor(uint8_t* plane, std::size_t cell, uint32_t color, std::size_t colorBytes)
{
    uint8_t* at = plane + cell * colorBytes;
    at[0] = static_cast<uint8_t>(color);
    at[1] = static_cast<uint8_t>(color >> 8);
    at[2] = static_cast<uint8_t>(color >> 16);
}

// What one height step of the maps stands for, and where that came from.
enum class Relief {
    kClassic,     // an 8-bit picture without proportions: a byte level is a height unit, as always
    kProportions, // the maps folder's proportions file: cells and heights in their true proportion
    kAssumed,     // a 16-bit picture without proportions: a relief of the maps' own size
};

// The maps at full size (level 0) and each coarser copy half the size of the one before (sides
// rounded up, each cell the mean of the up to four it covers), down to a side of 1. Heights are
// stored from the lowest: an 8-bit picture without proportions keeps its levels x 256 as they
// are; any other has its lowest height taken off, so its ground starts at 0.
struct FlyMaps {
    std::vector<MapLevel> levels;
    uint16_t tallest = 0;     // the greatest stored height of any cell
    float unitsPerStep = 1.0f / static_cast<float>(kStepsPerByteLevel); // height units a stored step stands for
    Relief relief = Relief::kClassic;
    bool deepHeights = false; // the height picture had 16 bits a sample
    std::string name;         // what the status line calls the maps: the height file's name
    std::string reliefNote;   // one line to tell the user of an assumed relief, else ""
};

// Height units one stored step stands for with the given exaggeration (held within what the free
// view takes and to kTallestGround for the tallest cell).
float UnitsPerStep(const FlyMaps& maps, float exaggeration);

// The steps of LoadFlyMaps, in order, as it counts them for a reader on another thread.
enum LoadStep : int {
    kReadingHeights = 0,
    kReadingColours = 1,
    kMakingCopies = 2, // the planes made and the coarser copies
    kLoadDone = 3,
};

// How far a LoadFlyMaps has come, for a reader on another thread: the step under way, and each
// picture's rows (0 until its read has begun) and the rows of it read so far.
struct LoadProgress {
    std::atomic<int> step{kReadingHeights};
    std::atomic<int> heightRows{0};
    std::atomic<int> heightRowsRead{0};
    std::atomic<int> colorRows{0};
    std::atomic<int> colorRowsRead{0};
};

// The share of a load done, 0 to 1, that never falls while the load goes on: the heights' rows
// read take it to 0.7 and the colours' to 0.15 more (an 8192 x 8192 pair of PNG maps, both read at
// once, spends about that much of its time on each), making the coarser copies begins at 0.85,
// and the end is 1.
float LoadProgressShare(const LoadProgress& progress);

// Reads the two pictures (each a Windows bitmap or a PNG; the height is the red channel, at 16
// bits where the PNG has them) into maps, with the proportions file of the height picture's folder
// when there is one. A colour picture of another size than the height picture is stretched over it
// (nearest pixel). False, with one line saying which file and why in error, when either picture or
// the proportions file cannot be read or a picture lies outside the sizes above; maps is then left
// as it was. Where progress is given, the step under way is stored in it as each begins, and each
// picture's rows as they are read (another thread may read it meanwhile). With threads above 1 the two pictures are read at the same time
// and the coarser copies' rows shared among that many threads.
bool LoadFlyMaps(const std::string& heightPath, const std::string& colorPath, FlyMaps& maps, std::string* error,
                 LoadProgress* progress = nullptr, int threads = 1);

// Where the maps are: in a folder, height.bmp or height.png and color.bmp, colour.bmp, color.png or
// colour.png (bitmaps first, then the spellings in that order). A file stands for its folder's
// maps, and is itself the height or the colour map when it has one of those names. False, with the
// reason in error: no such folder (or file), a folder that cannot be looked into (the system's
// reason), or a map missing (what was looked for, and beside which map).
bool FindMapsInFolder(const std::string& folder, std::string* heightPath, std::string* colorPath, std::string* error);

// Builds maps straight from 8-bit cell words 0xHHBBGGRR (the colour's red, green and blue, and the
// height 0..255 in the top byte), width x height of them, as an 8-bit picture without proportions
// flies: for tests and generated maps.
void MakeFlyMaps(int width, int height, const std::vector<uint32_t>& cells, const std::string& name, FlyMaps& maps);

// Builds maps from planes of stored heights and colour words 0x00BBGGRR (width x height each; the
// colours are packed into the maps' plane and the words given back before the coarser copies are
// made), the relief and the
// height units a step stands for given; the coarser copies' rows are shared among up to threads
// threads.
void MakeFlyMapsOfPlanes(int width, int height, std::vector<uint16_t> heights, std::vector<uint32_t> colors,
                         Relief relief, float unitsPerStep, const std::string& name, FlyMaps& maps, int threads = 1);
