// What the toolkit's drawing operations tell the points (points_immediate.cpp or
// points_framed.cpp, chosen by CMake) of the state later points are drawn under. On a desktop
// OpenGL draws the points and knows it already, so nothing is done with it; in a browser the
// processor draws them into a frame in memory, which needs it.
#pragma once

#include <cstdint>

// Later points are drawn under a 2D projection of width x height units, origin top-left and y
// down, over the full-window viewport (SetOrtho2D's, or ResetProjection's of the window's size).
void NoticePointProjection(int32_t width, int32_t height);

// Later points are size pixels wide, as glPointSize was handed it (PointSizeDrawn's size).
void NoticePointSize(float size);
