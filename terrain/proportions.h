// A maps folder's proportions file: what one cell and one step of the height map measure in
// metres, so real terrain flies with its true shape. The file is text, one "key value" a line:
//
//   # what one cell and one height step of these maps measure
//   cell-metres 30
//   height-metres 0.1
//   base-metres -12.5
//
// cell-metres (a cell's side) and height-metres (one step of a height value) are required;
// base-metres (the elevation of height value 0) is optional. Blank lines and lines starting with #
// are skipped; anything else is refused.
#pragma once

#include <cstddef>
#include <string>

// The name of the proportions file in a maps folder.
inline constexpr const char* kProportionsFileName = "proportions.txt";

// What one cell and one height step measure.
struct MapProportions {
    double cellMetres = 1.0;   // the side of one cell
    double heightMetres = 1.0; // one step of a height value
    double baseMetres = 0.0;   // the elevation of height value 0
};

// The bounds a proportions file's values are held to: a cell from a millimetre to a thousand
// kilometres, a height step from a micrometre to a kilometre, a base within Earth's range and more.
inline constexpr double kLeastCellMetres = 0.001;
inline constexpr double kMostCellMetres = 1.0e6;
inline constexpr double kLeastHeightMetres = 1.0e-6;
inline constexpr double kMostHeightMetres = 1000.0;
inline constexpr double kMostBaseMetres = 1.0e5;
// The longest proportions file read; a real one has a few dozen bytes.
inline constexpr std::size_t kMostProportionsBytes = 4096;

// Reads the text of a proportions file. False, with one line in error naming the line and what is
// wrong with it, for a missing or repeated key, an unknown key, or a value that is not a plain
// number within its bounds.
bool ParseProportions(const std::string& text, MapProportions* proportions, std::string* error);

// The text ParseProportions reads back to the same values (shortest decimal form of each double).
std::string FormatProportions(const MapProportions& proportions);
