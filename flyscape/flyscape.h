// flyscape: flies any height and colour map by hand, in voxelscape's look or paintscape's
// watercolour look, drawing its terrain into a frame in memory and showing it in one piece per
// frame (ShowPicture: the platform's own way where it has one, else one upload). At the two
// programs' own settings (the classic view) it draws exactly their pictures. The program and the
// companion tools run it through one description and one state; every recorded frame (from the
// controls, the autopilot, a replayed line or the tools' --replay) reaches the state through
// ApplyFrame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flyscape/classic_view.h"
#include "flyscape/controls.h"
#include "flyscape/files.h"
#include "flyscape/fly_maps.h"
#include "flyscape/flight_path.h"
#include "flyscape/free_view.h"
#include "flyscape/loading.h"
#include "flyscape/look.h"
#include "flyscape/options.h"
#include "flyscape/overlay.h"
#include "gorsk/program.h"
#include "terrain/flight.h"
#include "terrain/terrain.h"

// The draw distance a flight starts with, in cells.
constexpr float kStartDistance = 1200.0f;
// The autopilot flies the programs' path this high above the ground, and a flight starts there.
constexpr float kAutopilotHeight = 60.0f;

// The free view's frame and where the watercolour look uploads it (the voxel look goes through
// ShowPicture).
struct FreeViewPicture {
    ColumnFrame frame;
    int32_t texture = 0;     // holds the frame transposed: its rows are the frame's columns
    int32_t textureRows = 0; // the frame width and height the texture was made for
    int32_t textureColumns = 0;
};

// The program's one state: what its description's procedures read and write, and what the
// benchmark measures the views through.
struct FlyscapeState {
    FlyscapeOptions options; // what the command line or a tool asked for
    bool byHand = false;     // the program started itself (overlay, messages, files); false under a tool
    // The maps.
    std::string heightPath;    // the maps flown, read again by F5; the classic grids come from them too
    std::string colorPath;
    std::string mapsRefusal;   // under a tool: why the maps could not be read or shown ("" when they could)
    bool classicRead = false;  // classicMaps hold the grids of the maps flown now (ReadClassicGrids)
    std::string classicRefusal; // why the classic grids could not be read from them, in one line
    MapsLoad load;             // flown by hand: maps being read off the frame loop (the first ones, F5's, a drop's)
    // The view: camera, settings and look are written by ApplyFrame alone.
    Look look = Look::kVoxel;
    bool classicView = true;  // the programs' own view; else the free camera
    TerrainMaps classicMaps;  // the two programs' 513 x 513 grids of the maps flown
    Flight flight;            // the programs' closed path (classic view and autopilot)
    float horizon = 0.0f;     // the classic voxel view's horizon, from the mouse row
    int classicFrames = 0;    // steps of the programs' path flown so far
    ClassicView classic;
    FlyMaps maps;             // empty until a flight by hand has its first maps read
    FreeCamera camera;
    FreeViewSettings settings;
    FreeViewPicture freePicture;
    // A recorded flight being replayed, frame by frame.
    std::vector<PathFrame> replay;
    std::size_t replayNext = 0;
    // Flying by hand: the controls between two steps, the speed, the autopilot.
    HandState hand;
    // The overlay.
    bool helpShown = false;
    bool statusShown = false;
    std::vector<Notice> notices; // what the keys and drops did, on show for a few seconds
    double frameTime = 0.0; // smoothed seconds per frame
    // The window and the files.
    bool fullScreen = false;
    bool screenshotAsked = false;
    Recording recording;
    std::vector<std::string> dropped; // paths of the drop under way
};

// The program's one state.
FlyscapeState& Flyscape();

// flyscape as the program and the tools run it. The program reads its whole command line
// (options.h) and flies by hand; under a tool, by default the classic view in the voxel look:
// voxelscape's 640 x 480 window, its closed path, the mouse row steering the horizon. A tool's
// options:
//   --look watercolour  the classic view in paintscape's look (its 800 x 600 window)
//   --replay FILE       the free view replaying a recorded flight, one recorded frame per frame
//                       (--path FILE: the same)
//   --size WxH          the window size of a replay (default 640 x 480)
const ProgramDescription& FlyscapeProgram();

// The state's camera, view settings and look as one recorded frame.
PathFrame FrameOf(const FlyscapeState& fly);

// True while the free view has no maps to show: flown by hand, before the first maps are read,
// unless the programs' own view is shown (it flies over grids of its own).
bool AwaitingFirstMaps(const FlyscapeState& fly);

// The frame a flight starts with over the maps flown: the programs' path's start, kAutopilotHeight
// above the ground, at the start's draw distance, in the look asked for.
PathFrame StartingFrame(const FlyscapeState& fly);

// The one writer of camera, view settings (distance, level of detail, edges, exaggeration) and look: the frame's,
// the camera then lifted above the ground of the maps flown (a path written by hand may put it
// underground; a flight never goes there).
void ApplyFrame(FlyscapeState& fly, const PathFrame& frame);

// P: the free view, or the programs' own view over the maps flown, whose grids are read the first
// time it is asked for after the maps change; where they cannot be read, the line saying why is
// told and the free view stays.
void SwitchClassicView(FlyscapeState& fly);

// Draws the free view of the camera over the whole window of the given size in the current look:
// FillFreeView, then ShowFreeView.
void DrawFreeView(FlyscapeState& fly, int32_t width, int32_t height);

// The free view's frame in memory alone, width x height.
void FillFreeView(FlyscapeState& fly, int32_t width, int32_t height);

// The filled frame over the window: in the voxel look by ShowPicture (the toolkit's fastest way,
// in memory where the platform presents pixels), in the watercolour look uploaded once (its texture
// grows when the window does) and drawn as six quads.
void ShowFreeView(FlyscapeState& fly);
