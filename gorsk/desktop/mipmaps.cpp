// Mipmaps on a desktop, through GLU, as OpenGL 1.1 programs have always built them.
#include <GL/gl.h>
#include <GL/glu.h>

#include "gorsk/target.h"

// gluBuild2DMipmaps: GLU scales a picture whose sides are not powers of two first.
void BuildMipmaps(int32_t width, int32_t height, const unsigned char* texels)
{
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}
