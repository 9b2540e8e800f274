// voxelscape's description, start-up and one pass of its frame loop, as procedures the program's
// own loop and our companion tools call, so what they show is exactly what the program does.
#pragma once

#include "gorsk/program.h"
#include "terrain/flight.h"
#include "terrain/terrain.h"

// The window size.
constexpr int32_t kVoxelWidth = 640;
constexpr int32_t kVoxelHeight = 480;
// Pale blue-grey sky.
constexpr float kVoxelSkyRed = 0.7f;
constexpr float kVoxelSkyGreen = 0.7f;
constexpr float kVoxelSkyBlue = 0.8f;
constexpr float kVoxelSkyAlpha = 1.0f;
// Every plotted point is a square of 3 pixels.
constexpr float kVoxelPointSize = 3.0f;
// Only the top rows of the window steer: from this row down the horizon stays the same.
constexpr int32_t kLowestSteeringRow = 86;
constexpr float kHighestHorizon = static_cast<float>(kLowestSteeringRow);

// The horizon a mouse row gives: the row itself, rows below 86 giving 86, -1 (off the window) -1.
float HorizonFromMouseRow(int32_t mouseRow);

// voxelscape as the toolkit and the tools run it: 640 x 480, "Voxel"; the scene (projection,
// maps, camera at the centre, sky colour, point size 3); the step (horizon from the mouse row,
// rows below 86 giving 86, then one step of flight); the terrain drawn straight into the window.
const ProgramDescription& VoxelscapeProgram();
