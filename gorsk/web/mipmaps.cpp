// Mipmaps in a browser: the toolkit's own, for a GLU without gluBuild2DMipmaps (emscripten's).
// WebGL 2 takes sides that are not powers of two, so nothing is scaled.
#include <GL/gl.h>

#include <vector>

#include "gorsk/mipmap_levels.h"
#include "gorsk/target.h"

// Level 0 as given, then each HalvedLevel of the one before, down to 1 x 1.
void BuildMipmaps(int32_t width, int32_t height, const unsigned char* texels)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    std::vector<unsigned char> level(texels, texels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                                          kMipmapTexelBytes);
    for (GLint number = 1; width > 1 || height > 1; ++number) {
        level = HalvedLevel(level.data(), width, height);
        width = HalvedSide(width);
        height = HalvedSide(height);
        glTexImage2D(GL_TEXTURE_2D, number, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    // OpenGL's initial unpack alignment.
    constexpr GLint kDefaultAlignment = 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, kDefaultAlignment);
}
