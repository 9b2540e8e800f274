// flyscape's free view against the textbook flyer (reference.h), in one window of the size
// measured: at every position of the programs' closed path, at each draw distance, one frame of
// each, in an order that rotates, each timed from its clear to the end of its presentation. Then,
// in the same window, the ways of showing a frame in memory, each in turn.
#pragma once

#include "tools/benchmark/figures.h"
#include "tools/benchmark/measure.h"
#include "tools/benchmark/showing.h"

// The draw distances both are measured at, in cells.
constexpr int kVersusDistanceCount = 2;
constexpr float kVersusDistances[kVersusDistanceCount] = {750.0f, 2000.0f};

// One window size's figures, in milliseconds unless named otherwise. Plain data, handed between
// processes as bytes.
struct VersusFigures {
    bool measured = false;
    char failure[160] = {};
    int width = 0;
    int height = 0;
    int frames = 0;  // flight positions, each run both ways at each distance
    int threads = 0; // the free view's threads; the reference has one
    int lanes = 0;   // the columns the free view steps side by side (WideColumnLanes)
    // Per distance: the whole frame as the flyer's loop runs it (clear, fill, show, present, the
    // window server done with it), and its parts: the clear and fill, the show (the calls that put
    // the frame in the window's frame: upload and quad, or the copy into memory) and the present
    // (FlipScreen: OpenGL's drawing done and the buffers swapped, or the frame in memory handed to
    // the window).
    Spread freeFrame[kVersusDistanceCount];
    Spread freeFill[kVersusDistanceCount];
    Spread freeShow[kVersusDistanceCount];
    Spread freePresent[kVersusDistanceCount];
    Spread referenceFrame[kVersusDistanceCount];
    Spread referenceFill[kVersusDistanceCount];
    Spread referenceShow[kVersusDistanceCount];
    Spread referencePresent[kVersusDistanceCount];
    // Per distance, the median over the positions of free frame / reference frame.
    double freeOverReference[kVersusDistanceCount] = {};
    // A frame of the window's size shown each way in turn (kShowWayNames), from the first call to
    // the end of the presentation, taken by the window server.
    Spread show[kShowWays];
};

// Opens a width x height window over the maps and measures; measured is false, with the reason in
// failure, when it could not start.
VersusFigures MeasureVersusReference(const BenchmarkSettings& settings, int width, int height);
