// How much far terrain shimmers in flyscape's free view: over a lap of the programs' closed path,
// the share of the horizon band whose pixels change strongly between two frames one 2-cell step
// forward apart, with level of detail on and off, and for a picture without aliasing. A figure of
// the picture, not of time: it needs no window.
#pragma once

#include <string>

// The shares, each the mean over the lap's positions, 0..1.
struct ShimmerFigures {
    int positions = 0;        // places along the path, each a pair of frames
    int width = 0;            // the frames' size and draw distance
    int height = 0;
    float distance = 0.0f;
    int bandRows = 0;         // the band's rows either side of the horizon
    int strongChange = 0;     // a channel changing by at least this much is a strong change
    double detailOn = 0.0;    // level of detail on
    double detailOff = 0.0;   // level of detail off
    // The same counting only pixels that change strongly from each of their neighbours in the first
    // frame too: what terrain moving by a pixel as the camera flies does not do, shimmer does.
    double detailOnAround = 0.0;
    double detailOffAround = 0.0;
    // The same for a picture without aliasing: each pixel the mean of supersampling x supersampling
    // rays, level of detail off. What it changes is the picture's own change as the camera moves
    // (near ridges passing in front of far ground), which no filtering takes away.
    int supersampling = 0;
    double withoutAliasing = 0.0;
    double withoutAliasingAround = 0.0;
};

// Flies the maps of the folder (as flyscape reads them) and measures. False, with the reason in
// error, when the maps cannot be read.
bool MeasureShimmer(const std::string& mapsFolder, ShimmerFigures* figures, std::string* error);

// The figures as a few lines for people.
void PrintShimmer(const std::string& mapsFolder, const ShimmerFigures& figures);
