// What flyscape's fast path measures against the programs, in one process and one window so the
// pairs run side by side: the classic view (voxelscape's picture drawn into a frame in memory and
// shown in one piece) against voxelscape itself over a lap, and the free view at 1280 x 720 against
// the classic view.
#pragma once

#include <cstdint>

#include "tools/benchmark/figures.h"
#include "tools/benchmark/measure.h"

// The fast path's figures, in milliseconds unless named otherwise. Plain data, handed between
// processes as bytes.
struct FastPathFigures {
    bool measured = false;
    char failure[160] = {};
    char renderer[160] = {};     // the OpenGL renderer and version
    bool offscreen = false;      // off-screen window (no presentation) or a real one
    int frames = 0;              // flight positions, each run three ways
    int freeWidth = 0;           // the free view's window and draw distance
    int freeHeight = 0;
    float freeDistance = 0.0f;
    int threads = 0;             // threads the free view's columns are shared among
    // Whole frames, from the clear to the end of the frame's tail, OpenGL finished before the swap.
    Spread voxelscapeFrame;      // voxelscape as it runs, one OpenGL point per call
    Spread classicFrame;         // flyscape's classic view of the same position
    Spread freeFrame;            // flyscape's free view, 1280 x 720, level of detail on
    // The parts of flyscape's frames.
    Spread classicFill;          // the renderer into the frame in memory
    Spread classicShow;          // ShowPicture (into memory, or upload and quad), finished
    Spread freeFill;
    Spread freeShow;
    // Ratios of interleaved pairs, the median over the positions.
    double voxelscapeOverClassic = 0.0;
    double freeOverClassic = 0.0;
    int64_t peakResidentKib = 0;
};

// Opens one window, sets up voxelscape and flyscape over the maps and measures; measured is
// false, with the reason in failure, when it could not start.
FastPathFigures MeasureFastPath(const BenchmarkSettings& settings);
