// Sprites drawn by the processor: the corners as OpenGL's fixed-function pipeline places them,
// snapped as a rasteriser snaps them, and the covered pixels filled row by row, the texture's two
// rows blended once per window row and the two texels of each column blended per pixel, in 8-bit
// fixed point as OpenGL's filtering of 8-bit textures works.
#include "gorsk/sprite_frame.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A rasteriser places corners on a grid of 1/256 pixel.
constexpr float kSubpixels = 256.0f;
// Filtering weights and colour products are 8-bit fixed point.
constexpr uint32_t kWeightOne = 256;
constexpr uint32_t kHalfWeight = 128;
constexpr uint32_t kWeightMask = 0xFFu;
constexpr int kWeightBits = 8;
// A corner within this of another's coordinate shares its row or column.
constexpr float kSameEdge = 1.0f / 1024.0f;
// A texture coordinate whose change along a window axis is below this does not follow that axis.
constexpr float kFlat = 1e-9f;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Where one texel coordinate of a window column or row samples, in a line of its texels with one
// more at each end (FillLine: entry k holds texel k - 1, wrapped or clamped): the entry of the first
// of two neighbouring texels, the second being the next entry, and the second one's weight, 0..255
// (0 for nearest filtering).
struct Sample {
    int entry = 0;
    uint32_t weight = 0;
};

// A coordinate snapped to the rasteriser's grid.
float Snapped(float value)
{
    return std::nearbyint(value * kSubpixels) / kSubpixels;
}

// A texel index wrapped around or clamped into 0..size-1.
int Wrapped(int index, int size, bool repeat)
{
    if (repeat) {
        const int folded = index % size;
        return folded < 0 ? folded + size : folded;
    }
    return std::clamp(index, 0, size - 1);
}

// Where texture coordinate coordinate samples along a side of size texels. For linear filtering
// the texel centres lie half a texel in: the fixed-point position less a half gives the first texel
// and the weight; a first texel from -1 to size - 1 is its own entry less one (the line's end
// entries wrap or clamp it and its neighbour), one further out is wrapped, or clamped to -1 or
// size - 1, whose two entries are the same edge texel.
Sample SampleAt(float coordinate, int size, bool linear, bool repeat)
{
    Sample sample;
    const float texels = coordinate * static_cast<float>(size);
    const auto position = static_cast<int64_t>(std::floor(texels * kSubpixels + 0.5f));
    if (!linear) {
        sample.entry = Wrapped(static_cast<int>(position >> kWeightBits), size, repeat) + 1;
        return sample;
    }
    const int64_t fixed = position - static_cast<int64_t>(kHalfWeight);
    int first = static_cast<int>(fixed >> kWeightBits);
    if (first < -1 || first > size - 1) {
        first = repeat ? Wrapped(first, size, true) : std::clamp(first, -1, size - 1);
    }
    sample.entry = first + 1;
    sample.weight = static_cast<uint32_t>(fixed) & kWeightMask;
    return sample;
}

// One entry of a line of texels: its four channels as 16-bit lanes of a word, red in the lowest.
using LineTexel = uint64_t;
// The lanes' channel bits, and a half in each lane's fixed point.
constexpr uint64_t kLaneChannels = 0x00FF00FF00FF00FFull;
constexpr uint64_t kLaneHalves = 0x0080008000800080ull;
constexpr int kLaneBits = 16;

// A pixel word's channels spread into the lanes of a line entry.
LineTexel Spread(uint32_t pixel)
{
    uint64_t lanes = pixel;
    lanes = (lanes | (lanes << kLaneBits)) & 0x0000FFFF0000FFFFull;
    return (lanes | (lanes << kWeightBits)) & kLaneChannels;
}

// Two entries blended lane by lane, the second by weight/256, in 8-bit fixed point.
LineTexel LerpLanes(LineTexel first, LineTexel second, uint32_t weight)
{
    return ((first * (kWeightOne - weight) + second * weight + kLaneHalves) >> kWeightBits) & kLaneChannels;
}

#ifndef __wasm_simd128__
// Each lane's bit above a channel's: set where a sum passed 255.
constexpr uint64_t kLaneCarries = 0x0100010001000100ull;

// Lanes of at most 255 gathered back into a pixel word.
uint32_t Gathered(LineTexel lanes)
{
    lanes = (lanes | (lanes >> kWeightBits)) & 0x0000FFFF0000FFFFull;
    return static_cast<uint32_t>(lanes | (lanes >> kLaneBits));
}

// Two entries added lane by lane, each lane at most 255.
LineTexel AddLanesSaturated(LineTexel first, LineTexel second)
{
    uint64_t sum = first + second;
    const uint64_t over = sum & kLaneCarries;
    sum |= over - (over >> kWeightBits);
    return sum & kLaneChannels;
}
#endif

// Each lane times factor/255, rounded as an 8-bit colour product is.
LineTexel ScaleLanes(LineTexel lanes, uint32_t factor)
{
    const uint64_t product = lanes * factor + kLaneHalves;
    return ((product + ((product >> kWeightBits) & kLaneChannels)) >> kWeightBits) & kLaneChannels;
}

// The texel at (column, row) of the texture.
uint32_t TexelAt(const SpriteTexture& texture, int column, int row)
{
    return texture.texels[static_cast<std::size_t>(row) * static_cast<std::size_t>(texture.width) +
                          static_cast<std::size_t>(column)];
}

// One line entry: two texels blended channel by channel, the second by weight/256, then (factor
// non-zero: an added sprite's alpha) scaled by factor/255.
LineTexel EntryOf(uint32_t first, uint32_t second, uint32_t weight, uint32_t factor)
{
    const LineTexel entry = LerpLanes(Spread(first), Spread(second), weight);
    return factor != 0 ? ScaleLanes(entry, factor) : entry;
}

// The line a window row reads: entry k is texel k - 1 along the line (wrapped or clamped at the two
// end entries), blended from the two texel rows (columns, when the line runs along a texture
// column) firstCross and secondCross by weight, and scaled by factor/255 unless factor is 0.
void FillLine(const SpriteTexture& texture, bool alongRows, int firstCross, int secondCross, uint32_t weight,
              uint32_t factor, bool repeatAlong, std::vector<LineTexel>& line)
{
    const int length = static_cast<int>(line.size()) - 2;
    const auto texel = [&](int along, int cross) {
        return alongRows ? TexelAt(texture, along, cross) : TexelAt(texture, cross, along);
    };
    const auto entry = [&](int k) {
        const int along = Wrapped(k - 1, length, repeatAlong);
        line[static_cast<std::size_t>(k)] =
            EntryOf(texel(along, firstCross), texel(along, secondCross), weight, factor);
    };
    entry(0);
    entry(length + 1);
    int k = 1;
#ifdef __wasm_simd128__
    if (alongRows) {
        // Two texels at a time, each channel a 16-bit lane.
        const auto rowStart = [&](int row) {
            return texture.texels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(texture.width);
        };
        const uint32_t* first = rowStart(firstCross);
        const uint32_t* second = rowStart(secondCross);
        const v128_t keep = wasm_i16x8_splat(static_cast<int16_t>(kWeightOne - weight));
        const v128_t take = wasm_i16x8_splat(static_cast<int16_t>(weight));
        const v128_t half = wasm_i16x8_splat(static_cast<int16_t>(kHalfWeight));
        const v128_t scale = wasm_i16x8_splat(static_cast<int16_t>(factor));
        for (; k + 1 <= length; k += 2) {
            const v128_t a = wasm_u16x8_load8x8(first + k - 1);
            const v128_t b = wasm_u16x8_load8x8(second + k - 1);
            v128_t value = wasm_u16x8_shr(
                wasm_i16x8_add(wasm_i16x8_add(wasm_i16x8_mul(a, keep), wasm_i16x8_mul(b, take)), half), kWeightBits);
            if (factor != 0) {
                const v128_t product = wasm_i16x8_add(wasm_i16x8_mul(value, scale), half);
                value = wasm_u16x8_shr(wasm_i16x8_add(product, wasm_u16x8_shr(product, kWeightBits)), kWeightBits);
            }
            wasm_v128_store(line.data() + k, value);
        }
    }
#endif
    for (; k <= length; ++k) {
        entry(k);
    }
}

// Each column's pixel from two neighbouring entries of the line (columns[i] for out[i]): written,
// or added to the pixel there, each channel at most 255.
void BlendColumns(const std::vector<LineTexel>& line, const std::vector<Sample>& columns, uint32_t* out, bool additive)
{
    const std::size_t count = columns.size();
#ifdef __wasm_simd128__
    const v128_t half = wasm_i16x8_splat(static_cast<int16_t>(kHalfWeight));
    for (std::size_t i = 0; i < count; ++i) {
        const Sample& sample = columns[i];
        const auto keep = static_cast<int16_t>(kWeightOne - sample.weight);
        const auto take = static_cast<int16_t>(sample.weight);
        const v128_t pair = wasm_v128_load(line.data() + sample.entry);
        const v128_t weighted = wasm_i16x8_mul(pair, wasm_i16x8_make(keep, keep, keep, keep, take, take, take, take));
        // The second texel's weighted lanes added to the first's.
        const v128_t sum = wasm_i16x8_add(weighted, wasm_i64x2_shuffle(weighted, weighted, 1, 1));
        v128_t value = wasm_u16x8_shr(wasm_i16x8_add(sum, half), kWeightBits);
        if (additive) {
            value = wasm_i16x8_add(value, wasm_u16x8_extend_low_u8x16(wasm_v128_load32_zero(out + i)));
        }
        wasm_v128_store32_lane(out + i, wasm_u8x16_narrow_i16x8(value, value), 0);
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        const Sample& sample = columns[i];
        const auto entry = static_cast<std::size_t>(sample.entry);
        const LineTexel value = LerpLanes(line[entry], line[entry + 1], sample.weight);
        out[i] = Gathered(additive ? AddLanesSaturated(value, Spread(out[i])) : value);
    }
#endif
}

// The first and one-past-last pixel whose centre lies in low <= centre < high, within 0..size.
void CoveredSpan(float low, float high, int size, int* first, int* end)
{
    *first = std::clamp(static_cast<int>(std::ceil(low - 0.5f)), 0, size);
    *end = std::clamp(static_cast<int>(std::ceil(high - 0.5f)), 0, size);
}

} // namespace

// glTranslatef(x, y), glRotatef(angle) about z, the 2D projection and the viewport, in 32-bit
// floats as OpenGL works them (the turn's sine and cosine worked in double, as Mesa does).
void SpriteCorners(int32_t projectionWidth, int32_t projectionHeight, int32_t windowWidth, int32_t windowHeight,
                   float x, float y, float angle, float width, float height, SpriteCorner (&corners)[4])
{
    const auto sine = static_cast<float>(std::sin(static_cast<double>(angle) * kDegreesToRadians));
    const auto cosine = static_cast<float>(std::cos(static_cast<double>(angle) * kDegreesToRadians));
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    const float local[4][4] = {
        {-halfWidth, -halfHeight, 0.0f, 0.0f},
        {halfWidth, -halfHeight, 0.0f, 1.0f},
        {halfWidth, halfHeight, 1.0f, 1.0f},
        {-halfWidth, halfHeight, 1.0f, 0.0f},
    };
    const float scaleX = static_cast<float>(windowWidth) / static_cast<float>(projectionWidth);
    const float scaleY = static_cast<float>(windowHeight) / static_cast<float>(projectionHeight);
    for (int i = 0; i < 4; ++i) {
        const float turnedX = cosine * local[i][0] - sine * local[i][1] + x;
        const float turnedY = sine * local[i][0] + cosine * local[i][1] + y;
        corners[i].x = turnedX * scaleX;
        corners[i].y = static_cast<float>(windowHeight) - turnedY * scaleY;
        corners[i].s = local[i][2];
        corners[i].t = local[i][3];
    }
}

// The covered rows, each: the row's texel coordinate sampled once, then every covered column.
bool DrawSpriteIntoFrame(PixelFrame& frame, const SpriteTexture& texture, const SpriteCorner (&corners)[4], float alpha,
                         bool additive)
{
    if (texture.width <= 0 || texture.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        return false;
    }
    SpriteCorner snapped[4];
    for (int i = 0; i < 4; ++i) {
        snapped[i] = corners[i];
        snapped[i].x = Snapped(corners[i].x);
        snapped[i].y = Snapped(corners[i].y);
    }
    const auto [lowX, highX] = std::minmax({snapped[0].x, snapped[1].x, snapped[2].x, snapped[3].x});
    const auto [lowY, highY] = std::minmax({snapped[0].y, snapped[1].y, snapped[2].y, snapped[3].y});
    // Every corner on the box's edges: its sides run along the rows and columns.
    int at[2][2] = {{-1, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        const bool left = std::fabs(snapped[i].x - lowX) < kSameEdge;
        const bool right = std::fabs(snapped[i].x - highX) < kSameEdge;
        const bool bottom = std::fabs(snapped[i].y - lowY) < kSameEdge;
        const bool top = std::fabs(snapped[i].y - highY) < kSameEdge;
        if (left == right || bottom == top) {
            return false;
        }
        at[right ? 1 : 0][top ? 1 : 0] = i;
    }
    if (at[0][0] < 0 || at[0][1] < 0 || at[1][0] < 0 || at[1][1] < 0) {
        return false;
    }
    // Each texture coordinate along one window axis: s along x and t along y, or the other way.
    const SpriteCorner& origin = snapped[at[0][0]];
    const SpriteCorner& acrossX = snapped[at[1][0]];
    const SpriteCorner& acrossY = snapped[at[0][1]];
    const float spanX = acrossX.x - origin.x;
    const float spanY = acrossY.y - origin.y;
    if (spanX <= 0.0f || spanY <= 0.0f) {
        return false;
    }
    const float sAlongX = (acrossX.s - origin.s) / spanX;
    const float sAlongY = (acrossY.s - origin.s) / spanY;
    const float tAlongX = (acrossX.t - origin.t) / spanX;
    const float tAlongY = (acrossY.t - origin.t) / spanY;
    const bool sFollowsX = std::fabs(sAlongY) < kFlat && std::fabs(tAlongX) < kFlat;
    const bool sFollowsY = std::fabs(sAlongX) < kFlat && std::fabs(tAlongY) < kFlat;
    if (sFollowsX == sFollowsY) {
        return false;
    }
    int firstColumn = 0;
    int endColumn = 0;
    int firstRow = 0;
    int endRow = 0;
    CoveredSpan(lowX, highX, frame.width, &firstColumn, &endColumn);
    CoveredSpan(lowY, highY, frame.height, &firstRow, &endRow);
    if (firstColumn >= endColumn || firstRow >= endRow) {
        return true;
    }
    // The texel coordinate each column and each row samples: s and t at pixel centres.
    std::vector<Sample> columns(static_cast<std::size_t>(endColumn - firstColumn));
    std::vector<Sample> rows(static_cast<std::size_t>(endRow - firstRow));
    for (int column = firstColumn; column < endColumn; ++column) {
        const float along = static_cast<float>(column) + 0.5f - origin.x;
        columns[static_cast<std::size_t>(column - firstColumn)] =
            sFollowsX ? SampleAt(origin.s + along * sAlongX, texture.width, texture.linear, texture.repeatS)
                      : SampleAt(origin.t + along * tAlongX, texture.height, texture.linear, texture.repeatT);
    }
    for (int row = firstRow; row < endRow; ++row) {
        const float along = static_cast<float>(row) + 0.5f - origin.y;
        rows[static_cast<std::size_t>(row - firstRow)] =
            sFollowsX ? SampleAt(origin.t + along * tAlongY, texture.height, texture.linear, texture.repeatT)
                      : SampleAt(origin.s + along * sAlongY, texture.width, texture.linear, texture.repeatS);
    }
    // Each row: its line of texels along the axis the columns follow, the two texel rows (or
    // columns) the row samples blended (and scaled by alpha for an added sprite), then each column
    // blended from two neighbouring entries of the line.
    const bool alongRows = sFollowsX;
    const int lineLength = alongRows ? texture.width : texture.height;
    const int crossLength = alongRows ? texture.height : texture.width;
    const bool repeatAlong = alongRows ? texture.repeatS : texture.repeatT;
    const bool repeatAcross = alongRows ? texture.repeatT : texture.repeatS;
    const uint32_t factor = PixelWord(0.0f, 0.0f, 0.0f, alpha) >> 24;
    if (additive && factor == 0) {
        return true;
    }
    std::vector<LineTexel> line(static_cast<std::size_t>(lineLength) + 2);
    for (int row = firstRow; row < endRow; ++row) {
        const Sample& across = rows[static_cast<std::size_t>(row - firstRow)];
        const int firstCross = Wrapped(across.entry - 1, crossLength, repeatAcross);
        const int secondCross = Wrapped(across.entry, crossLength, repeatAcross);
        FillLine(texture, alongRows, firstCross, secondCross, across.weight, additive ? factor : 0, repeatAlong, line);
        uint32_t* out = frame.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.width);
        BlendColumns(line, columns, out + firstColumn, additive);
    }
    return true;
}
