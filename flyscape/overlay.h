// flyscape's overlay over the picture: the help (what each key does) and the status line (frame
// rate, position, heading, settings and maps of the free camera; in the programs' own view, the
// frame of their path, its heading, camera and horizon, and the picture's size as shown), each on
// a dark panel, each switched by its key.
#pragma once

#include <cstdint>
#include <string>

struct FlyscapeState;

// The status line's two lines for a window of windowWidth x windowHeight. The free view: frame
// rate and time, position, altitude, heading, draw distance, speed, look, settings and the maps'
// name. The programs' own view: frame rate and time, whose view it is (voxelscape's or
// paintscape's, by the look), the frame of their path flown, its heading, the camera's x and y,
// the horizon, the picture's size and the size it is shown at, and the files its grids come from.
std::string StatusText(const FlyscapeState& fly, int32_t windowWidth, int32_t windowHeight);

// The help at the top left and the status line at the bottom left, those that are shown, over
// the whole window under its 2D projection.
void DrawOverlay(const FlyscapeState& fly);
