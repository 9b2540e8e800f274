// The toolkit's points for a browser: software WebGL takes seconds for a frame of one
// glBegin/glEnd per point, so points are gathered with their colours and drawn with one
// glDrawArrays per batch, in the order plotted, whenever a batch is full or another toolkit
// operation runs (FlushPoints). The pixels are those of the same points drawn one by one.
#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "gorsk/gorsk.h"

namespace {

// One held-back point: where, and its colour as four bytes R, G, B, A.
struct HeldPoint {
    float x = 0.0f;
    float y = 0.0f;
    uint32_t color = 0;
};

// Points per glDrawArrays: 768 KiB of vertices, within the GL layer's 2 MiB buffer for one draw.
constexpr std::size_t kBatchPoints = 65536;
constexpr GLint kPositionComponents = 2;
constexpr GLint kColorComponents = 4;
constexpr GLsizei kPointBytes = sizeof(HeldPoint);
// A colour channel's largest byte.
constexpr float kChannelScale = 255.0f;

struct PointBatch {
    std::vector<HeldPoint> points;       // plotted, not yet drawn; oldest first
    uint32_t color = 0xFFFFFFFFu;        // SetColor's last colour as bytes (OpenGL starts opaque white)
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // the same as given, for OpenGL's own colour
    bool colorSince = false;             // SetColor ran since the last flush
} batch;

// A channel as OpenGL stores it in an 8-bit frame buffer: clamped to 0..1, times 255, rounded to
// the nearest with halves to even.
uint32_t ChannelByte(float channel)
{
    const float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return static_cast<uint32_t>(std::nearbyint(clamped * kChannelScale));
}

} // namespace

// The colour of every later point; no OpenGL call until the next flush.
void SetColor(float red, float green, float blue, float alpha)
{
    batch.color = ChannelByte(red) | (ChannelByte(green) << 8) | (ChannelByte(blue) << 16) | (ChannelByte(alpha) << 24);
    batch.channels[0] = red;
    batch.channels[1] = green;
    batch.channels[2] = blue;
    batch.channels[3] = alpha;
    batch.colorSince = true;
}

// Held back with the current colour; a full batch is drawn first.
void Plot(int32_t x, int32_t y)
{
    if (batch.points.size() >= kBatchPoints) {
        FlushPoints();
    }
    if (batch.points.capacity() < kBatchPoints) {
        batch.points.reserve(kBatchPoints);
    }
    batch.points.push_back(HeldPoint{static_cast<float>(x), static_cast<float>(y), batch.color});
}

// The held points as one interleaved vertex and colour array, then OpenGL's colour as SetColor left it.
void FlushPoints()
{
    if (!batch.points.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(kPositionComponents, GL_FLOAT, kPointBytes, &batch.points.front().x);
        glColorPointer(kColorComponents, GL_UNSIGNED_BYTE, kPointBytes, &batch.points.front().color);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(batch.points.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        batch.points.clear();
    }
    if (batch.colorSince) {
        glColor4f(batch.channels[0], batch.channels[1], batch.channels[2], batch.channels[3]);
        batch.colorSince = false;
    }
}
