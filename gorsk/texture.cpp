// Textures from the image store: the work image in slot 1000 becomes a colour-keyed RGBA
// texture, laid out in one of four scan orders, with nearest, linear or mipmapped filtering (the
// mipmaps are each target's own: gorsk/target.h).
#include <GL/gl.h>

#include <cstddef>
#include <new>
#include <vector>

#include "gorsk/gorsk.h"

namespace {

// Bytes per texel: red, green, blue, alpha.
constexpr std::size_t kTexelBytes = 4;
// Alpha of a pixel equal to the mask colour, and of every other pixel.
constexpr unsigned char kKeyedAlpha = 0;
constexpr unsigned char kOpaqueAlpha = 255;
// GL_CLAMP_TO_EDGE, an OpenGL 1.2 value that OpenGL 1.1 headers (Windows' among them) lack.
constexpr GLint kClampToEdge = 0x812F;

// Visits the pixels of the open access column by column in scanOrder and appends each as four
// bytes (the k-th visited pixel fills bytes 4k..4k+3); other orders visit nothing.
void FillTexels(std::vector<unsigned char>& texels, int width, int height, int32_t scanOrder, uint32_t maskColor)
{
    bool columnsDown = false;
    bool rowsUp = false;
    switch (scanOrder) {
    case kScanColumnsUpRowsDown: break;
    case kScanColumnsDownRowsDown: columnsDown = true; break;
    case kScanColumnsUpRowsUp: rowsUp = true; break;
    case kScanColumnsDownRowsUp: columnsDown = rowsUp = true; break;
    default: return;
    }
    std::size_t position = 0;
    for (int i = 0; i < width; ++i) {
        const int x = columnsDown ? width - 1 - i : i;
        for (int j = 0; j < height; ++j) {
            const int y = rowsUp ? height - 1 - j : j;
            const PixelColor c = ReadPixel(x, y);
            texels[position + 0] = static_cast<unsigned char>(c & 0xFFu);
            texels[position + 1] = static_cast<unsigned char>((c >> 8) & 0xFFu);
            texels[position + 2] = static_cast<unsigned char>((c >> 16) & 0xFFu);
            texels[position + 3] = c == maskColor ? kKeyedAlpha : kOpaqueAlpha;
            position += kTexelBytes;
        }
    }
}

// Generates and binds a texture name, clamping both wraps when asked.
GLuint NewTexture(int32_t clampToEdge)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (clampToEdge != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kClampToEdge);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kClampToEdge);
    }
    return name;
}

} // namespace

// Slot 1000 as a colour-keyed RGBA texture; 0 for filter modes outside 0..2 or when the pixel
// buffer cannot be had. An empty slot still gives a name, with no usable image.
int32_t TextureFromImage(uint32_t maskColor, int32_t scanOrder, int32_t filterMode, int32_t clampToEdge)
{
    FlushPoints();
    int width = 0;
    int height = 0;
    PictureSize(kWorkImageSlot, &width, &height);
    std::vector<unsigned char> texels;
    try {
        texels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kTexelBytes, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    BeginPixelAccess(kWorkImageSlot);
    FillTexels(texels, width, height, scanOrder, maskColor);
    EndPixelAccess();

    GLuint name = 0;
    if (filterMode == kFilterNearest || filterMode == kFilterLinear) {
        name = NewTexture(clampToEdge);
        const GLint filter = filterMode == kFilterNearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    } else if (filterMode == kFilterMipmapped) {
        name = NewTexture(clampToEdge);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        BuildMipmaps(width, height, texels.data());
    }
    return static_cast<int32_t>(name);
}
