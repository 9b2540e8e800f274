// The rows a PointFrameSink says it has written (gorsk/point_frame.h), which a browser's toolkit
// uploads after each flush: every row a point's square covers within the frame, points still
// pending included, nothing outside the frame, and each row once.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "gorsk/point_frame.h"

namespace {

// An 8 x 8 frame under an 8 x 8 projection: a point at y lands at frame position 8 - y, and its
// square's first row (from the bottom) is floor(8 - y - size / 2 + 0.5).
constexpr int kSide = 8;

struct Point {
    int x;
    int y;
};

struct WrittenCase {
    const char* what;
    int pointSize;
    std::vector<Point> points;
    std::optional<std::pair<int, int>> rows; // bottom and top written, or none
};

const WrittenCase kWrittenCases[] = {
    {"one point", 1, {{2, 3}}, std::pair{5, 5}},
    {"three rows around it", 3, {{2, 3}}, std::pair{4, 6}},
    {"from the lowest to the highest", 1, {{1, 1}, {5, 6}, {3, 4}}, std::pair{2, 7}},
    {"a run down one column, still pending", 1, {{2, 1}, {2, 2}, {2, 3}}, std::pair{5, 7}},
    {"cut at the frame's top row", 3, {{2, 0}}, std::pair{7, 7}},
    {"cut at the frame's bottom row", 3, {{2, 8}}, std::pair{0, 1}},
    {"wholly above the frame", 1, {{2, -5}}, std::nullopt},
    {"wholly right of the frame", 3, {{20, 3}}, std::nullopt},
    {"nothing plotted", 1, {}, std::nullopt},
};

} // namespace

TEST(PointFrameSink, SaysWhichRowsItWrote)
{
    for (const WrittenCase& c : kWrittenCases) {
        PixelFrame frame;
        ResetPixelFrame(frame, kSide, kSide, 0);
        PointFrameSink sink(frame, kSide, kSide, c.pointSize);
        for (const Point& point : c.points) {
            sink.Plot(point.x, point.y);
        }
        int bottom = -1;
        int top = -1;
        const bool written = sink.TakeWrittenRows(&bottom, &top);
        EXPECT_EQ(written, c.rows.has_value()) << c.what;
        if (written && c.rows) {
            EXPECT_EQ(bottom, c.rows->first) << c.what;
            EXPECT_EQ(top, c.rows->second) << c.what;
        }
        // Every written pixel lies in the rows said, and the first and last of them hold one.
        std::vector<bool> rowWritten(kSide, false);
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                if (frame.pixels[static_cast<std::size_t>(row * kSide + column)] != 0) {
                    rowWritten[static_cast<std::size_t>(row)] = true;
                }
            }
            if (rowWritten[static_cast<std::size_t>(row)]) {
                EXPECT_TRUE(written && row >= bottom && row <= top) << c.what << ", row " << row;
            }
        }
        if (written) {
            EXPECT_TRUE(rowWritten[static_cast<std::size_t>(bottom)] && rowWritten[static_cast<std::size_t>(top)]) << c.what;
        }
    }
}

TEST(PointFrameSink, SaysOnlyWhatWasWrittenSinceItLastSaid)
{
    PixelFrame frame;
    ResetPixelFrame(frame, kSide, kSide, 0);
    PointFrameSink sink(frame, kSide, kSide, 1);
    sink.Plot(1, 1);
    int bottom = -1;
    int top = -1;
    ASSERT_TRUE(sink.TakeWrittenRows(&bottom, &top));
    EXPECT_FALSE(sink.TakeWrittenRows(&bottom, &top));
    sink.Plot(4, 5);
    ASSERT_TRUE(sink.TakeWrittenRows(&bottom, &top));
    EXPECT_EQ(bottom, 3);
    EXPECT_EQ(top, 3);
}
