// flyscape's overlay over the picture: the help (what each key does) and the status line (frame
// rate, position, heading, settings and maps of the free camera; in the programs' own view, the
// frame of their path, its heading, camera and horizon, and the picture's size as shown), each on
// a dark panel, each switched by its key.
#pragma once

struct FlyscapeState;

// The help at the top left and the status line at the bottom left, those that are shown, over
// the whole window under its 2D projection.
void DrawOverlay(const FlyscapeState& fly);
