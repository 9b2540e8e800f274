// The two programs' 513 x 513 grids read from map pictures of either kind flyscape flies, for its
// classic view and the map checker. A file that begins with "BM" goes through the image store
// exactly as the programs read height.bmp and color.bmp, so the grids equal theirs; any other file
// (a PNG) goes through the picture reader, and its top-left 513 x 513 pixels fill the grid by the
// same rules: rows outer, columns inner, 255 in every channel past the picture's right and bottom
// edges, pixels past 513 left out, not scaled.
#pragma once

#include <string>

#include "terrain/terrain.h"

// How one map file went into its grid.
struct MapPictureRead {
    bool throughStore = true; // read by the image store as a Windows bitmap (the maps' load report says how)
    int width = 0;            // the picture's size as its file declares it; 0 and 0 when it was not read
    int height = 0;
    std::string failure;      // why it was not read, in a few words ("is missing", "not a readable PNG
                              // picture: ..."); "" when it was
};

// LoadTerrainMapsFrom for pictures of either kind: the half extents, then HeightMap from the red
// channel of heightPath and ColorMap from colorPath, in that order, a picture that cannot be read
// giving 255 in every cell of its grid. A picture read by the picture reader may have sides up to
// mostSide. How each file was read in heightRead and colorRead; the maps' load reports hold the
// image store's records of the files it read (for the others: opened, the file's size, what its
// first bytes announce, and kNone or kRefused).
// Slot 0 is empty or holds the colour bitmap afterwards.
void LoadTerrainMapsFromPictures(TerrainMaps& maps, const std::string& heightPath, const std::string& colorPath,
                                 int mostSide, MapPictureRead* heightRead, MapPictureRead* colorRead);
