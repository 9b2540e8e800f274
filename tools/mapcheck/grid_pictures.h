// The map checker's grid pictures: the grids the programs fly over written as PNG images, with the
// camera's path drawn on them, so a user can look at what will be drawn instead of reading numbers.
#pragma once

#include <string>
#include <vector>

#include "terrain/terrain.h"
#include "tools/mapcheck/report.h"

// A grid cell, and the pixel that shows it: column x, row y.
struct GridCell {
    int x = 0;
    int y = 0;
};

// Writes HeightMap as a 513 x 513 8-bit PNG, cell (x, y) at image column x, row y: greyscale, or
// with a route given, RGB with the heights in grey and the route drawn over them in magenta (255,
// 0, 255), each cell joined to the next and the last to the first by a line of cells.
// False, with a sentence in error, when the grid is not a whole map or the file cannot be written.
bool WriteHeightGridPng(const FloatGrid& heights, const std::string& path, std::string* error,
                        const std::vector<GridCell>& route = {});

// Writes ColorMap as a 513 x 513 8-bit RGB PNG, cell (x, y) at image column x, row y, with the
// closed route (if any) drawn over it in magenta as for the heights.
// False, with a sentence in error, when the grid is not a whole map or the file cannot be written.
bool WriteColorGridPng(const FloatGrid& colors, const std::string& path, std::string* error,
                       const std::vector<GridCell>& route = {});

// Both grids of a check with its flight path, as height-grid.png and color-grid.png in folder,
// which is made when it is missing; their paths in heightPicture and colorPicture. False, with a
// sentence in error, when the folder cannot be made or a picture cannot be written.
bool WriteGridPictures(const MapCheck& check, const std::string& folder, std::string* heightPicture,
                       std::string* colorPicture, std::string* error);
