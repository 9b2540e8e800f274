// paintscape's description, start-up and one pass of its frame loop, as procedures the program's
// own loop and our companion tools call, so what they show is exactly what the program does.
#pragma once

#include <cstdint>

#include "gorsk/program.h"
#include "terrain/flight.h"
#include "terrain/terrain.h"

// The program's module-level state: zero at start, set by the start-up, changed by the frames.
struct PaintscapeState {
    TerrainMaps maps;
    Flight flight;
    float horizon = 0.0f;     // 30 in every frame
    int32_t frameTexture = 0; // receives each frame's captured terrain
};

// The program's state, for tests that set the maps or the flight.
PaintscapeState& Paintscape();

// paintscape as the toolkit and the tools run it: 800 x 600; the scene (projection, maps, the
// black work image and its texture, camera at the centre, sky colour, point size 3.5); the step
// (horizon 30, then one step of flight); the landscape under the 512 x 512 projection; then the
// capture and the composite.
const ProgramDescription& PaintscapeProgram();

// The black 512 x 512 work image made in image slot 1000 and turned into a texture for the frame
// captures; returns the texture's name (a step of the scene's set-up).
int32_t CreateFrameTexture();

// The landscape of the current flight position plotted under the 512 x 512 projection (the
// viewport stays the whole window) into the toolkit's points, or into *sink when given; not yet
// captured.
void DrawPaintscapeLandscape(const PointSink* sink = nullptr);

// The window's lower-left 512 x 512 pixels captured into frameTexture and painted back over the
// whole window: one opaque layer, five additive ones shifted toward the upper left.
void CompositeCapturedFrame();
