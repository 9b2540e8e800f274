// The map checker's pictures: the grids the programs fly over written as PNG images, so a user
// can look at what will be drawn instead of reading numbers.
#pragma once

#include <string>

#include "terrain/terrain.h"

// Writes HeightMap as a 513 x 513 8-bit greyscale PNG, cell (x, y) at image column x, row y.
// False, with a sentence in error, when the grid is not a whole map or the file cannot be written.
bool WriteHeightGridPng(const FloatGrid& heights, const std::string& path, std::string* error);

// Writes ColorMap as a 513 x 513 8-bit RGB PNG, cell (x, y) at image column x, row y.
// False, with a sentence in error, when the grid is not a whole map or the file cannot be written.
bool WriteColorGridPng(const FloatGrid& colors, const std::string& path, std::string* error);
