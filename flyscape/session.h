// flyscape flown by hand: the command line, the window, the controls and what they do each frame,
// the help overlay and status line, screenshots, recording and replaying a flight, and maps
// dropped on the window.
#pragma once

#include <string>
#include <vector>

// What the command line asks for.
struct SessionOptions {
    std::string folder;      // the maps' folder, or ""
    std::string heightPath;  // or the two map files
    std::string colorPath;
    int width = 1024;        // the window's client size
    int height = 640;
    bool sizeGiven = false;
    bool fullScreen = false; // full screen on the desktop's own mode from the start
    bool classic = false;    // start in the programs' classic view, in a window of their size
    std::string shotsFolder = "."; // where screenshots and recordings go
    std::string replayPath;  // a recorded flight to fly, or ""
    int holdFrame = 0;       // with classic: the programs' path stops at this frame (0: it flies on)
    int horizonRow = 0;      // the voxel look's mouse row while horizonGiven
    bool horizonGiven = false;
};

// The usage text --help prints.
const char* SessionUsage();

// Reads the parameters after the program's path. False, with the reason in error, for a command
// line that is not understood.
bool ReadSessionOptions(const std::vector<std::string>& parameters, SessionOptions* options, std::string* error);

// The maps a session starts with: the named folder or files; without them, the current folder's
// maps, else the installed sample maps (beside the program, in its share folder, or where the
// package puts them). False, with the reason in error, when there are none.
bool FindStartingMaps(const SessionOptions& options, std::string* heightPath, std::string* colorPath,
                      std::string* error);

// Opens the window, flies until Escape (or a close request), and returns the exit code: 0, or 1
// when the maps or a replay cannot be read at the start (said in one line on stderr).
int RunSession(const SessionOptions& options);
