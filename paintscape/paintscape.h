// paintscape's start-up and one pass of its frame loop, as procedures the program's own loop
// and our companion tools call, so what they show is exactly what the program does.
#pragma once

#include <cstdint>

#include "terrain/flight.h"
#include "terrain/terrain.h"

// The program's module-level state: zero at start, set by the start-up, changed by the frames.
struct PaintscapeState {
    TerrainMaps maps;
    Flight flight;
    float horizon = 0.0f;       // 30 in every frame
    int32_t frameTexture = 0;   // receives each frame's captured terrain
};

// The window size and title.
constexpr int kPaintWidth = 800;
constexpr int kPaintHeight = 600;
constexpr const char* kPaintTitle = "Brindlemark 100% shaderfree 100% non 3d ^^";

// The program's state, for tools that want to read or set the flight.
PaintscapeState& Paintscape();

// The whole start-up: platform, credit message, the "Fullscreen?" question and the window,
// then the scene. Ends the program when a refused full-screen mode was chosen.
void StartPaintscape(int argc, char** argv);

// The start-up after the window exists: projection, maps, the black work image and its texture,
// camera at the centre, sky colour and point size. Requires a current OpenGL context.
void SetUpPaintscapeScene();

// The black 512 x 512 work image made in image slot 1000 and turned into a texture for the
// frame captures; returns the texture's name (start-up step of SetUpPaintscapeScene).
int32_t CreateFrameTexture();

// One pass of the frame loop; false when Escape ended the loop (the cleared frame is not shown).
bool RunPaintscapeFrame();

// The frame's flight step: the fixed horizon, then one step along the path.
void StepPaintscapeFlight();

// The landscape of the current flight position, captured and composited into the back buffer:
// DrawPaintscapeLandscape, then CompositeCapturedFrame.
void DrawPaintscapeComposite();

// The landscape of the current flight position plotted under the 512 x 512 projection (the
// viewport stays the whole window); not yet captured.
void DrawPaintscapeLandscape();

// The window's lower-left 512 x 512 pixels captured into frameTexture and painted back over the
// whole window: one opaque layer, five additive ones shifted toward the upper left.
void CompositeCapturedFrame();

// The end sequence, then exit code 0.
[[noreturn]] void EndPaintscape();
