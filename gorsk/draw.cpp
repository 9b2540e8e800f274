// The toolkit's drawing operations: each issues a fixed sequence of OpenGL 1.1 immediate-mode
// calls (after the points Plot may hold back: FlushPoints, or SettlePoints where only later
// drawing changes), keeps no state of its own and asks OpenGL for no errors. The points themselves
// and ClearColor are each target's own (gorsk/target.h), told the projection, the point size, the
// clears and the blending from here; where a target holds the window's picture in memory (a
// browser), it draws the capture and its sprites there instead.
#include <GL/gl.h>

#include <cmath>

#include "gorsk/gorsk.h"
#include "gorsk/window_frame.h"

namespace {

// Depth range of the 2D projection: depths -2048..2048 are visible.
constexpr double kOrthoDepth = 2048.0;
// The fraction that marks a size halfway between two whole pixel widths.
constexpr float kHalfPixel = 0.5f;

} // namespace

// What PointSize hands to glPointSize: an exact half rounded up (3.5 -> 4.0, 0.5 -> 1.0), any
// other size unchanged. OpenGL draws a point that is not antialiased at its size rounded to a
// whole number of pixels but leaves the direction of a tie to the driver: Mesa's llvmpipe draws
// 3.5 three pixels wide, which leaves a one-pixel gap between some of paintscape's point columns
// (1.5625 or 3.125 pixels apart). Rounding the half up here gives 4 pixels on every driver.
float PointSizeDrawn(float size)
{
    const float whole = std::floor(size);
    return size - whole == kHalfPixel ? whole + 1.0f : size;
}

// Projection width x height with y down; depth test off; the viewport stays as it is.
void SetOrtho2D(int32_t width, int32_t height)
{
    SettlePoints();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(width), static_cast<double>(height), 0.0, -kOrthoDepth, kOrthoDepth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    NoticePointProjection(width, height);
}

// The size of every later point, in pixels; an exact half rounds up (3.5 -> 4.0) and every
// other size reaches OpenGL as given.
void PointSize(float size)
{
    SettlePoints();
    glPointSize(PointSizeDrawn(size));
    NoticePointSize(PointSizeDrawn(size));
}

// Clears colour and depth (mask 0x4100).
void ClearScreen()
{
    SettlePoints();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    NoticeClear();
}

// Copies the lower-left size x size square of the back buffer into level 0 of texture (mode 0
// RGB, mode 1 luminance, other modes nothing), then resets the full-window viewport.
void CopyScreenToTexture(int32_t texture, int32_t size, int32_t mode)
{
    if (CopyHeldPictureToTexture(texture, size, mode)) {
        glViewport(0, 0, Screen().width, Screen().height);
        return;
    }
    FlushPoints();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    if (mode == kCopyRgb) {
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, size, size, 0);
    } else if (mode == kCopyLuminance) {
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 0, 0, size, size, 0);
    }
    glViewport(0, 0, Screen().width, Screen().height);
}

// A textured quad centred on (x, y), turned by angle degrees, faded by alpha. The texture's s
// axis runs along the quad's local y and t along its local x, so a transposed texture shows
// upright. Leaves colour white, texturing off, texture 0 bound and the modelview restored.
void DrawSprite(int32_t texture, float x, float y, float angle, float width, float height, float alpha)
{
    if (DrawSpriteIntoHeldPicture(texture, x, y, angle, width, height, alpha)) {
        return;
    }
    FlushPoints();
    glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glTranslatef(x, y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-halfWidth, -halfHeight);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(halfWidth, -halfHeight);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(halfWidth, halfHeight);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(-halfWidth, halfHeight);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
}

// Later drawing adds source colour times source alpha.
void BlendAdditive()
{
    SettlePoints();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    NoticeBlend(true);
}

// Blending off; depth writes on.
void BlendOff()
{
    SettlePoints();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    NoticeBlend(false);
}

// Finishes the frame's commands and presents the back buffer; or presents the window's frame in
// memory where a picture was shown into it, leaving OpenGL's commands (the clear, which nothing
// shows) to be done whenever OpenGL's own frame is next presented.
void FlipScreen()
{
    FlushPoints();
    if (PictureInMemory()) {
        PresentWindowFrame();
        return;
    }
    glFlush();
    SwapDeviceBuffers(Screen().deviceContext);
}
