// Overlay text through stb_easy_font (Debian's libstb-dev), whose glyphs are strokes made of quads:
// the quads go to OpenGL 1.1 as one vertex array, scaled and moved by the modelview matrix.
#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "gorsk/gorsk.h"
#include "gorsk/point_frame.h"
#include "gorsk/window_frame.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// stb_easy_font's vertex: x, y, z as floats, then four colour bytes.
constexpr GLsizei kVertexBytes = 16;
constexpr GLint kPositionComponents = 2;
// Vertices per quad.
constexpr int kQuadVertices = 4;
// Room for the quads of one call: about 270 per character at worst.
constexpr std::size_t kBytesPerCharacter = 270 * kVertexBytes;

// A vertex's x and y in stb's buffer.
struct Corner {
    float x;
    float y;
};

// The vertex's position, read from its bytes.
Corner CornerAt(const unsigned char* vertex)
{
    Corner corner{};
    std::memcpy(&corner.x, vertex, sizeof(float));
    std::memcpy(&corner.y, vertex + sizeof(float), sizeof(float));
    return corner;
}

// The font's first and last characters: it has glyphs for printable ASCII alone.
constexpr char kFirstGlyph = ' ';
constexpr char kLastGlyph = '~';
constexpr char kNoGlyph = '?';

// The text as the font can draw it: line breaks kept, every other byte it has no glyph for (a
// control character, a byte of a UTF-8 sequence) shown as '?', so no byte reads outside its tables.
std::string DrawableText(const char* text)
{
    std::string copy = text;
    for (char& c : copy) {
        if (c != '\n' && (c < kFirstGlyph || c > kLastGlyph)) {
            c = kNoGlyph;
        }
    }
    return copy;
}

} // namespace

// stb's own measures.
void MeasureText(const char* text, float* width, float* height)
{
    std::string copy = DrawableText(text);
    *width = static_cast<float>(stb_easy_font_width(copy.data()));
    *height = static_cast<float>(stb_easy_font_height(copy.data()));
}

// The quads into a buffer, then one glDrawArrays under a scaled and moved modelview; into the
// window's frame in memory, each quad (stb's are upright rectangles) filled there.
void DrawOverlayText(const char* text, float x, float y, float scale, float red, float green, float blue, float alpha)
{
    FlushPoints();
    std::string copy = DrawableText(text);
    std::vector<unsigned char> vertices((copy.size() + 1) * kBytesPerCharacter);
    const int quads = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, vertices.data(),
                                          static_cast<int>(vertices.size()));
    if (PictureInMemory()) {
        const uint32_t word = PixelWord(red, green, blue, alpha);
        for (int quad = 0; quad < quads; ++quad) {
            const unsigned char* first =
                vertices.data() + static_cast<std::size_t>(quad) * kQuadVertices * kVertexBytes;
            const Corner from = CornerAt(first);
            const Corner to = CornerAt(first + 2 * kVertexBytes);
            FillWindowFrame(x + from.x * scale, y + from.y * scale, x + to.x * scale, y + to.y * scale, word);
        }
        return;
    }
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(scale, scale, 1.0f);
    glColor4f(red, green, blue, alpha);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(kPositionComponents, GL_FLOAT, kVertexBytes, vertices.data());
    glDrawArrays(GL_QUADS, 0, quads * kQuadVertices);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
}

// One quad, blended by its alpha (in the window's frame in memory, blended there).
void DrawPanel(float x, float y, float width, float height, float red, float green, float blue, float alpha)
{
    FlushPoints();
    if (PictureInMemory()) {
        BlendWindowFrame(x, y, x + width, y + height, red, green, blue, alpha);
        return;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glColor4f(red, green, blue, alpha);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + width, y);
    glVertex2f(x + width, y + height);
    glVertex2f(x, y + height);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
}
