// What the benchmark measures for one program, in the process that runs that program: its
// start-up, one lap of its own frames in which every frame is run four ways side by side (as the
// program runs it, split into phases, with its points in one vertex array, the renderer alone),
// and the peak resident memory.
#pragma once

#include <cstdint>

#include "gorsk/program.h"
#include "terrain/flight.h"
#include "tools/benchmark/figures.h"
#include "tools/programs/program_run.h"

// Every figure of one program, in milliseconds unless named otherwise. Plain data: it is handed
// from the measuring process to the reporting one as bytes.
//
// The frame figures come from one interleaved lap: at every flight position the four ways of
// running a frame (plain, split, batched, counting) each run once, from the same flight state,
// in an order that rotates from position to position, so load from other processes falls on
// each way alike and their ratios hold on a busy machine.
struct ProgramFigures {
    bool measured = false;
    char failure[160] = {};      // why nothing was measured
    char renderer[160] = {};     // the OpenGL renderer and version
    bool offscreen = false;      // off-screen window (no presentation) or a real one
    bool composites = false;     // the program composites after its terrain (capture and layers)
    int frames = 0;              // flight positions per lap (each run four ways)
    int repeats = 0;             // runs of each start-up piece
    // Start-up.
    Spread mapReading;           // LoadTerrainMapsIn: both bitmaps into the grids
    Spread sceneSetUp;           // the program's whole scene set-up, maps included, finished
    double startupTotal = 0.0;   // platform to scene ready, without the question (one run)
    // Plain: the frame as the program runs it.
    Spread frame;                // on the clock on the wall
    Spread frameCpu;             // CPU time of the whole process (every thread, OpenGL's too)
    double framesPerSecond = 0.0; // plain frames over the sum of their durations
    // Split: the same frame with glFinish between its phases.
    Spread issue;                // the renderer with the real drawing calls, until they return
    Spread glWork;               // from there until OpenGL has finished them
    Spread composite;            // what follows the terrain (capture and composite), finished
    Spread swap;                 // FlipScreen
    Spread frameSplit;           // the whole split frame
    Spread pointsDraw;           // issue and finish of the renderer with the real calls
    // Batched: the split frame with the renderer's points reaching OpenGL in one vertex-array
    // call: the renderer runs in full (ray-cast and all) with recording stand-ins, then one
    // glDrawArrays of what it recorded.
    Spread batchedDraw;          // issue and finish of the recording renderer and the one call
    Spread batchedFrame;         // the whole split frame with the one call instead
    bool batchedSamePicture = false; // the one call draws exactly the same picture
    // Counting: the renderer alone with the counting sink, no OpenGL.
    Spread rendererCpu;          // this thread's CPU time: our own ray-casting
    Spread points;               // points plotted per frame
    int64_t pointsMax = 0;
    // The ratios of the interleaved pairs: for each, the median over the flight positions of
    // that position's ratio, so a change of load or of picture during the lap falls on both sides.
    double pointsDrawRatio = 0.0; // real point calls over the batched call, drawing the points
    double wholeFrameRatio = 0.0; // split frame over batched frame
    double splitOverPlain = 0.0;  // split frame over plain frame
    double ownCodeShare = 0.0;    // the renderer's CPU time over the whole process's in a plain frame
    int64_t peakResidentKib = 0; // VmHWM after start-up and the lap
};

// How the benchmark runs.
struct BenchmarkSettings {
    bool offscreen = true;       // SDL's off-screen window instead of a real one
    int frames = kFramesPerLap;  // flight positions per lap, each run four ways
    int repeats = 15;            // runs of each start-up piece
    const char* mapsFolder = ""; // height.bmp and color.bmp
};

// Starts the program in this process and measures it; figures.measured is false, with the
// reason in figures.failure, when it could not be started.
ProgramFigures MeasureProgram(const ProgramDescription& program, const BenchmarkSettings& settings);
