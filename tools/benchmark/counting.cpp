// The benchmark's counting point sink. Its two operations are ordinary out-of-line calls through
// the sink, as the toolkit's are.
#include "tools/benchmark/counting.h"

namespace {

// Red, green, blue and alpha.
constexpr int kColorChannels = 4;

// Keeps the colour for the points that follow.
void CountColor(void* self, float red, float green, float blue, float alpha)
{
    PointCounter& counter = *static_cast<PointCounter*>(self);
    counter.color[0] = red;
    counter.color[1] = green;
    counter.color[2] = blue;
    counter.color[3] = alpha;
}

// Counts the point; appends it with the current colour when recording.
void CountPoint(void* self, int32_t x, int32_t y)
{
    PointCounter& counter = *static_cast<PointCounter*>(self);
    ++counter.points;
    if (counter.record != nullptr) {
        counter.record->positions.push_back(x);
        counter.record->positions.push_back(y);
        counter.record->colors.insert(counter.record->colors.end(), counter.color, counter.color + kColorChannels);
    }
}

} // namespace

// Zero points; the record, if any, starts empty (its storage is kept for reuse).
void StartCounting(PointCounter& counter, RecordedPoints* record)
{
    counter.points = 0;
    counter.record = record;
    if (record != nullptr) {
        record->positions.clear();
        record->colors.clear();
    }
}

// The two operations over the counter.
PointSink CountingPoints(PointCounter& counter)
{
    PointSink sink;
    sink.setColor = CountColor;
    sink.plot = CountPoint;
    sink.self = &counter;
    return sink;
}
