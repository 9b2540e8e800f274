// Captures and sprites in a browser: software WebGL fills paintscape's six full-window layers more
// slowly than the processor does, so while the window's picture is held in memory (points.cpp) a
// capture of it is kept in memory beside its texture, and sprites of kept textures are drawn into
// the held picture by the processor (gorsk/sprite_frame.h). A kept texture reaches WebGL only when
// WebGL has to draw it.
#include <GL/gl.h>

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "gorsk/gorsk.h"
#include "gorsk/sprite_frame.h"
#include "gorsk/target.h"
#include "gorsk/web/held_picture.h"

namespace {

// OpenGL 1.2's clamp to the edge texels, which OpenGL 1.1's header lacks.
constexpr GLint kClampToEdge = 0x812F;
// Bytes per texel of an RGB upload, and the alignment it is made with.
constexpr int kRgbBytes = 3;
constexpr GLint kByteAlignment = 1;
constexpr GLint kWordAlignment = 4;
// A channel's place in a pixel word.
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 16;
// An RGB texture's texels are opaque.
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

// A texture whose level 0 is kept in memory.
struct KeptTexture {
    SpriteTexture picture;
    bool uploaded = false; // WebGL's texture holds the same level 0
};

std::map<int32_t, KeptTexture> kept;

// The bound texture's filter and wraps, read from WebGL; false for what sprites in memory do not
// draw (mipmaps, a filter that differs between magnifying and minifying, other wraps).
bool ReadSampling(SpriteTexture& picture)
{
    GLint minifying = 0;
    GLint magnifying = 0;
    GLint wrapS = 0;
    GLint wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minifying);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnifying);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    const auto wrapKnown = [](GLint wrap) { return wrap == GL_REPEAT || wrap == kClampToEdge; };
    if (minifying != magnifying || (magnifying != GL_LINEAR && magnifying != GL_NEAREST) || !wrapKnown(wrapS) ||
        !wrapKnown(wrapT)) {
        return false;
    }
    picture.linear = magnifying == GL_LINEAR;
    picture.repeatS = wrapS == GL_REPEAT;
    picture.repeatT = wrapT == GL_REPEAT;
    return true;
}

// Keeps size x size opaque pixels (rowLength words apart, rows from the bottom) as the bound
// texture's level 0; false, nothing kept, for a texture sampled in a way sprites in memory do not.
bool KeepTexture(int32_t texture, const uint32_t* pixels, int32_t size, int32_t rowLength, bool uploaded)
{
    KeptTexture copy;
    if (size <= 0 || !ReadSampling(copy.picture)) {
        kept.erase(texture);
        return false;
    }
    const auto side = static_cast<std::size_t>(size);
    copy.picture.width = size;
    copy.picture.height = size;
    copy.picture.texels.resize(side * side);
    for (std::size_t row = 0; row < side; ++row) {
        const uint32_t* in = pixels + row * static_cast<std::size_t>(rowLength);
        uint32_t* out = copy.picture.texels.data() + row * side;
        for (std::size_t column = 0; column < side; ++column) {
            out[column] = in[column] | kOpaqueAlpha;
        }
    }
    copy.uploaded = uploaded;
    kept[texture] = std::move(copy);
    return true;
}

// WebGL's texture given the kept level 0, RGB, as CopyPictureToTexture gives it.
void UploadKept(int32_t texture, KeptTexture& copy)
{
    const SpriteTexture& picture = copy.picture;
    std::vector<unsigned char> rgb(picture.texels.size() * kRgbBytes);
    unsigned char* out = rgb.data();
    for (const uint32_t texel : picture.texels) {
        *out++ = static_cast<unsigned char>(texel);
        *out++ = static_cast<unsigned char>(texel >> kGreenShift);
        *out++ = static_cast<unsigned char>(texel >> kBlueShift);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, kByteAlignment);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, picture.width, picture.height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, kWordAlignment);
    copy.uploaded = true;
}

} // namespace

// The texture's level 0 is OpenGL's again.
void ForgetKeptTexture(int32_t texture)
{
    kept.erase(texture);
}

// From the held picture, for an RGB copy that fits in it: kept, and given to WebGL only when WebGL
// draws it. Otherwise OpenGL copies its frame buffer, and nothing is kept.
bool CopyHeldPictureToTexture(int32_t texture, int32_t size, int32_t mode)
{
    PixelFrame* picture = HeldPicture();
    if (picture == nullptr || mode != kCopyRgb || size <= 0 || size > picture->width || size > picture->height) {
        ForgetKeptTexture(texture);
        return false;
    }
    SettlePoints();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    return KeepTexture(texture, picture->pixels.data(), size, picture->width, false);
}

// Kept beside the texture WebGL already has.
void NoticeTexturePicture(int32_t texture, const uint32_t* pixels, int32_t size, int32_t rowLength)
{
    KeepTexture(texture, pixels, size, rowLength, true);
}

// Into the held picture when the texture is kept and the sprite runs along the rows and columns;
// otherwise WebGL draws it, given the kept level 0 first where it lacks it.
bool DrawSpriteIntoHeldPicture(int32_t texture, float x, float y, float angle, float width, float height, float alpha)
{
    const auto found = kept.find(texture);
    if (found == kept.end()) {
        return false;
    }
    PixelFrame* picture = HeldPicture();
    if (picture != nullptr) {
        int32_t projectionWidth = 0;
        int32_t projectionHeight = 0;
        CurrentProjection(&projectionWidth, &projectionHeight);
        SpriteCorner corners[4];
        SpriteCorners(projectionWidth, projectionHeight, Screen().width, Screen().height, x, y, angle, width, height,
                      corners);
        if (DrawSpriteIntoFrame(*picture, found->second.picture, corners, alpha, SpritesAdditive())) {
            MarkHeldPictureDrawn();
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            return true;
        }
    }
    if (!found->second.uploaded) {
        FlushPoints();
        UploadKept(texture, found->second);
    }
    return false;
}
