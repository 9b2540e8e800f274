// The benchmark's stand-ins for SetColor and Plot. They live in their own file so the renderer
// copies call them through an ordinary out-of-line call, as they call the toolkit's.
#include "tools/benchmark/counting.h"

namespace {

// Red, green, blue and alpha.
constexpr int kColorChannels = 4;

struct CountingState {
    float color[kColorChannels] = {1.0f, 1.0f, 1.0f, 1.0f}; // the colour of later points, as OpenGL's current colour
    int64_t points = 0;                        // points since StartCounting
    RecordedPoints* record = nullptr;          // where points are appended, or null to count only
} counting;

} // namespace

// Keeps the colour for the points that follow.
void CountingSetColor(float red, float green, float blue, float alpha)
{
    counting.color[0] = red;
    counting.color[1] = green;
    counting.color[2] = blue;
    counting.color[3] = alpha;
}

// Counts the point; appends it with the current colour when recording.
void CountingPlot(int32_t x, int32_t y)
{
    ++counting.points;
    if (counting.record != nullptr) {
        counting.record->positions.push_back(x);
        counting.record->positions.push_back(y);
        counting.record->colors.insert(counting.record->colors.end(), counting.color, counting.color + kColorChannels);
    }
}

// Zero points; the record, if any, starts empty.
void StartCounting(RecordedPoints* record)
{
    counting.points = 0;
    counting.record = record;
    if (record != nullptr) {
        record->positions.clear();
        record->colors.clear();
    }
}

// Points since StartCounting.
int64_t CountedPoints()
{
    return counting.points;
}
