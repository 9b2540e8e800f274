// What the capture tool draws and writes: the frames of a program's own flight, drawn through its
// own frame procedures in the window the tool opened, read back just before each is presented,
// and written as a PNG still or as an animated WebP lap.
#pragma once

#include <string>

#include "gorsk/program.h"
#include "terrain/flight.h"
#include "tools/capture/image.h"

// One run of the tool, as its command line asked for it.
struct CaptureRequest {
    ProgramDescription program; // the named program, as its own options configured it
    std::string mapsFolder;
    std::string output;         // the file written, as an absolute path
    FrameInput input;           // what every frame's step is given (the mouse row of --horizon)
    int frame = 1;              // the still's frame
    bool lap = false;           // frames first..last, every step-th, as an animation
    int first = 1;
    int last = kFramesPerLap;
    int step = 1;
    AnimationSettings animation;
};

// The requested frame, drawn, read back, presented and written as an 8-bit RGB PNG; false, with
// the reason in error, when the file cannot be written.
bool CaptureStill(const CaptureRequest& request, std::string* error);

// Frames first..last, every step-th drawn and added, the others flown past, then the animation
// written; on a terminal a line shows the frames done and the time left. False, with the reason
// in error, when a frame cannot be encoded or the file cannot be written.
bool CaptureLap(const CaptureRequest& request, std::string* error);
