// The clear colour on a desktop: handed to OpenGL as it is given.
#include <GL/gl.h>

#include "gorsk/target.h"

// The colour ClearScreen fills with.
void ClearColor(float red, float green, float blue, float alpha)
{
    glClearColor(red, green, blue, alpha);
}
