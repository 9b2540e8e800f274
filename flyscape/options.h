// flyscape's options: the one reader of its command line and of the options the companion tools
// leave to it, so the program and the tools take the same names with the same values.
#pragma once

#include <string>
#include <vector>

#include "flyscape/free_view.h"
#include "flyscape/look.h"

// The window a flight starts in, when no size is given.
constexpr int kStartWidth = 1024;
constexpr int kStartHeight = 640;

// What the options ask for.
struct FlyscapeOptions {
    std::string folder;            // the maps' folder, or ""
    std::string heightPath;        // or the two map files
    std::string colorPath;
    int width = kStartWidth;       // the window's client size (--size)
    int height = kStartHeight;
    bool sizeGiven = false;
    bool fullScreen = false;       // full screen on the desktop's own mode from the start
    bool classic = false;          // start in the programs' classic view, in a window of their size
    Look look = Look::kVoxel;      // the look a flight starts in (--look)
    std::string shotsFolder = "."; // where screenshots and recordings go
    std::string replayPath;        // a recorded flight to fly (--replay, or its old name --path), or ""
    int holdFrame = 0;             // with classic: the programs' path stops at this frame (0: it flies on)
    int horizonRow = 0;            // the voxel look's mouse row while horizonGiven
    bool horizonGiven = false;
    float visibility = FreeViewSettings{}.visibility; // the free view's visibility, in cells (--visibility)
    float exaggeration = 1.0f;     // the free view's vertical exaggeration a flight starts with (--exaggeration)
};

// The text --help prints.
const char* FlyscapeUsage();

// Reads options anywhere among the words and at most two other words (a folder, or two map
// files). False, with the reason in error, for words it does not understand.
bool ReadFlyscapeOptions(const std::vector<std::string>& words, FlyscapeOptions* options, std::string* error);

// True for the options a companion tool may leave to flyscape: --look, --replay (--path) and
// --size, each with its value.
bool IsToolOption(const std::string& name);

// "WIDTHxHEIGHT" as a window size, each side 1..8192; false for anything else.
bool ParseWindowSize(const std::string& text, int* width, int* height);
