// The toolkit's points for a browser: software WebGL takes 90 ms and more to rasterise a frame of
// 100,000 points however they are handed to it, so the processor draws them into a frame in memory
// of the window's size, pixel for pixel as OpenGL draws them (gorsk/point_frame.h). From a clear
// on, that frame is the window's picture itself, held in memory (sprites of captures of it are drawn
// there too, sprites.cpp), and it reaches WebGL as one upload and one opaque quad when an operation
// needs OpenGL to have it (FlushPoints). Points plotted once OpenGL has the picture are drawn into a
// second frame, whose written rows each flush hands WebGL as one texture upload and one quad over the
// viewport that covers exactly the pixels the points covered and leaves every other pixel as it was.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "gorsk/gorsk.h"
#include "gorsk/point_frame.h"
#include "gorsk/target.h"
#include "gorsk/web/held_picture.h"

namespace {

// A frame pixel no point covered: alpha 0, which the quad's alpha test leaves out.
constexpr uint32_t kUncovered = 0;
// Every point goes into the frame with alpha 1, which marks its pixels as covered. With blending
// off OpenGL writes a point's alpha only into the frame buffer's alpha channel, which the canvas
// does not have, so the colours shown are the same.
constexpr float kCovered = 1.0f;
// The alpha test passes texels of alpha 1 (covered) and none of alpha 0.
constexpr float kCoveredAbove = 0.5f;
// The frame is drawn as it is, unfaded.
constexpr float kUnfaded = 1.0f;
// OpenGL's smallest point, and the size it starts with.
constexpr int kSmallestPoint = 1;
// The colour OpenGL starts with: opaque white.
constexpr float kStartChannel = 1.0f;

// What the points have been told, what they draw into and what shows it.
struct FramedPoints {
    PixelFrame frame;                   // the window's pixels: alpha 1 where a point covers one, else 0
    std::optional<PointFrameSink> sink; // draws into frame; made by the first Plot after each flush
    int32_t projectionWidth = 0;        // the projection of later points (NoticePointProjection)
    int32_t projectionHeight = 0;
    int pointSize = kSmallestPoint;     // their width in whole pixels (NoticePointSize)
    float color[4] = {kStartChannel, kStartChannel, kStartChannel, kStartChannel}; // SetColor's last
    bool colorSince = false;            // SetColor ran since the last flush
    int32_t texture = 0;                // the picture texture frames are shown through; 0 until needed
    int32_t textureWidth = 0;           // the largest frame it holds
    int32_t textureHeight = 0;
    bool textureCovered = false;        // the texture holds covered texels from the last upload,
    int textureBottom = 0;              // in these rows (inclusive, from the bottom)
    int textureTop = 0;
    bool flushing = false;              // a flush is under way (the picture operations it calls flush first)
} points;

// The window's picture held in memory, from a clear to the next FlushPoints.
struct HeldWindow {
    bool held = false;        // frame is the window's picture; OpenGL's is only the clear colour
    bool drawn = false;       // something beyond the clear colour was drawn into it
    bool additive = false;    // sprites are added (BlendAdditive), else written
    uint32_t clearWord = 0;   // the clear colour's bytes
    PixelFrame frame;         // the window's size, rows from the bottom
    int32_t texture = 0;      // what hands it over; 0 until needed
    int32_t textureWidth = 0; // the largest frame it holds
    int32_t textureHeight = 0;
} window;

// A sink over the frame, the frame sized to the window, for the current projection, point size and
// colour; false, and no sink, before a window and a projection exist.
bool StartSink()
{
    const int32_t width = Screen().width;
    const int32_t height = Screen().height;
    if (width <= 0 || height <= 0 || points.projectionWidth <= 0 || points.projectionHeight <= 0) {
        return false;
    }
    if (window.held) {
        window.drawn = true;
        points.sink.emplace(window.frame, points.projectionWidth, points.projectionHeight, points.pointSize);
        points.sink->SetColor(points.color[0], points.color[1], points.color[2], kCovered);
        return true;
    }
    if (points.frame.width != width || points.frame.height != height) {
        ResetPixelFrame(points.frame, width, height, kUncovered);
    }
    points.sink.emplace(points.frame, points.projectionWidth, points.projectionHeight, points.pointSize);
    points.sink->SetColor(points.color[0], points.color[1], points.color[2], kCovered);
    return true;
}

// A picture texture that holds the frame: the one given, or a larger one made in its place (true).
bool FitTexture(const PixelFrame& frame, int32_t* texture, int32_t* width, int32_t* height)
{
    if (frame.width <= *width && frame.height <= *height) {
        return false;
    }
    if (*texture != 0) {
        const auto name = static_cast<GLuint>(*texture);
        glDeleteTextures(1, &name);
    }
    *texture = CreatePictureTexture(frame.width, frame.height);
    *width = PictureTextureSide(frame.width);
    *height = PictureTextureSide(frame.height);
    return true;
}

// The frame's rows bottom..top uploaded into the picture texture, with the rows the previous upload
// covered (now uncovered in the frame, unless written again), the whole frame drawn over the
// viewport with only its covered pixels passing the alpha test, then those rows uncovered again.
void ShowWrittenRows(int bottom, int top)
{
    PixelFrame& frame = points.frame;
    if (FitTexture(frame, &points.texture, &points.textureWidth, &points.textureHeight)) {
        points.textureCovered = false;
    }
    // Texels covered by an earlier flush are uncovered by this upload, or they would show again.
    const int uploadBottom = points.textureCovered ? std::min(bottom, points.textureBottom) : bottom;
    const int uploadTop = points.textureCovered ? std::min(std::max(top, points.textureTop), frame.height - 1) : top;
    points.textureCovered = true;
    points.textureBottom = bottom;
    points.textureTop = top;
    const auto rowStart = static_cast<std::size_t>(bottom) * static_cast<std::size_t>(frame.width);
    const auto rowEnd = static_cast<std::size_t>(top + 1) * static_cast<std::size_t>(frame.width);
    const auto uploadStart = static_cast<std::size_t>(uploadBottom) * static_cast<std::size_t>(frame.width);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(points.texture));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, uploadBottom, frame.width, uploadTop - uploadBottom + 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, frame.pixels.data() + uploadStart);
    glAlphaFunc(GL_GREATER, kCoveredAbove);
    glEnable(GL_ALPHA_TEST);
    // The projection spans the viewport, which is the window: frame pixel (i, j) lands on window
    // pixel (i, j).
    DrawPicture(points.texture, frame.width, frame.height, false, 0.0f, 0.0f,
                static_cast<float>(points.projectionWidth), static_cast<float>(points.projectionHeight), kUnfaded);
    glDisable(GL_ALPHA_TEST);
    std::fill(frame.pixels.begin() + static_cast<std::ptrdiff_t>(rowStart),
              frame.pixels.begin() + static_cast<std::ptrdiff_t>(rowEnd), kUncovered);
}

// The held picture drawn opaque over the whole window with one upload and one quad, under a
// projection of the window's own pixels; blending is off for it and comes back as it was.
void HandOverHeldWindow()
{
    PixelFrame& frame = window.frame;
    FitTexture(frame, &window.texture, &window.textureWidth, &window.textureHeight);
    UploadPicture(window.texture, frame.pixels.data(), frame.width, frame.height, frame.width);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(frame.width), static_cast<double>(frame.height), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (window.additive) {
        glDisable(GL_BLEND);
    }
    const auto width = static_cast<float>(frame.width);
    const auto height = static_cast<float>(frame.height);
    DrawPicture(window.texture, frame.width, frame.height, false, 0.0f, 0.0f, width, height, kUnfaded);
    if (window.additive) {
        glEnable(GL_BLEND);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

// The clear colour's bytes, for the next clears.
void KeepClearWord(uint32_t word)
{
    window.clearWord = word;
}

// The frame while it is the window's picture.
PixelFrame* HeldPicture()
{
    return window.held ? &window.frame : nullptr;
}

// The next flush hands the picture over.
void MarkHeldPictureDrawn()
{
    window.drawn = true;
}

// As SetOrtho2D last told it.
void CurrentProjection(int32_t* width, int32_t* height)
{
    *width = points.projectionWidth;
    *height = points.projectionHeight;
}

// As the last NoticeBlend said.
bool SpritesAdditive()
{
    return window.additive;
}

// From now on the window's picture is held: the clear colour everywhere (OpenGL's is too), with no
// point plotted before the clear left in either frame.
void NoticeClear()
{
    points.sink.reset();
    const int32_t width = Screen().width;
    const int32_t height = Screen().height;
    if (width <= 0 || height <= 0) {
        window.held = false;
        return;
    }
    ResetPixelFrame(window.frame, width, height, window.clearWord);
    window.held = true;
    window.drawn = false;
}

// For the sprites drawn into the held picture.
void NoticeBlend(bool additive)
{
    window.additive = additive;
}

// Points plotted so far are written into the held picture; without one they go to OpenGL.
void SettlePoints()
{
    if (window.held) {
        points.sink.reset();
        return;
    }
    FlushPoints();
}

// Remembered for the next sink.
void NoticePointProjection(int32_t width, int32_t height)
{
    points.projectionWidth = width;
    points.projectionHeight = height;
}

// OpenGL draws a point that is not antialiased at its size rounded to a whole number of pixels,
// at least one (PointSizeDrawn has already sent an exact half up).
void NoticePointSize(float size)
{
    points.pointSize = std::max(kSmallestPoint, static_cast<int>(std::lround(size)));
}

// The colour of every later point, into the frame as OpenGL converts it; OpenGL's own colour
// follows at the next flush.
void SetColor(float red, float green, float blue, float alpha)
{
    points.color[0] = red;
    points.color[1] = green;
    points.color[2] = blue;
    points.color[3] = alpha;
    points.colorSince = true;
    if (points.sink) {
        points.sink->SetColor(red, green, blue, kCovered);
    }
}

// Into the frame, over the points plotted before it; dropped before a window and a projection exist.
void Plot(int32_t x, int32_t y)
{
    if (!points.sink && !StartSink()) {
        return;
    }
    points.sink->Plot(x, y);
}

// The held picture, or the written rows of points, shown with one upload and one quad, then
// OpenGL's colour as SetColor left it.
void FlushPoints()
{
    if (points.flushing) {
        return;
    }
    points.flushing = true;
    bool written = false;
    if (window.held) {
        // The points are in the held picture, which OpenGL now gets (unless it is only the clear
        // colour, which OpenGL's clear has already drawn).
        points.sink.reset();
        window.held = false;
        if (window.drawn) {
            HandOverHeldWindow();
            written = true;
        }
    } else {
        int bottom = 0;
        int top = 0;
        written = points.sink && points.sink->TakeWrittenRows(&bottom, &top);
        // The next Plot makes a new sink, for whatever projection, point size and window size hold then.
        points.sink.reset();
        if (written) {
            ShowWrittenRows(bottom, top);
        }
    }
    // The quad left OpenGL's colour white.
    if (written || points.colorSince) {
        glColor4f(points.color[0], points.color[1], points.color[2], points.color[3]);
        points.colorSince = false;
    }
    points.flushing = false;
}
