// Each way of showing a frame in memory, in turn, from the same two frames (one of rows, the same
// picture as columns).
#include "tools/benchmark/showing.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gorsk/gorsk.h"

namespace {

// How many times each way is run.
constexpr int kShowRepeats = 120;
// glPixelZoom's vertical factor that draws a frame's first row at the top of the window.
constexpr float kRowsDownward = -1.0f;
// A picture of distinct neighbouring pixels: each index times this, its top bits.
constexpr uint32_t kScatter = 2654435761u;
constexpr uint32_t kOpaque = 0xFF000000u;

} // namespace

// A round trip to the window server.
void AwaitWindowServer()
{
    int width = 0;
    int height = 0;
    WindowClientSize(Screen().window, &width, &height);
}

// The texture route and the memory route from rows and from columns, and glDrawPixels of rows as
// they lie (bottom row first) and of columns transposed into rows first (the top row first, drawn
// downward), each presented, with the event pump that follows a frame (where Wine puts what GDI
// drew on the window).
void MeasureShowing(int width, int height, Spread (&show)[kShowWays])
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const auto side = static_cast<std::size_t>(height);
    std::vector<uint32_t> rows(count);
    std::vector<uint32_t> columns(count);
    std::vector<uint32_t> transposed(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows[i] = kOpaque | (static_cast<uint32_t>(i) * kScatter >> 8);
    }
    for (std::size_t i = 0; i < count; ++i) {
        columns[i] = rows[(i % side) * static_cast<std::size_t>(width) + i / side];
    }
    std::vector<double> times[kShowWays];
    for (int repeat = 0; repeat < kShowRepeats; ++repeat) {
        for (int turn = 0; turn < kShowWays; ++turn) {
            const int way = (repeat + turn) % kShowWays;
            const Clock::time_point start = Clock::now();
            switch (way) {
            case 0:
            case 1:
                ChoosePictureRoute(kRouteTexture);
                ShowPicture(way == 0 ? rows.data() : columns.data(), width, height,
                            way == 0 ? kPictureRows : kPictureColumns);
                break;
            case 2:
                SetOrtho2D(width, height);
                glRasterPos2i(0, height);
                glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
                break;
            case 3:
                for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
                    for (std::size_t y = 0; y < side; ++y) {
                        transposed[(side - 1 - y) * static_cast<std::size_t>(width) + x] = columns[x * side + y];
                    }
                }
                SetOrtho2D(width, height);
                glRasterPos2i(0, 0);
                glPixelZoom(1.0f, kRowsDownward);
                glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, transposed.data());
                glPixelZoom(1.0f, 1.0f);
                break;
            default:
                ChoosePictureRoute(kRouteMemory);
                ShowPicture(way == 4 ? rows.data() : columns.data(), width, height,
                            way == 4 ? kPictureRows : kPictureColumns);
                break;
            }
            FlipScreen();
            AwaitWindowServer();
            PollWindowEvent();
            times[way].push_back(Milliseconds(start, Clock::now()));
        }
    }
    ChoosePictureRoute(kRouteFastest);
    for (int way = 0; way < kShowWays; ++way) {
        show[way] = SpreadOf(times[way]);
    }
}
