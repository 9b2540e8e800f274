// The benchmark's point sink: it counts the points a renderer plots (and, when asked, records
// them with their colours for one vertex-array draw), keeping the colour as OpenGL keeps its
// current colour. The renderer runs unchanged; only what stands behind its sink differs.
#pragma once

#include <cstdint>
#include <vector>

#include "gorsk/point_sink.h"

// Points and their colours in plotting order, laid out for one vertex-array draw.
struct RecordedPoints {
    std::vector<int32_t> positions; // x, y per point
    std::vector<float> colors;      // red, green, blue, alpha per point
};

// What the counting sink draws into.
struct PointCounter {
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // the colour of later points
    int64_t points = 0;                         // points since the counter was started
    RecordedPoints* record = nullptr;           // where points are appended, or null to count only
};

// Zero points; when record is non-null it starts empty and every later point is appended to it.
void StartCounting(PointCounter& counter, RecordedPoints* record);

// The sink that counts into counter (which must outlive its use).
PointSink CountingPoints(PointCounter& counter);
