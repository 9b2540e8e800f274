// Pictures made in memory shown through OpenGL 1.1: a power-of-two texture, a sub-image upload
// per frame and one textured quad, which also transposes a frame of columns, scales, blends, and
// is what WebGL has. Where the platform presents pixels itself, ShowPicture (window_frame.cpp)
// goes that way instead: measured faster on every backend (docs/speed.md).
#include <GL/gl.h>

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "gorsk/gorsk.h"

namespace {

// Rows of a picture in memory are packed words: no padding to undo.
constexpr GLint kWordAlignment = 4;
// OpenGL's initial row length (0: rows as wide as the upload).
constexpr GLint kPackedRowLength = 0;
// Rows of red, green and blue bytes are packed too, whatever their length.
constexpr GLint kByteAlignment = 1;
// GL_CLAMP_TO_EDGE, an OpenGL 1.2 value that OpenGL 1.1 headers (Windows' among them) lack.
constexpr GLint kClampToEdge = 0x812F;
// Bytes of an RGB texel, and where each channel sits in a picture word 0xAABBGGRR.
constexpr std::size_t kRgbBytes = 3;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 16;

// The sides of every texture CreatePictureTexture made, by name: what DrawPicture scales by; and
// the RGB bytes CopyPictureToTexture uploads.
struct PictureTextures {
    std::map<int32_t, std::pair<int32_t, int32_t>> sides;
    std::vector<unsigned char> rgb;
} pictures;

// Sets the rows of the next upload rowLength words apart.
void UnpackRows(int32_t rowLength)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, kWordAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
}

} // namespace

// The smallest power of two not below side (1 for a side below 1).
int32_t PictureTextureSide(int32_t side)
{
    int32_t power = 1;
    while (power < side) {
        power *= 2;
    }
    return power;
}

// An empty texture of the powers of two, nearest and clamped, bound.
int32_t CreatePictureTexture(int32_t width, int32_t height)
{
    FlushPoints();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kClampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kClampToEdge);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PictureTextureSide(width), PictureTextureSide(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    pictures.sides[static_cast<int32_t>(name)] = {PictureTextureSide(width), PictureTextureSide(height)};
    return static_cast<int32_t>(name);
}

// glTexSubImage2D at the origin; the row length goes back to OpenGL's default afterwards.
void UploadPicture(int32_t texture, const uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength)
{
    FlushPoints();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    UnpackRows(rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kPackedRowLength);
}

// One quad; texel rows run from the rectangle's bottom edge upward (or its left edge rightward,
// transposed), so texel (i, j) lands on the pixel it was made for when the rectangle is the
// picture's own size.
void DrawPicture(int32_t texture, int32_t width, int32_t height, bool transposed, float x, float y, float w, float h,
                 float alpha)
{
    FlushPoints();
    // The texture's size as CreatePictureTexture made it (WebGL cannot be asked for it).
    const auto made = pictures.sides.find(texture);
    const int32_t textureWidth = made != pictures.sides.end() ? made->second.first : (transposed ? height : width);
    const int32_t textureHeight = made != pictures.sides.end() ? made->second.second : (transposed ? width : height);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // The picture's extent in texture coordinates: its columns along s, rows along t (swapped
    // when transposed).
    const float columns = static_cast<float>(transposed ? height : width);
    const float rows = static_cast<float>(transposed ? width : height);
    const float sEnd = columns / static_cast<float>(textureWidth);
    const float tEnd = rows / static_cast<float>(textureHeight);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBegin(GL_QUADS);
    if (transposed) {
        // s runs up the picture's rows (bottom to top), t across its columns.
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(x, y + h);
        glTexCoord2f(0.0f, tEnd);
        glVertex2f(x + w, y + h);
        glTexCoord2f(sEnd, tEnd);
        glVertex2f(x + w, y);
        glTexCoord2f(sEnd, 0.0f);
        glVertex2f(x, y);
    } else {
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(x, y + h);
        glTexCoord2f(sEnd, 0.0f);
        glVertex2f(x + w, y + h);
        glTexCoord2f(sEnd, tEnd);
        glVertex2f(x + w, y);
        glTexCoord2f(0.0f, tEnd);
        glVertex2f(x, y);
    }
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// glTexImage2D with an RGB internal format, as glCopyTexImage2D makes it from the frame buffer,
// from the pixels' red, green and blue bytes: the one upload for that format both OpenGL 1.1 and
// WebGL 2 take (WebGL refuses RGBA pixels for it). Alignment and row length go back to OpenGL's
// defaults afterwards.
void CopyPictureToTexture(int32_t texture, const uint32_t* pixels, int32_t size, int32_t rowLength)
{
    SettlePoints();
    const auto side = static_cast<std::size_t>(size > 0 ? size : 0);
    pictures.rgb.resize(side * side * kRgbBytes);
    unsigned char* out = pictures.rgb.data();
    for (std::size_t row = 0; row < side; ++row) {
        const uint32_t* in = pixels + row * static_cast<std::size_t>(rowLength);
        for (std::size_t column = 0; column < side; ++column) {
            *out++ = static_cast<unsigned char>(in[column]);
            *out++ = static_cast<unsigned char>(in[column] >> kGreenShift);
            *out++ = static_cast<unsigned char>(in[column] >> kBlueShift);
        }
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, kByteAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kPackedRowLength);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, pictures.rgb.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, kWordAlignment);
    glViewport(0, 0, Screen().width, Screen().height);
    NoticeTexturePicture(texture, pixels, size, rowLength);
}
