// flyscape's classic views: voxelscape's and paintscape's own renderers, at their own settings,
// drawn into a frame in memory instead of one OpenGL point per call, then shown in one piece.
// The pictures are theirs, pixel for pixel: the same sky, points, sizes and colours, and in the
// watercolour look paintscape's own six-layer composite.
#pragma once

#include <cstdint>

#include "gorsk/point_frame.h"
#include "terrain/flight.h"
#include "terrain/terrain.h"

// The frame and the texture the classic views draw with.
struct ClassicView {
    PixelFrame frame;
    int32_t captureTexture = 0; // the watercolour look's capture, made as paintscape makes its own
};

// Makes the capture texture; needs the current OpenGL context. The work image slot is used and freed.
void SetUpClassicView(ClassicView& view);

// voxelscape's frame for the flight and horizon, over a window of voxelscape's size (640 x 480,
// the projection set here): its sky, its terrain, shown. FillClassicVoxels, then ShowClassicVoxels.
void DrawClassicVoxels(ClassicView& view, const TerrainMaps& maps, const Flight& flight, float horizon);

// The frame in memory alone: voxelscape's sky and terrain.
void FillClassicVoxels(ClassicView& view, const TerrainMaps& maps, const Flight& flight, float horizon);

// The filled frame over the whole window (ShowPicture), one to one in voxelscape's window.
void ShowClassicVoxels(ClassicView& view);

// paintscape's frame for the flight (horizon 30), over a window of paintscape's size (800 x 600):
// its sky and landscape under the 512 x 512 projection, its capture and composite.
void DrawClassicWatercolour(ClassicView& view, const TerrainMaps& maps, const Flight& flight);
