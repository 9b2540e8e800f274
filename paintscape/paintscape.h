// paintscape's description, start-up and one pass of its frame loop, as procedures the program's
// own loop and our companion tools call, so what they show is exactly what the program does.
#pragma once

#include <cstdint>

#include "gorsk/program.h"
#include "terrain/flight.h"
#include "terrain/terrain.h"

// The window size.
constexpr int32_t kPaintWidth = 800;
constexpr int32_t kPaintHeight = 600;
// Pale blue-grey sky.
constexpr float kPaintSkyRed = 0.7f;
constexpr float kPaintSkyGreen = 0.7f;
constexpr float kPaintSkyBlue = 0.8f;
constexpr float kPaintSkyAlpha = 1.0f;
// Every plotted point is a square of 3.5 pixels, which PointSize draws 4 pixels wide: with the
// point columns 1.5625 or 3.125 pixels apart, no pixel column between them is left bare.
constexpr float kPaintPointSize = 3.5f;
// The fixed horizon of every frame.
constexpr float kPaintHorizon = 30.0f;
// The terrain is drawn into, and captured from, this square of units and pixels.
constexpr int32_t kCaptureSide = 512;
// The captured frame is painted back once opaque, then this many more times added at this alpha,
// copy i enlarged by i and shifted by i toward the upper left: the watercolour look.
constexpr int kPaintExtraLayers = 5;
constexpr float kPaintLayerAlpha = 0.25f;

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
// whole window: CopyScreenToTexture, then PaintCapturedLayers.
void CompositeCapturedFrame();

// A captured 512 x 512 frame in frameTexture painted over the cleared 800 x 600 window: one opaque
// layer, five additive ones shifted toward the upper left; blending off afterwards.
void PaintCapturedLayers(int32_t frameTexture);
