// A recording point sink: the unit tests hand it to the renderers and read back, in call order,
// every colour set and every point plotted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "gorsk/point_sink.h"

// One SetColor call.
struct RecordedColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// One Plot call with the colour in force when it was made.
struct RecordedPlot {
    int32_t x = 0;
    int32_t y = 0;
    std::ptrdiff_t colorIndex = -1; // index into the recorded colours; -1 when none was set yet
    RecordedColor color;
};

// Everything recorded since the last ClearDrawRecord, in call order.
struct DrawRecord {
    std::vector<RecordedColor> colors;
    std::vector<RecordedPlot> plots;
};

// Forgets every recorded call; the next SetColor is index 0 again.
void ClearDrawRecord();

// The calls recorded since the last ClearDrawRecord.
const DrawRecord& RecordedDraws();

// The recorded plots grouped by their x, each group in call order.
std::map<int32_t, std::vector<RecordedPlot>> PlotsByColumn();

// The sink that records into the one record above.
PointSink RecordingPoints();
