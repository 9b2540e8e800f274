// flyscape's files: screenshots and recorded flights written into the shots folder, and the maps
// flown (found at the start, dropped on the window, read again). Each says in one line on stderr
// what it did or why it could not.
#pragma once

#include <fstream>
#include <string>

#include "flyscape/flight_path.h"
#include "flyscape/options.h"

struct FlyscapeState;

// A flight being recorded.
struct Recording {
    std::ofstream file; // open while recording
    std::string path;
};

// The window's picture as it will be shown, written as a PNG into the shots folder under a fresh
// time-stamped name, then offered to the user.
void WriteScreenshot(const FlyscapeState& fly);

// Starts recording into a fresh time-stamped file of the shots folder, or stops and offers it.
void SwitchRecording(FlyscapeState& fly);

// One recorded line for the frame, while recording.
void RecordFrame(FlyscapeState& fly, const PathFrame& frame);

// The maps a flight starts with: the named folder (or file) or files; without them, the current
// folder's maps, else the installed sample maps (beside the program, in its share folder, or where
// the package puts them). False, with the reason in error, when there are none, or when the current
// folder holds one map but not the other (what is missing is named).
bool FindStartingMaps(const FlyscapeOptions& options, std::string* heightPath, std::string* colorPath,
                      std::string* error);

// The maps of a folder for the free view: its height and colour pictures at any size, or, when
// they cannot be read, the grids of its height.bmp and color.bmp (what the two programs would fly),
// with why the pictures were not used in fly.mapsRefusal (one line, naming the file).
void LoadFreeMaps(FlyscapeState& fly, const char* mapsFolder);

// The classic view's 513 x 513 grids from the maps flown (fly.heightPath, fly.colorPath), PNG
// pictures too, by the rules the two programs read their bitmaps with (terrain/map_pictures.h).
// True once they hold the grids of the maps flown now (they are read only once for them); false,
// with why in fly.classicRefusal (one line naming the file), when either cannot be read.
bool ReadClassicGrids(FlyscapeState& fly);

// The maps of the drop under way: one folder (or one file, as FindMapsInFolder takes it), or two files
// (the one whose name holds "height" is the height map, else the first dropped). A refusal says
// why and keeps the maps flown so far.
void LoadDroppedMaps(FlyscapeState& fly);

// The maps flown read again from their files (after editing them, say); a refusal says why and
// keeps the maps flown so far.
void ReloadMaps(FlyscapeState& fly);
