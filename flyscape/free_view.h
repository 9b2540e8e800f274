// flyscape's free view: one ray per pixel column cast front to back over the maps, each column
// keeping the highest row it has filled (a y-buffer) and filling spans below it. The ground is
// smooth: heights and colours are read between cell centres (bilinearly) and a span's colour runs
// from the step before to this one, so slopes are slopes; or blocky, each cell one flat block. Far
// terrain is stepped over in longer strides and read from the coarser copy whose cells are as wide
// as a step's footprint (level of detail); past a clamped edge the ground melts into the maps'
// mean. The picture is drawn column by column into a frame whose columns lie one after another in
// memory.
#pragma once

#include <cstdint>
#include <vector>

#include "flyscape/fly_maps.h"

// Where the camera is and where it looks. Map cell (i, j) covers x in [i, i + 1) and y in
// [j, j + 1), j counted down the pictures; an angle a looks along (sin a, cos a).
struct FreeCamera {
    double x = 0.0;
    double y = 0.0;
    float altitude = 0.0f; // in height units (kHeightUnitInCells cells each): an 8-bit map's levels 0..255
    float heading = 0.0f;  // radians
    float pitch = 0.0f;    // looking up (positive) or down, as a share of the window's height the horizon moves
};

// The draw distances the free view takes, in cells. The farthest keeps every stride (a 256th of
// the distance, times the widest ray) well below the smallest map's side, which wrapping needs.
constexpr float kLeastDrawDistance = 100.0f;
constexpr float kMostDrawDistance = 8000.0f;

// How the free view draws.
struct FreeViewSettings {
    float distance = 1000.0f;   // how far terrain is drawn, in cells
    bool levelOfDetail = true;  // longer strides and coarser copies far away
    bool wrapEdges = true;      // the maps repeat past their edges; else the edge cells stretch on, melting
                                // with the distance past the edge into the maps' mean
    bool smoothGround = true;   // heights and colours read between cells; else each cell a flat block
    float exaggeration = 1.0f;  // heights stand this many times their proportions (kLeastExaggeration..kMostExaggeration)
    float fieldOfView = 1.5f;   // across the window, radians
    uint32_t sky = 0xFFCCB2B2u; // the sky's pixel word
    uint32_t haze = 0xFFCCB2B2u; // what far terrain fades into
    float visibility = 3000.0f;  // how far one sees through the air, in cells (infinite: clear air)
    float hazeFrom = 0.8f;       // the share of the distance where the end of the terrain fades out; 1: it does not
    int threads = 1;             // how many threads share the columns
    bool wideLanes = true;       // eight columns stepped side by side where the processor has AVX2, else four
                                 // (the same picture either way)
};

// The visibilities the free view is flown with, in cells.
constexpr float kLeastVisibility = 200.0f;
constexpr float kMostVisibility = 64000.0f;

// How much of the haze colour terrain at depth cells shows, 0..1: the air's share, by the
// visibility alone (at the visibility 2 % of the contrast is left, as the weather's visibility is
// defined; nearer, the haze falls off with the square of the depth), together with the fading over
// the end of the draw distance from hazeFrom of it on, which hides where the drawn terrain ends.
// Clear air, or a visibility that is no positive number, adds no haze.
float HazeShare(const FreeViewSettings& settings, float depth);

// True when the processor steps eight columns side by side (it has AVX2), false when four.
bool WideColumnLanes();

// A frame drawn column by column: width columns of height pixels each, one column after the
// other in memory, each from its bottom pixel up; pixel words as in PixelFrame.
struct ColumnFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height words
};

// Makes the frame width x height (its storage is kept when the size stays).
void ResizeColumnFrame(ColumnFrame& frame, int width, int height);

// Draws the view into the whole frame: terrain where a ray meets it, sky above.
void RenderFreeView(const FlyMaps& maps, const FreeCamera& camera, const FreeViewSettings& settings, ColumnFrame& frame);

// The height of the ground under (x, y) in height units, as the view draws it at full size with
// the settings' edges, ground and exaggeration: 0 up to kTallestGround.
float GroundHeight(const FlyMaps& maps, double x, double y, const FreeViewSettings& settings);
