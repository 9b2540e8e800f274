// flyscape's overlay over the picture: the help (what each key does), the status line (frame
// rate, position, heading, settings and maps of the free camera; in the programs' own view, the
// frame of their path, its heading, camera and horizon, and the picture's size as shown), the
// notices that tell what a key or a drop did, the marker of a recording under way, the progress of
// maps being read, and the screen shown while a flight's first maps are read. None of it is in a
// screenshot: F12 writes the picture beneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FlyscapeState;

// A notice on show: its words and until when (SecondsNow) it stays.
struct Notice {
    std::string text;
    double until = 0.0;
};

// How long a notice stays on show, in seconds, and how many are shown at once (the oldest goes).
constexpr double kNoticeSeconds = 5.0;
constexpr std::size_t kMostNotices = 4;

// One line for the person: on stderr after the program's name, and, for a flight flown by hand, in
// the window as a notice for kNoticeSeconds.
void Tell(FlyscapeState& fly, const std::string& text);

// Over the whole window under its 2D projection: before the first maps are flown the screen that
// shows them being read; then the help at the top left, the recording marker at the top right, the
// status line at the bottom left with the notices and a load's progress above it, those that are
// shown. Notices whose time is up are dropped.
void DrawOverlay(FlyscapeState& fly);

// The status line's two lines for a window of windowWidth x windowHeight. The free view: frame
// rate and time, position, altitude, heading, draw distance, speed, look, settings and the maps'
// name. The programs' own view: frame rate and time, whose view it is (voxelscape's or
// paintscape's, by the look), the frame of their path flown, its heading, the camera's x and y,
// the horizon, the picture's size and the size it is shown at, and the files its grids come from.
std::string StatusText(const FlyscapeState& fly, int32_t windowWidth, int32_t windowHeight);

// The status line's text for the window as the display record has it.
std::string StatusText(const FlyscapeState& fly);
