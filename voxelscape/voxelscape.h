// voxelscape's start-up and one pass of its frame loop, as procedures the program's own loop
// and our companion tools call, so what they show is exactly what the program does.
#pragma once

#include <cstdint>

#include "terrain/flight.h"
#include "terrain/terrain.h"

// The program's module-level state: zero at start, set by the start-up, changed by the frames.
struct VoxelscapeState {
    TerrainMaps maps;
    Flight flight;
    float horizon = 0.0f; // from the mouse row: -1, or 0..86
};

// The window size and title.
constexpr int kVoxelWidth = 640;
constexpr int kVoxelHeight = 480;
constexpr const char* kVoxelTitle = "Voxel";

// The program's state, for tools that want to read or set the flight.
VoxelscapeState& Voxelscape();

// The whole start-up: platform, credit message, the "Fullscreen?" question and the window,
// then the scene. Ends the program when a refused full-screen mode was chosen.
void StartVoxelscape(int argc, char** argv);

// The start-up after the window exists: projection, maps, camera at the centre, sky colour and
// point size. Requires a current OpenGL context of the program's window size.
void SetUpVoxelscapeScene();

// One pass of the frame loop; false when Escape ended the loop (the cleared frame is not shown).
bool RunVoxelscapeFrame();

// The frame's flight step for the given mouse row (-1 when the cursor is outside the window): the
// horizon from the row (rows below 86 give 86), then one step along the path. The frame loop
// passes ReadMouseY(); tools pass a chosen row.
void StepVoxelscapeFlight(int32_t mouseRow);

// The terrain of the current flight position and horizon, drawn into the back buffer.
void DrawVoxelscapeTerrain();

// The end sequence, then exit code 0.
[[noreturn]] void EndVoxelscape();
