// flyscape's free view against the textbook flyer (reference.h), in one window of the size
// measured: at every position of the programs' closed path, at each draw distance, one frame of
// each, in an order that rotates, each timed from its clear to the end of its presentation.
#pragma once

#include "tools/benchmark/figures.h"
#include "tools/benchmark/measure.h"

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
    // Per distance: the whole frame (clear, fill, show, buffer swap, finished), its fill and its
    // show (upload and quad, or whatever the free view's present is, finished before the swap).
    Spread freeFrame[kVersusDistanceCount];
    Spread freeFill[kVersusDistanceCount];
    Spread freeShow[kVersusDistanceCount];
    Spread referenceFrame[kVersusDistanceCount];
    Spread referenceFill[kVersusDistanceCount];
    Spread referenceShow[kVersusDistanceCount];
    // Per distance, the median over the positions of free frame / reference frame.
    double freeOverReference[kVersusDistanceCount] = {};
};

// Opens a width x height window over the maps and measures; measured is false, with the reason in
// failure, when it could not start.
VersusFigures MeasureVersusReference(const BenchmarkSettings& settings, int width, int height);
