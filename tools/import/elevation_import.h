// Turns a raster elevation file that GDAL reads (GeoTIFF, SRTM .hgt, ASCII grids and the rest)
// into a maps folder flyscape flies: a 16-bit height PNG, a colour PNG and the proportions file,
// with square cells of a known size in metres.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "terrain/proportions.h"

// The largest side of the maps written: the largest map flyscape flies.
inline constexpr int kMostImportSide = 8192;
// The smallest side of the maps written: the smallest map flyscape flies.
inline constexpr int kLeastImportSide = 64;

// A window of the elevation file, in its cells.
struct CellRegion {
    int column = 0;
    int row = 0;
    int width = 0; // 0: the whole file
    int height = 0;
};

// What to import and how.
struct ImportRequest {
    std::string elevationPath;
    std::string outputFolder;
    std::string colourPath;   // "": a hypsometric tint with hill shading
    CellRegion region;        // width 0: the whole file
    int longestSide = 0;      // 0: the region's own detail, at most kMostImportSide
    double cellMetres = 0.0;  // 0: from the file's georeferencing
};

// What was written, for the closing line and the tests.
struct ImportResult {
    int width = 0;
    int height = 0;
    MapProportions proportions;
    double leastMetres = 0.0;         // the lowest and highest elevation written
    double mostMetres = 0.0;
    std::size_t noDataCells = 0;      // cells of the written maps the file had no height for
    std::vector<std::string> notes;   // one line each: what was assumed or changed
};

// Called with a stage ("reading", ...) and the share done, 0..1.
using ImportProgress = std::function<void(const char* stage, double done)>;

// Reads, resamples to square cells, fills cells without data from their neighbours, and writes
// FOLDER/height.png, FOLDER/color.png and FOLDER/proportions.txt (the folder is made if missing).
// False, with one line in error, when the file cannot be read as elevation, the region or size is
// impossible, every cell lacks data, the folder holds bitmap maps flyscape would read first, or a
// file cannot be written; then nothing of the three is left half written.
bool ImportElevation(const ImportRequest& request, ImportResult* result, std::string* error,
                     const ImportProgress& progress = nullptr);

// Fills every cell whose flag in missing is set from the cells around it, nearest first (each
// takes the mean of its already known neighbours), and clears the flags. False when no cell is
// known.
bool FillMissingCells(std::vector<double>& heights, std::vector<uint8_t>& missing, int width, int height);

// The height step (metres per unit of a 16-bit height) for elevations from least to most: the
// smallest of 1, 2 and 5 times a power of ten that keeps the span within 65535 steps.
double HeightStepFor(double leastMetres, double mostMetres);

// The ground colour (red, green, blue) of a tint by elevation, shaded by the light on the slope
// around each cell (sun from the north-west, 45 degrees up), cells cellMetres apart.
std::vector<uint8_t> TintAndShade(const std::vector<double>& heights, int width, int height, double cellMetres);

// Metres per degree of longitude and of latitude on the WGS 84 ellipsoid at a latitude in degrees.
void MetresPerDegree(double latitudeDegrees, double* alongLongitude, double* alongLatitude);
