// The terrain maps: the float grids both programs sample every frame, the world-to-cell rule,
// and reading height.bmp and color.bmp through the image store into the grids.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/picture_load_report.h"

// A zero-filled block of 32-bit floats whose dimensions are declared by inclusive upper bounds
// (bound 512 gives 513 entries), row-major with the first index slowest. A grid declared with
// two bounds has a third dimension of one entry, so cell (i, j) is cell (i, j, 0).
struct FloatGrid {
    int extent0 = 0;
    int extent1 = 0;
    int extent2 = 0;
    std::vector<float> cells;

    float& operator()(int i, int j) { return cells[Index(i, j, 0)]; }
    float operator()(int i, int j) const { return cells[Index(i, j, 0)]; }
    float& operator()(int i, int j, int k) { return cells[Index(i, j, k)]; }
    float operator()(int i, int j, int k) const { return cells[Index(i, j, k)]; }

    std::size_t Index(int i, int j, int k) const
    {
        return (static_cast<std::size_t>(i) * static_cast<std::size_t>(extent1) + static_cast<std::size_t>(j)) *
                   static_cast<std::size_t>(extent2) +
               static_cast<std::size_t>(k);
    }
};

// Replaces grid with a zero-filled block of the given inclusive bounds.
void CreateFloatGrid(FloatGrid& grid, int bound0, int bound1);
void CreateFloatGrid(FloatGrid& grid, int bound0, int bound1, int bound2);

// The inclusive bound of both map grids: 513 x 513 cells.
constexpr int kMapBound = 512;
// Half the side of the map square in world units.
constexpr float kHalfExtent = 256.0f;

// Everything the map reading produces; set once at start-up and only read afterwards.
struct TerrainMaps {
    float halfExtentX = 0.0f;
    float halfExtentY = 0.0f;
    FloatGrid HeightMap; // (x, y): red of the height picture, 0..255
    FloatGrid ColorMap;  // (x, y, c): c = 0 red, 1 green, 2 blue, 0..255
    PictureLoadReport heightLoad; // how each picture was read, for the messages about them
    PictureLoadReport colorLoad;
};

// The cell index of a world coordinate: the sum is rounded to a 32-bit float, then truncated
// toward zero. For -halfExtent < world < halfExtent the result lies in 0..512.
inline int WorldToCell(float world, float halfExtent)
{
    const float sum = world + halfExtent;
    return static_cast<int>(sum);
}

// Sets the half extents to 256 and fills HeightMap from the red channel of heightPath and
// ColorMap from colorPath, both through image slot 0, rows outer, columns inner. A picture that
// cannot be read gives 255 in every cell of its grid; cells past a picture's right or bottom edge
// read 255. Afterwards slot 0 holds the colour picture (or is empty), and the two load reports
// say how each file was read.
void LoadTerrainMapsFrom(TerrainMaps& maps, const char* heightPath, const char* colorPath);

// The two halves of LoadTerrainMapsFrom, each in its own order: the grid made zero-filled, the
// picture at path loaded into image slot 0 (releasing what the slot held; the load's record in the
// maps' heightLoad or colorLoad) and read pixel by pixel, rows outer and columns inner: its red
// channel into HeightMap, or its three channels into ColorMap. The half extents are left as they are.
void ReadHeightGridThroughStore(TerrainMaps& maps, const char* path);
void ReadColorGridThroughStore(TerrainMaps& maps, const char* path);

// The grid value of one channel (0 red, 1 green, 2 blue) of a pixel read: its byte as a float, so
// kInvalidPixel gives 255.
float PixelChannel(PixelColor pixel, int channel);

// The path of a map file in folder: the plain file name for "" (the current folder).
std::string MapPathIn(const char* folder, const char* fileName);

// LoadTerrainMapsFrom with height.bmp and color.bmp of folder ("" for the current folder, whose
// files are then named "height.bmp" and "color.bmp" exactly).
void LoadTerrainMapsIn(TerrainMaps& maps, const char* folder);

// For each of height.bmp and color.bmp of folder that the last LoadTerrainMapsIn could not read,
// one line told to the person (TellPerson: standard error, and a box where nobody reads it): the
// file, its folder, why ("is missing", "permission denied", "is a folder", "not a Windows bitmap:
// it is a PNG picture", ...), what the ground becomes, and what to do (WordsForMapsFolder): on a
// desktop run gorsk-mapcheck on the folder where the person has it (CompanionToolCommand), in a
// browser, whose page wrote the maps chosen on it, choose others there. Says nothing when both were
// read. Changes nothing.
void TellUnreadableMaps(const TerrainMaps& maps, const char* folder);
