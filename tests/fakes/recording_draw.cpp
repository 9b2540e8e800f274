// The recording point sink: keeps every call in memory so a test can check the colours and points
// of a frame without a window or an OpenGL context.
#include "tests/fakes/recording_draw.h"

namespace {
struct Recording {
    DrawRecord record; // every call since the last ClearDrawRecord
} recording;
} // namespace

// Leaves the record empty.
void ClearDrawRecord()
{
    recording.record.colors.clear();
    recording.record.plots.clear();
}

// The live record; valid until the next call into this module.
const DrawRecord& RecordedDraws()
{
    return recording.record;
}

// Every recorded plot appears in exactly one group, in its original order.
std::map<int32_t, std::vector<RecordedPlot>> PlotsByColumn()
{
    std::map<int32_t, std::vector<RecordedPlot>> columns;
    for (const RecordedPlot& plot : recording.record.plots) {
        columns[plot.x].push_back(plot);
    }
    return columns;
}

namespace {

// Appends the colour; later plots carry it.
void RecordColor(void* /*self*/, float red, float green, float blue, float alpha)
{
    recording.record.colors.push_back(RecordedColor{red, green, blue, alpha});
}

// Appends the point with the colour last set.
void RecordPlot(void* /*self*/, int32_t x, int32_t y)
{
    RecordedPlot plot;
    plot.x = x;
    plot.y = y;
    if (!recording.record.colors.empty()) {
        plot.colorIndex = static_cast<std::ptrdiff_t>(recording.record.colors.size()) - 1;
        plot.color = recording.record.colors.back();
    }
    recording.record.plots.push_back(plot);
}

} // namespace

// Records into the module's one record.
PointSink RecordingPoints()
{
    PointSink sink;
    sink.setColor = RecordColor;
    sink.plot = RecordPlot;
    return sink;
}
