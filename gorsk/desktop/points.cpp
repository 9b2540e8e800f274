// The toolkit's points on a desktop, as OpenGL 1.1 immediate mode draws them: SetColor is one
// glColor4f and every Plot its own glBegin/glVertex2i/glEnd, so nothing is ever held back, and
// OpenGL holds the window's picture throughout.
#include <GL/gl.h>

#include "gorsk/target.h"

// The colour of every later point.
void SetColor(float red, float green, float blue, float alpha)
{
    glColor4f(red, green, blue, alpha);
}

// One point of the current size and colour at integer coordinates.
void Plot(int32_t x, int32_t y)
{
    glBegin(GL_POINTS);
    glVertex2i(x, y);
    glEnd();
}

// Every point has reached OpenGL already, and OpenGL's colour is SetColor's.
void FlushPoints()
{
}

// OpenGL has been told the projection itself.
void NoticePointProjection(int32_t /*width*/, int32_t /*height*/)
{
}

// OpenGL has been told the point size itself.
void NoticePointSize(float /*size*/)
{
}

// Nothing is held back.
void SettlePoints()
{
}

// OpenGL holds the picture.
void NoticeClear()
{
}

// OpenGL knows its blending.
void NoticeBlend(bool /*additive*/)
{
}

// OpenGL copies its frame buffer.
bool CopyHeldPictureToTexture(int32_t /*texture*/, int32_t /*size*/, int32_t /*mode*/)
{
    return false;
}

// OpenGL holds the texture.
void NoticeTexturePicture(int32_t /*texture*/, const uint32_t* /*pixels*/, int32_t /*size*/, int32_t /*rowLength*/)
{
}

// OpenGL draws every sprite.
bool DrawSpriteIntoHeldPicture(int32_t /*texture*/, float /*x*/, float /*y*/, float /*angle*/, float /*width*/,
                               float /*height*/, float /*alpha*/)
{
    return false;
}
