// A CPU frame and the point sink that draws into it exactly what OpenGL draws for the toolkit's
// points: square points of a whole number of pixels under a 2D projection, colours converted to
// 8 bits as OpenGL converts them. flyscape's classic views hand the programs' own renderers this
// sink, and in a browser the toolkit's own points go through it (web/points.cpp), so the
// picture is OpenGL's, pixel for pixel, without one OpenGL call per point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture in memory as OpenGL lays out a frame buffer: rows from the bottom, each pixel one
// word 0xAABBGGRR (red in the lowest byte, so the bytes read R, G, B, A).
struct PixelFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height words, bottom row first
};

// Makes the frame width x height, every pixel the given word.
void ResetPixelFrame(PixelFrame& frame, int width, int height, uint32_t fill);

// A colour channel's largest byte: what a channel of 1.0 becomes.
constexpr float kChannelScale = 255.0f;

// A colour channel as OpenGL stores it in an 8-bit frame buffer: clamped to 0..1, times 255,
// rounded to the nearest with halves to even, all in 32-bit floats.
inline uint32_t ChannelByte(float channel)
{
    const float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return static_cast<uint32_t>(std::nearbyint(clamped * kChannelScale));
}

// The frame word of a colour.
inline uint32_t PixelWord(float red, float green, float blue, float alpha)
{
    return ChannelByte(red) | (ChannelByte(green) << 8) | (ChannelByte(blue) << 16) | (ChannelByte(alpha) << 24);
}

// The point sink over a frame (gorsk/point_sink.h). A point at (x, y) of a projectionWidth x
// projectionHeight projection (origin top-left, y down) lands at frame position
// (x * width / projectionWidth, height - y * height / projectionHeight), measured from the bottom
// left, and covers pointSize pixels each way starting at floor(position - pointSize / 2 + 0.5): for
// an odd size the pixel it lands in and its neighbours, for an even size the pixels around the
// nearest pixel corner. Where that first pixel lies is looked up per coordinate for the
// projection's range (and a margin around it). Consecutive points of one colour down one pixel
// column are merged into one rectangle before they are written, which draws the same pixels. The
// sink remembers which frame rows it has written (TakeWrittenRows).
class PointFrameSink {
public:
    PointFrameSink(PixelFrame& frame, int projectionWidth, int projectionHeight, int pointSize)
        : frame_(frame),
          scaleX_(static_cast<double>(frame.width) / projectionWidth),
          scaleY_(static_cast<double>(frame.height) / projectionHeight),
          pointSize_(pointSize)
    {
        for (int x = -kMargin; x < projectionWidth + kMargin; ++x) {
            firstColumn_.push_back(FirstCovered(static_cast<double>(x) * scaleX_));
        }
        for (int y = -kMargin; y < projectionHeight + kMargin; ++y) {
            firstRow_.push_back(FirstCovered(static_cast<double>(frame_.height) - static_cast<double>(y) * scaleY_));
        }
    }
    PointFrameSink(const PointFrameSink&) = delete;
    PointFrameSink& operator=(const PointFrameSink&) = delete;
    // Whatever is still pending is written.
    ~PointFrameSink() { Flush(); }

    // The colour of later points, converted as OpenGL converts it.
    void SetColor(float red, float green, float blue, float alpha)
    {
        const uint32_t word = PixelWord(red, green, blue, alpha);
        if (word != color_) {
            Flush();
            color_ = word;
        }
    }

    // One point of the current colour.
    void Plot(int32_t x, int32_t y)
    {
        const int left = Looked(firstColumn_, x, scaleX_ * x);
        const int bottom = Looked(firstRow_, y, static_cast<double>(frame_.height) - scaleY_ * y);
        const int top = bottom + pointSize_ - 1;
        if (pending_ && left == runLeft_ && bottom <= runTop_ + 1 && top >= runBottom_ - 1) {
            runBottom_ = bottom < runBottom_ ? bottom : runBottom_;
            runTop_ = top > runTop_ ? top : runTop_;
            return;
        }
        Flush();
        pending_ = true;
        runLeft_ = left;
        runBottom_ = bottom;
        runTop_ = top;
    }

    // Writes the pending rectangle, clipped to the frame.
    void Flush()
    {
        if (!pending_) {
            return;
        }
        pending_ = false;
        const int left = runLeft_ < 0 ? 0 : runLeft_;
        const int right = runLeft_ + pointSize_ > frame_.width ? frame_.width : runLeft_ + pointSize_;
        const int bottom = runBottom_ < 0 ? 0 : runBottom_;
        const int top = runTop_ >= frame_.height ? frame_.height - 1 : runTop_;
        if (left < right && bottom <= top) {
            writtenBottom_ = written_ ? std::min(writtenBottom_, bottom) : bottom;
            writtenTop_ = written_ ? std::max(writtenTop_, top) : top;
            written_ = true;
        }
        for (int row = bottom; row <= top; ++row) {
            uint32_t* line = frame_.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(frame_.width);
            for (int column = left; column < right; ++column) {
                line[column] = color_;
            }
        }
    }

    // The lowest and highest frame rows (from the bottom) any point has been written into since the
    // sink was made or since the previous call, the pending points written first; false, with
    // nothing stored, when no pixel was.
    bool TakeWrittenRows(int* bottom, int* top)
    {
        Flush();
        if (!written_) {
            return false;
        }
        *bottom = writtenBottom_;
        *top = writtenTop_;
        written_ = false;
        return true;
    }

private:
    // Coordinates this far outside the projection are looked up too.
    static constexpr int kMargin = 64;

    // The first pixel a point at this frame position covers along one axis.
    int FirstCovered(double position) const
    {
        return static_cast<int>(std::floor(position - pointSize_ / 2.0 + 0.5));
    }

    // The table's entry for a coordinate, or the sum worked out for one outside the table.
    int Looked(const std::vector<int>& table, int32_t coordinate, double position) const
    {
        const auto at = static_cast<std::size_t>(static_cast<int64_t>(coordinate) + kMargin);
        return at < table.size() ? table[at] : FirstCovered(position);
    }

    PixelFrame& frame_;
    double scaleX_;
    double scaleY_;
    int pointSize_;
    std::vector<int> firstColumn_; // per x from -kMargin: the first column a point covers
    std::vector<int> firstRow_;    // per y from -kMargin: the first frame row (from the bottom)
    uint32_t color_ = 0xFFFFFFFFu; // OpenGL's initial colour: opaque white
    bool pending_ = false;         // a rectangle waits to be written
    int runLeft_ = 0;              // its first column, bottom and top rows (inclusive, from the bottom)
    int runBottom_ = 0;
    int runTop_ = 0;
    bool written_ = false;         // a pixel was written since TakeWrittenRows last looked
    int writtenBottom_ = 0;        // the rows written since (inclusive, from the bottom)
    int writtenTop_ = 0;
};
