// flyscape's files: screenshots and recorded flights written into the shots folder (in a browser,
// downloads), the maps flown (found at the start, dropped on the window, read again), read off the
// frame loop, and flights dropped to replay. Each tells the person in one line, on stderr and in the
// window, what it did or why it could not.
#pragma once

#include <fstream>
#include <string>

#include "flyscape/flight_path.h"
#include "flyscape/fly_maps.h"
#include "flyscape/options.h"

struct FlyscapeState;

// The exit code of a start whose maps, replay or shots folder cannot be used.
constexpr int kCannotReadExitCode = 1;

// A flight being recorded.
struct Recording {
    std::ofstream file; // open while recording
    std::string path;
};

// The window's picture drawn so far (the terrain, before the overlay), written as a PNG into the
// shots folder under a fresh time-stamped name, then offered to the user. Before the first maps
// are flown there is no picture: the person is told so.
void WriteScreenshot(FlyscapeState& fly);

// True when the folder is one screenshots and recordings can be written into (a file is made in
// it and removed again); else false with one line in error naming the folder and what is wrong.
bool CheckShotsFolder(const std::string& folder, std::string* error);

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

// What can be told of the two map files before their pixels are read: each is a regular file and a
// picture of a form, size and make LoadFlyMaps takes (a file damaged further in may still fail).
// True with the height picture's declared size in width and height; false, with one line naming
// the file and why in error.
bool CheckMapFiles(const std::string& heightPath, const std::string& colorPath, int* width, int* height,
                   std::string* error);

// Starts reading the maps a flight starts with (heightPath and colorPath of the state) off the
// frame loop; TakeLoadedMaps flies them once read.
void StartFirstMaps(FlyscapeState& fly);

// Once a load is through: maps read are flown (the first with the camera at the flight's start,
// later ones with the camera lifted above their ground) and told; a refusal is told and keeps the maps
// flown so far, except for the first maps, whose refusal ends the program (its one line, exit 1).
// While the first maps are still read (on a thread) it pauses the frame a little, for the reading.
void TakeLoadedMaps(FlyscapeState& fly);

// The maps of a folder for the free view: its height and colour pictures at any size, or, when
// they cannot be read, the grids of its height.bmp and color.bmp (what the two programs would fly),
// with why the pictures were not used in fly.mapsRefusal (one line, naming the file).
void LoadFreeMaps(FlyscapeState& fly, const char* mapsFolder);

// The classic view's 513 x 513 grids from the maps flown (fly.heightPath, fly.colorPath), PNG
// pictures too, by the rules the two programs read their bitmaps with (terrain/map_pictures.h).
// True once they hold the grids of the maps flown now (they are read only once for them); false,
// with why in fly.classicRefusal (one line naming the file), when either cannot be read.
bool ReadClassicGrids(FlyscapeState& fly);

// The drop under way: one recorded flight (a file ending ".path"), replayed from its first frame;
// else its maps: one folder (or one file, as FindMapsInFolder takes it), or two files (the one
// whose name holds "height" is the height map, else the first dropped), read off the frame loop
// while the flight goes on. A refusal says why and keeps the flight and the maps flown so far; so
// does a drop of maps while maps are being read.
void LoadDroppedMaps(FlyscapeState& fly);

// Tells (on stderr and in the window) of the maps' assumed relief, when they have one.
void TellReliefNote(FlyscapeState& fly);

// The maps flown read again from their files (after editing them, say), off the frame loop while
// the flight goes on; a refusal says why and keeps the maps flown so far, as a press while maps
// are being read does.
void ReloadMaps(FlyscapeState& fly);
