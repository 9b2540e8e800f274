// flyscape: flies any height and colour map by hand, in voxelscape's look or paintscape's
// watercolour look, drawing its terrain into a frame in memory and showing it with one upload per
// frame. At the two programs' own settings (the classic view) it draws exactly their pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flyscape/classic_view.h"
#include "flyscape/fly_maps.h"
#include "flyscape/flight_path.h"
#include "flyscape/free_view.h"
#include "gorsk/program.h"
#include "terrain/flight.h"
#include "terrain/terrain.h"

// The two looks.
enum class Look : uint8_t {
    kVoxel,       // voxelscape's: the terrain straight into the window
    kWatercolour, // paintscape's: the terrain painted back in six soft layers
};

// The free view's frame and where it is uploaded.
struct FreeViewPicture {
    ColumnFrame frame;
    int32_t texture = 0;    // holds the frame transposed: its rows are the frame's columns
    int32_t textureRows = 0; // the frame width and height the texture was made for
    int32_t textureColumns = 0;
};

// The program's module-level state.
struct FlyscapeState {
    Look look = Look::kVoxel;
    bool classicView = true;  // the programs' own view; else the free camera
    // The classic view.
    TerrainMaps classicMaps;  // the two programs' 513 x 513 grids
    Flight flight;            // the programs' closed path (classic view and autopilot)
    float horizon = 0.0f;     // the classic voxel view's horizon, from the mouse row
    ClassicView classic;
    // The free view.
    FlyMaps maps;
    FreeCamera camera;
    FreeViewSettings settings;
    FreeViewPicture freePicture;
    int32_t windowWidth = 0;  // the client area the free view fills
    int32_t windowHeight = 0;
    std::string mapsRefusal;  // why LoadFreeMaps could not read the pictures last time ("" when it could)
    // A recorded flight being replayed (the tools' --path), frame by frame.
    std::vector<PathFrame> replay;
    std::size_t replayNext = 0;
};

// The program's state, for tests.
FlyscapeState& Flyscape();

// flyscape as the tools run it. By default the classic view in the voxel look: voxelscape's
// 640 x 480 window, its closed path, the mouse row steering the horizon. Maps whose pictures cannot
// be read are refused (setUpRefusal), as the program refuses them itself. Options:
//   --look watercolour  the classic view in paintscape's look (its 800 x 600 window)
//   --path FILE         the free view replaying a recorded flight, one recorded frame per frame
//   --size WxH          the window size of a replay (default 640 x 480)
const ProgramDescription& FlyscapeProgram();

// "WIDTHxHEIGHT" as a window size, each side 1..8192; false for anything else.
bool ParseWindowSize(const std::string& text, int* width, int* height);

// The maps of a folder for the free view: its height and colour pictures at any size, or, when
// they cannot be read, the classic grids of the same folder (what the two programs would fly),
// with why the pictures were not used in fly.mapsRefusal (one line, naming the file).
void LoadFreeMaps(FlyscapeState& fly, const char* mapsFolder);

// Draws the free view of the camera over the whole window of the given size in the current look:
// FillFreeView, then ShowFreeView.
void DrawFreeView(FlyscapeState& fly, int32_t width, int32_t height);

// The free view's frame in memory alone, width x height.
void FillFreeView(FlyscapeState& fly, int32_t width, int32_t height);

// The filled frame uploaded once (its texture grows when the window does) and drawn over the
// window: one quad, or six in the watercolour look.
void ShowFreeView(FlyscapeState& fly);
