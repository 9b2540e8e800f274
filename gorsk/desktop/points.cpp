// The toolkit's points on a desktop, as OpenGL 1.1 immediate mode draws them: SetColor is one
// glColor4f and every Plot its own glBegin/glVertex2i/glEnd, so nothing is ever held back.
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
