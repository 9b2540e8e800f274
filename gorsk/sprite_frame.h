// A sprite drawn by the processor into a frame in memory, as OpenGL draws the toolkit's DrawSprite
// of a texture whose level 0 is held in memory too: the quad's corners as OpenGL places them, the
// pixels whose centres it covers, level 0 sampled nearest or linear with repeat or clamped wraps,
// and the colour written or added (source times alpha). Only a quad whose edges run along the
// window's rows and columns (a turn by a multiple of 90 degrees) is drawn here, which makes each
// texture coordinate follow one window axis: a browser paints paintscape's six watercolour layers
// so (gorsk/web/), within a unit per channel and layer of what Mesa draws (Mesa steps texture
// coordinates in fixed point, so where a pixel centre lies within thousandths of a texel of a
// texel edge, a filter weight, or a nearest texel, may differ by one).
#pragma once

#include <cstdint>
#include <vector>

#include "gorsk/point_frame.h"

// Level 0 of an opaque texture (an RGB one: every texel's alpha is 1), as it was defined: width x
// height texels, rows from the bottom, each a word 0xAABBGGRR; its filter and its wraps.
struct SpriteTexture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
    bool linear = true;     // linear filtering (else nearest)
    bool repeatS = true;    // s wraps around (else clamped to the edge texels)
    bool repeatT = true;
};

// One corner of a quad: its window position in pixels (x from the left, y up from the bottom, as
// OpenGL counts window coordinates) and its texture coordinates.
struct SpriteCorner {
    float x = 0.0f;
    float y = 0.0f;
    float s = 0.0f;
    float t = 0.0f;
};

// The four corners DrawSprite gives OpenGL for a sprite centred on (x, y) of a projectionWidth x
// projectionHeight 2D projection (origin top-left, y down), turned by angle degrees, width x height
// in projection units, over a full-window viewport of windowWidth x windowHeight pixels: its
// corners (-w/2, -h/2), (w/2, -h/2), (w/2, h/2), (-w/2, h/2) with texture coordinates (0, 0),
// (0, 1), (1, 1), (1, 0), turned and moved as glRotatef and glTranslatef move them.
void SpriteCorners(int32_t projectionWidth, int32_t projectionHeight, int32_t windowWidth, int32_t windowHeight,
                   float x, float y, float angle, float width, float height, SpriteCorner (&corners)[4]);

// Draws the quad of the four corners (in order around it) into the frame: each pixel whose centre
// it covers gets the texture's colour there, or, additive, that colour times alpha added to the
// pixel's (each channel at most 255). False, and nothing drawn, when the quad's edges do not run
// along the rows and columns or a texture coordinate does not follow one window axis.
bool DrawSpriteIntoFrame(PixelFrame& frame, const SpriteTexture& texture, const SpriteCorner (&corners)[4], float alpha,
                         bool additive);
