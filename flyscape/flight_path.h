// Recorded flights: a plain-text file with one line per frame, the camera and the view settings
// of that frame, written while recording and read back for a replay or the capture tool.
//
//   # comments and blank lines are passed over
//   x y altitude heading pitch distance look detail edge [exaggeration]
//   256.000 256.000 120.00 0.78540 0.0000 1000 voxel on wrap
//   256.000 256.000 120.00 0.78540 0.0000 1000 voxel on wrap 2.50
//
// x and y in cells, altitude in height units, heading in radians, pitch as a share of the window's
// height, distance in cells; look is voxel or watercolour, detail on or off, edge wrap or clamp;
// the exaggeration, two decimals from 0.1 to 20, is left out where it is 1 (as in files written
// before it was recorded, which read as they always did).
// Each number is taken within what a flight produces (camera.h's bounds, the draw distances) and
// kept at the precision it is written in; a heading is brought within one turn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flyscape/free_view.h"

// One recorded frame.
struct PathFrame {
    FreeCamera camera;
    FreeViewSettings settings; // distance, detail, edge and exaggeration as recorded; the rest as the defaults
    bool watercolour = false;  // the watercolour look, else the voxel look
};

// The line a frame is recorded as (without the line break), each number held within what the
// reader takes: the reader reads it back as a frame that is written as the same line.
std::string PathLine(const PathFrame& frame);

// The lines a file begins with: what it is and what the columns mean.
std::string PathHeader();

// Reads every frame of the file, a regular file of at most 64 MiB read once (a pipe or a device is
// refused without waiting). False, with one line "FILE:LINE: the FIELD ... is ..." in error, for
// the first line that is not a frame, a comment or blank, or when the file cannot be read or holds
// no frame; words of the file are quoted with control characters escaped and cut short.
bool ReadFlightPath(const std::string& path, std::vector<PathFrame>* frames, std::string* error);

// The same over text already in memory (a UTF-8 byte-order mark first is passed over), named name
// in messages.
bool ParseFlightPath(std::string_view text, const std::string& name, std::vector<PathFrame>* frames, std::string* error);
