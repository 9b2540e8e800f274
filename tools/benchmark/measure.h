// What the benchmark measures for one program, in the process that runs that program: its
// start-up, laps of its own frames timed whole and phase by phase, the renderer alone, the same
// points drawn from one vertex array, and the peak resident memory.
#pragma once

#include <cstdint>

#include "tools/capture/session.h"

// The median and 90th percentile of one figure over a lap (or over repeated runs).
struct Spread {
    double median = 0.0;
    double p90 = 0.0;
};

// Every figure of one program, in milliseconds unless named otherwise. Plain data: it is handed
// from the measuring process to the reporting one as bytes.
struct ProgramFigures {
    bool measured = false;
    char failure[160] = {};      // why nothing was measured
    char renderer[160] = {};     // the OpenGL renderer and version
    bool offscreen = false;      // off-screen window (no presentation) or a real one
    int frames = 0;              // frames per lap
    int repeats = 0;             // runs of each start-up piece
    // Start-up.
    Spread mapReading;           // LoadTerrainMaps: both bitmaps into the grids
    Spread textureBuilding;      // paintscape: the black work image and its texture, finished
    double startupTotal = 0.0;   // platform to scene ready, without the question (one run)
    // The frame as the program runs it.
    Spread frame;
    double framesPerSecond = 0.0; // frames of the plain lap over its duration
    // The frame split by glFinish into its phases.
    Spread rendererCpu;          // the renderer with counting stand-ins (thread CPU time): our own ray-casting
    Spread issue;                // the renderer with the real drawing calls, until they return
    Spread glWork;               // from there until OpenGL has finished them
    Spread composite;            // paintscape: capture and composite, finished
    Spread swap;                 // FlipScreen
    Spread frameSplit;           // the whole split frame
    Spread points;               // points plotted per frame
    int64_t pointsMax = 0;
    // The same points from one vertex array in one call, timed the same way.
    Spread batchedDraw;          // issue and finish of the one call
    Spread pointsDraw;           // issue and finish of the real calls, per frame
    Spread batchedFrame;         // the whole split frame with the one call instead
    bool batchedSamePicture = false; // the one call draws exactly the same picture
    int64_t peakResidentKib = 0; // VmHWM after start-up and the plain lap
};

// How the benchmark runs.
struct BenchmarkSettings {
    bool offscreen = true;       // SDL's off-screen window instead of a real one
    int frames = 360;            // frames per lap
    int repeats = 15;            // runs of each start-up piece
    const char* mapsFolder = ""; // height.bmp and color.bmp
};

// Starts the program in this process and measures it; figures.measured is false, with the
// reason in figures.failure, when it could not be started.
ProgramFigures MeasureProgram(Program program, const BenchmarkSettings& settings);
