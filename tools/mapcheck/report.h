// The map checker's findings: what the programs will make of a height map and a colour map, read
// through the very loading code the programs use (flyscape's too, for its PNG maps and its free
// view), and the plain words that explain it to a user who brings their own terrain.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_load_report.h"
#include "terrain/map_pictures.h"
#include "terrain/terrain.h"

// Which of the two maps a file is.
enum class MapKind : uint8_t { kHeight, kColor };

// Where a map file stands before any decoding.
enum class MapFileState : uint8_t {
    kReadable,   // a regular file the image store could open
    kMissing,    // nothing at the path
    kNotAFile,   // a folder, a device or a pipe
    kUnreadable, // there, but it cannot be opened (permissions, say)
};

// Everything the checker found out about one map file.
struct MapFileCheck {
    MapKind kind = MapKind::kHeight;
    std::string path;
    MapFileState state = MapFileState::kMissing;
    bool startsWithBm = false;
    std::string lookalike;       // what the first bytes announce when they are not "BM" ("" when unknown)
    PictureLoadReport load;      // the image store's record of loading the file (a PNG's: terrain/map_pictures.h)
    MapPictureRead read;         // how the file went into its grid: a bitmap through the store, or a PNG
    bool usable = false;         // the picture went into the grid
    bool programsRead = false;   // voxelscape and paintscape read it too: a Windows bitmap under their name
    int width = 0;               // the picture's size as its file declares it, when it was read
    int height = 0;
    int coveredColumns = 0;      // picture columns and rows the grid reads: min(picture side, 513)
    int coveredRows = 0;
    // The grid as the programs see it, over all 513 x 513 cells.
    float minimum = 0.0f;        // height map only
    float maximum = 0.0f;
    double mean = 0.0;
    std::array<double, 3> meanColor{}; // colour map only: red, green, blue
    // The height picture's channels over the pixels the grid reads (height map only).
    bool grey = false;           // red, green and blue are equal in every pixel
    bool redFlat = false;        // red is the same everywhere
    bool greenOrBlueVary = false;
    int flatRed = 0;             // that red value when redFlat
    // The colour grid under paintscape's layers, as shares (0..1) of all 513 x 513 cells (colour
    // map only). voxelscape draws the colours as they are and is not concerned.
    double saturatedShare = 0.0; // at least one channel is driven to full intensity
    double washedOutShare = 0.0; // all three are: the cell shows as plain white
    std::vector<std::string> warnings; // plain sentences, each saying what to do
};

// One frame of the camera's lap and the cell under the camera.
struct FlightFrame {
    int frame = 0;       // 1..360; frame n of every lap flies at heading n degrees
    int cellX = 0;       // (WorldToCell(cameraX), WorldToCell(cameraY)): the cell the camera is over
    int cellY = 0;
    float height = 0.0f; // HeightMap at that cell
};

// What the camera's closed path flies over; both programs fly the same path.
struct FlightCheck {
    std::vector<FlightFrame> frames; // one lap, frames 1..360 in order
    int lowColumn = 0;               // the cells the path covers, inclusive
    int highColumn = 0;
    int lowRow = 0;
    int highRow = 0;
    float lowest = 0.0f;             // heights under the path
    float highest = 0.0f;
    int framesAtTop = 0;             // frames over a cell of height 255
    std::vector<std::string> warnings;
};

// What flyscape makes of the two files: whether its free view flies them, at what size, or why not.
struct FlyscapeCheck {
    bool flies = false;
    int width = 0;       // the free view's cells across and down
    int height = 0;
    std::string refusal; // flyscape's own line when it does not fly them
    std::string heightName; // the two files' names, as the line names the maps flown
    std::string colorName;
};

// Both maps and the grids the programs would fly over.
struct MapCheck {
    MapFileCheck height;
    MapFileCheck color;
    FlightCheck flight;
    FlyscapeCheck flyscape;
    TerrainMaps maps; // filled as at the programs' start-up (bitmaps), as flyscape's P reads PNG maps
};

// Fills check.maps with LoadTerrainMapsFromPictures(heightPath, colorPath): bitmaps exactly as
// LoadTerrainMapsFrom reads them at the programs' start-up, other pictures as flyscape's classic
// view reads them; then reads the height picture once more for its green and blue channels, and
// both as flyscape's free view reads them (LoadFlyMaps). Uses image slot 0 and leaves it empty.
// The flight is one lap of AdvanceFlight over those grids.
void CheckMaps(const std::string& heightPath, const std::string& colorPath, MapCheck& check);

// The report: per map a few lines (file, form, what the grid reads, values, warnings), the
// flight's lines, then one line on the result. Ends with a newline.
std::string FormatMapCheck(const MapCheck& check);

// 0 when both maps are usable, 1 when either is not.
int MapCheckExitStatus(const MapCheck& check);
