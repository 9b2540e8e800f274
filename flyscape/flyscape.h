// flyscape: flies any height and colour map by hand, in voxelscape's look or paintscape's
// watercolour look, drawing its terrain into a frame in memory and showing it with one upload per
// frame. At the two programs' own settings (the classic view) it draws exactly their pictures.
#pragma once

#include <cstdint>

#include "flyscape/classic_view.h"
#include "gorsk/program.h"
#include "terrain/flight.h"
#include "terrain/terrain.h"

// The two looks.
enum class Look : uint8_t {
    kVoxel,       // voxelscape's: the terrain straight into the window
    kWatercolour, // paintscape's: the terrain painted back in six soft layers
};

// The program's module-level state.
struct FlyscapeState {
    Look look = Look::kVoxel;
    TerrainMaps classicMaps; // the two programs' 513 x 513 grids, for the classic view
    Flight flight;           // the programs' closed path (classic view and autopilot)
    float horizon = 0.0f;    // the classic voxel view's horizon, from the mouse row
    ClassicView classic;
};

// The program's state, for tests.
FlyscapeState& Flyscape();

// flyscape as the tools run it: the classic view in the voxel look (voxelscape's 640 x 480 window,
// the mouse row steering the horizon), or, with the option "--look watercolour", in paintscape's
// (its 800 x 600 window and fixed horizon).
const ProgramDescription& FlyscapeProgram();
