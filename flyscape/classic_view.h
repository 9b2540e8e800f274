// flyscape's classic views: voxelscape's and paintscape's own renderers, at their own settings,
// drawn into a frame in memory instead of one OpenGL point per call, then shown with one upload.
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

// A rectangle of the window: its top-left corner (y counted down from the top) and its size.
struct ViewArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where a picture of pictureWidth x pictureHeight is shown in a window of windowWidth x
// windowHeight: the largest rectangle of the picture's proportions that fits (its other side
// rounded to the nearest pixel), centred, so bars of the clear colour stay at the sides or above
// and below; the whole window when it has the picture's size.
ViewArea LetterboxArea(int32_t windowWidth, int32_t windowHeight, int32_t pictureWidth, int32_t pictureHeight);

// LetterboxArea in the window as the display record has it now.
ViewArea ClassicViewArea(int32_t pictureWidth, int32_t pictureHeight);

// The picture's row under a window row, for a picture of pictureHeight rows shown over area;
// kNoMouseRow for kNoMouseRow and for a row above or below the area.
int32_t PictureRowOf(int32_t windowRow, const ViewArea& area, int32_t pictureHeight);

// Makes the capture texture; needs the current OpenGL context. The work image slot is used and freed.
void SetUpClassicView(ClassicView& view);

// voxelscape's frame for the flight and horizon, shown letterboxed in the window (in a window of
// voxelscape's size, 640 x 480, over all of it), under voxelscape's projection set here: its sky,
// its terrain, shown. FillClassicVoxels, then ShowClassicVoxels.
void DrawClassicVoxels(ClassicView& view, const TerrainMaps& maps, const Flight& flight, float horizon);

// The frame in memory alone: voxelscape's sky and terrain.
void FillClassicVoxels(ClassicView& view, const TerrainMaps& maps, const Flight& flight, float horizon);

// The filled frame over its letterboxed area by the toolkit's fastest way (ShowPictureIn), the
// bars the clear colour; the full-window viewport afterwards.
void ShowClassicVoxels(ClassicView& view);

// paintscape's frame for the flight (horizon 30), letterboxed as the voxel frame is (all of a window
// of paintscape's size, 800 x 600): its sky and landscape under the 512 x 512 projection, its
// capture and composite; the full-window viewport afterwards.
void DrawClassicWatercolour(ClassicView& view, const TerrainMaps& maps, const Flight& flight);
