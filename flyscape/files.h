// flyscape's files: screenshots and recorded flights written into the shots folder (in a browser,
// downloads), the maps flown (found at the start, dropped on the window, read again) and flights
// dropped to replay. Each says in one line on stderr what it did or why it could not.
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

// The maps a flight starts with: the named folder or files; without them, the current folder's
// maps, else the installed sample maps (beside the program, in its share folder, or where the
// package puts them). False, with the reason in error, when there are none.
bool FindStartingMaps(const FlyscapeOptions& options, std::string* heightPath, std::string* colorPath,
                      std::string* error);

// The maps of a folder for the free view: its height and colour pictures at any size, or, when
// they cannot be read, the classic grids already read from the same folder (what the two programs
// would fly), with why the pictures were not used in fly.mapsRefusal (one line, naming the file).
void LoadFreeMaps(FlyscapeState& fly, const char* mapsFolder);

// The classic grids from the two files the free view flies (fly.heightPath and fly.colorPath), read
// as the two programs read height.bmp and color.bmp; where either cannot be read so (a PNG picture,
// say), why, in one line, in fly.classicRefusal ("" when both were), and the classic view is left.
void LoadClassicMaps(FlyscapeState& fly);

// The drop under way: one recorded flight (a file ending ".path"), replayed from its first frame;
// else its maps: one folder (or one file, whose folder is taken), or two files (the one whose name
// holds "height" is the height map, else the first dropped). A refusal says why and keeps the
// flight and the maps flown so far.
void LoadDroppedMaps(FlyscapeState& fly);

// The maps flown read again from their files (after editing them, say); a refusal says why and
// keeps the maps flown so far.
void ReloadMaps(FlyscapeState& fly);
