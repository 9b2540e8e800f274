// Build step: makes the programs' desktop icons. At the larger sizes an icon is the program's own
// still (a PNG from the capture tool): its middle square, scaled down by averaging every source
// pixel it covers. At the small sizes, where a scaled still is only a green blur for either
// program, each program has a simple drawn design of its own: voxelscape a stepped mountain of
// square blocks under its lavender sky, paintscape soft washes of blue over white paper with an
// orange sun, their edges shifted and faint like its painted layers, flyscape a white glider seen
// from behind, flying over purple ridges into a golden evening sky.
// Usage: make_icon STILL.png SIDE ICON.png | make_icon --drawn=voxelscape|paintscape|flyscape SIDE ICON.png
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/picture_file.h"
#include "gorsk/command_line.h"

namespace {

constexpr int kChannels = 3; // RGB, no alpha
// Exit codes: written, a picture could not be read or written (a wrong command line: kUsageExitCode).
constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
// Icon sides accepted: from a toolbar icon to the largest common theme size.
constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 512;
// The largest still read: far above the programs' windows.
constexpr int kLargestStillSide = 8192;
// Bits of one channel in a pixel word (0x00BBGGRR).
constexpr int kBitsPerChannel = 8;

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top-down, kChannels bytes a pixel
};

// A colour with channels 0 to 255, kept as floats while layers are blended.
struct Colour {
    float r;
    float g;
    float b;
};

// voxelscape's design: a grid of kVoxelCells x kVoxelCells square blocks; each column of blocks
// stands kVoxelColumnHeights[column] blocks high from the bottom, a mountain peaking left of centre.
constexpr int kVoxelCells = 8;
constexpr int kVoxelColumnHeights[kVoxelCells] = {3, 4, 5, 7, 6, 4, 5, 3};
// Block levels counted from the bottom: below kVoxelRockLevel grass, below kVoxelSnowLevel rock,
// snow above.
constexpr int kVoxelRockLevel = 4;
constexpr int kVoxelSnowLevel = 6;
constexpr Colour kVoxelSky = {178.0f, 178.0f, 204.0f}; // the program's own clear colour
constexpr Colour kVoxelGrassLow = {62.0f, 112.0f, 48.0f};
constexpr Colour kVoxelGrassHigh = {104.0f, 168.0f, 72.0f};
constexpr Colour kVoxelRock = {136.0f, 112.0f, 88.0f};
constexpr Colour kVoxelSnow = {246.0f, 246.0f, 250.0f};
// The top block of each column is lit by this share towards white; every other block on a
// checkerboard is darkened by kVoxelCheckerShade, so single blocks show even at 2 pixels a block.
constexpr float kVoxelTopLight = 0.25f;
constexpr float kVoxelCheckerShade = 0.85f;
// From this many pixels a block, each block has a darker edge on its right and bottom.
constexpr int kVoxelEdgeFromCell = 4;
constexpr float kVoxelEdgeShade = 0.7f;

// paintscape's design, in units of the icon's side (0 left or top, 1 right or bottom): a back
// hill (a bell curve) and a front wave (a sine) of wash, and the sun, over white paper. Each wash
// is painted first faintly, shifted up and left, then in full: the program's shifted layers.
constexpr Colour kPaper = {255.0f, 255.0f, 255.0f};
constexpr Colour kSunColour = {250.0f, 158.0f, 64.0f};
constexpr Colour kBackWash = {104.0f, 132.0f, 226.0f};
constexpr Colour kFrontWash = {52.0f, 178.0f, 236.0f};
constexpr float kSunX = 0.74f;
constexpr float kSunY = 0.26f;
constexpr float kSunRadius = 0.15f;
constexpr float kBackHillFoot = 0.56f;   // the back hill's top edge far from its peak
constexpr float kBackHillRise = 0.30f;   // how much higher its peak stands
constexpr float kBackHillPeakX = 0.34f;
constexpr float kBackHillWidth = 0.24f;  // the bell curve's width (where the rise is 1/e)
constexpr float kFrontWaveLevel = 0.72f; // the front wave's mean top edge
constexpr float kFrontWaveSwell = 0.06f; // its rise and fall around that level
constexpr float kFrontWaves = 1.2f;      // waves across the icon
constexpr float kFrontWavePhase = 0.1f;  // of a wave, at the left edge
constexpr float kWashOpacity = 0.9f;     // each wash lets a little of what lies under it through
constexpr float kGhostOpacity = 0.3f;    // the faint shifted copy under each wash
constexpr float kGhostShift = 0.07f;     // up and left
// A wash darkens towards the bottom of the icon by up to this share, as pigment pools.
constexpr float kWashPooling = 0.2f;
// flyscape's design, in icon units as paintscape's: a sky from orange at the top to gold at the
// horizon, three ridges (each top edge a level plus two sines), paler and more purple-pink with
// distance as haze takes them, and the glider: a chevron of two wings meeting at its nose.
constexpr Colour kFlySkyTop = {250.0f, 128.0f, 56.0f};
constexpr Colour kFlySkyHorizon = {255.0f, 214.0f, 120.0f};
constexpr float kFlyHorizon = 0.6f; // where the sky's gradient ends
struct Ridge {
    Colour colour;
    float level;     // the top edge's mean
    float swell;     // the first sine's rise and fall
    float waves;     // the first sine's waves across the icon
    float phase;     // of a wave, at the left edge
    float ripple;    // the second sine's rise and fall, kRippleWaves times as many waves
};
constexpr float kRippleWaves = 3.0f;
constexpr Ridge kFlyRidges[] = {
    {{204.0f, 124.0f, 180.0f}, 0.52f, 0.06f, 1.3f, 0.15f, 0.015f}, // far
    {{150.0f, 66.0f, 148.0f}, 0.66f, 0.07f, 0.9f, 0.55f, 0.02f},   // middle
    {{88.0f, 30.0f, 104.0f}, 0.82f, 0.05f, 1.6f, 0.3f, 0.015f},    // near
};
constexpr Colour kGliderColour = {255.0f, 255.0f, 255.0f};
constexpr Colour kGliderOutline = {88.0f, 30.0f, 104.0f};
constexpr float kGliderNoseX = 0.5f;
constexpr float kGliderNoseY = 0.24f;
constexpr float kGliderSpan = 0.32f;       // from the nose to each wing tip, across
constexpr float kGliderSweep = 0.16f;      // how far the wing tips lie below the nose
constexpr float kGliderThickness = 0.08f;  // each wing's width, across its line
constexpr float kGliderOutlineWidth = 0.035f; // the dark edge around the wings, so they stand out of the sky
// Samples per pixel along each axis, averaged for soft edges.
constexpr int kSamplesPerAxis = 4;
constexpr float kPi = 3.14159265f;

// An icon of side x side pixels, all black.
RgbPicture BlankIcon(int side)
{
    RgbPicture icon;
    icon.width = side;
    icon.height = side;
    icon.rgb.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * kChannels);
    return icon;
}

// The still as 8-bit RGB, read through the project's own picture reader (any PNG or bitmap of at
// most kLargestStillSide a side); false when it cannot be read.
bool ReadPicture(const char* path, RgbPicture* picture)
{
    Picture read;
    std::string error;
    if (!ReadPictureFile(path, 1, kLargestStillSide, &read, &error)) {
        return false;
    }
    picture->width = read.width;
    picture->height = read.height;
    picture->rgb.clear();
    picture->rgb.reserve(read.pixels.size() * kChannels);
    for (const PixelColor pixel : read.pixels) {
        for (int c = 0; c < kChannels; ++c) {
            picture->rgb.push_back(static_cast<uint8_t>(pixel >> (kBitsPerChannel * c)));
        }
    }
    return true;
}

// The middle square of the picture, side x side: each icon pixel is the mean of the source pixels
// whose centres fall inside its share of the square (rounded to nearest).
RgbPicture ScaledSquare(const RgbPicture& source, int side)
{
    const int square = source.width < source.height ? source.width : source.height;
    const int left = (source.width - square) / 2;
    const int top = (source.height - square) / 2;
    RgbPicture icon = BlankIcon(side);
    for (int y = 0; y < side; ++y) {
        const int y0 = top + y * square / side;
        const int y1 = top + (y + 1) * square / side;
        for (int x = 0; x < side; ++x) {
            const int x0 = left + x * square / side;
            const int x1 = left + (x + 1) * square / side;
            long sums[kChannels] = {0, 0, 0};
            long count = 0;
            for (int sy = y0; sy < (y1 > y0 ? y1 : y0 + 1); ++sy) {
                for (int sx = x0; sx < (x1 > x0 ? x1 : x0 + 1); ++sx) {
                    const std::size_t at = (static_cast<std::size_t>(sy) * source.width + sx) * kChannels;
                    for (int c = 0; c < kChannels; ++c) {
                        sums[c] += source.rgb[at + c];
                    }
                    ++count;
                }
            }
            const std::size_t out = (static_cast<std::size_t>(y) * side + x) * kChannels;
            for (int c = 0; c < kChannels; ++c) {
                icon.rgb[out + c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
            }
        }
    }
    return icon;
}

// Stores a colour at (x, y), each channel rounded to nearest and kept within 0..255.
void SetPixel(RgbPicture* picture, int x, int y, Colour colour)
{
    const std::size_t at = (static_cast<std::size_t>(y) * picture->width + x) * kChannels;
    const float channels[kChannels] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < kChannels; ++c) {
        picture->rgb[at + c] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(channels[c], 0.0f), 255.0f)));
    }
}

// The colour `share` of the way from `under` to `over`.
Colour Mix(Colour under, Colour over, float share)
{
    return {under.r + (over.r - under.r) * share, under.g + (over.g - under.g) * share,
            under.b + (over.b - under.b) * share};
}

// The colour scaled by `factor` (below 1 darker).
Colour Shade(Colour colour, float factor)
{
    return {colour.r * factor, colour.g * factor, colour.b * factor};
}

// voxelscape's small icon: every pixel belongs to exactly one block cell of the grid (cells may
// differ by a pixel where the side is not a multiple of kVoxelCells), so block edges stay crisp.
RgbPicture DrawVoxelIcon(int side)
{
    RgbPicture icon = BlankIcon(side);
    const int cellPixels = side / kVoxelCells;
    for (int y = 0; y < side; ++y) {
        const int row = y * kVoxelCells / side;
        const int level = kVoxelCells - 1 - row; // block level counted from the bottom
        for (int x = 0; x < side; ++x) {
            const int column = x * kVoxelCells / side;
            const int height = kVoxelColumnHeights[column];
            if (level >= height) {
                SetPixel(&icon, x, y, kVoxelSky);
                continue;
            }
            Colour block = level >= kVoxelSnowLevel   ? kVoxelSnow
                           : level >= kVoxelRockLevel ? kVoxelRock
                                                      : Mix(kVoxelGrassLow, kVoxelGrassHigh,
                                                            static_cast<float>(level) / (kVoxelRockLevel - 1));
            if (level == height - 1) {
                block = Mix(block, kVoxelSnow, kVoxelTopLight);
            }
            if ((row + column) % 2 == 1) {
                block = Shade(block, kVoxelCheckerShade);
            }
            const bool rightEdge = (x + 1) * kVoxelCells / side != column;
            const bool bottomEdge = (y + 1) * kVoxelCells / side != row;
            if (cellPixels >= kVoxelEdgeFromCell && (rightEdge || bottomEdge)) {
                block = Shade(block, kVoxelEdgeShade);
            }
            SetPixel(&icon, x, y, block);
        }
    }
    return icon;
}

// The top edge of paintscape's back hill at u (icon units; smaller is higher).
float BackHillTop(float u)
{
    const float offset = (u - kBackHillPeakX) / kBackHillWidth;
    return kBackHillFoot - kBackHillRise * std::exp(-offset * offset);
}

// The top edge of paintscape's front wave at u.
float FrontWaveTop(float u)
{
    return kFrontWaveLevel - kFrontWaveSwell * std::sin(2.0f * kPi * (u * kFrontWaves + kFrontWavePhase));
}

// The wash colour at depth v, pooled darker towards the bottom.
Colour Pooled(Colour wash, float v)
{
    return Shade(wash, 1.0f - kWashPooling * v);
}

// What paintscape's design shows at the point (u, v).
Colour PaintSample(float u, float v)
{
    Colour colour = kPaper;
    const float sunX = u - kSunX;
    const float sunY = v - kSunY;
    if (sunX * sunX + sunY * sunY < kSunRadius * kSunRadius) {
        colour = Mix(colour, kSunColour, kWashOpacity);
    }
    // Back to front; each wash's faint copy shifted up and left, then the wash itself.
    const float ghostU = u + kGhostShift;
    const float ghostV = v + kGhostShift;
    if (ghostV > BackHillTop(ghostU)) {
        colour = Mix(colour, Pooled(kBackWash, v), kGhostOpacity);
    }
    if (v > BackHillTop(u)) {
        colour = Mix(colour, Pooled(kBackWash, v), kWashOpacity);
    }
    if (ghostV > FrontWaveTop(ghostU)) {
        colour = Mix(colour, Pooled(kFrontWash, v), kGhostOpacity);
    }
    if (v > FrontWaveTop(u)) {
        colour = Mix(colour, Pooled(kFrontWash, v), kWashOpacity);
    }
    return colour;
}

// The distance from the point (u, v) to the segment from (u0, v0) to (u1, v1).
float SegmentDistance(float u, float v, float u0, float v0, float u1, float v1)
{
    const float du = u1 - u0;
    const float dv = v1 - v0;
    const float along = std::fmin(std::fmax(((u - u0) * du + (v - v0) * dv) / (du * du + dv * dv), 0.0f), 1.0f);
    const float nearU = u0 + along * du - u;
    const float nearV = v0 + along * dv - v;
    return std::sqrt(nearU * nearU + nearV * nearV);
}

// The top edge of a flyscape ridge at u.
float RidgeTop(const Ridge& ridge, float u)
{
    const float wave = 2.0f * kPi * (u * ridge.waves + ridge.phase);
    return ridge.level - ridge.swell * std::sin(wave) - ridge.ripple * std::sin(kRippleWaves * wave);
}

// What flyscape's design shows at the point (u, v): sky, the ridges back to front, the glider.
Colour FlySample(float u, float v)
{
    Colour colour = Mix(kFlySkyTop, kFlySkyHorizon, std::fmin(v / kFlyHorizon, 1.0f));
    for (const Ridge& ridge : kFlyRidges) {
        if (v > RidgeTop(ridge, u)) {
            colour = ridge.colour;
        }
    }
    const float tipY = kGliderNoseY + kGliderSweep;
    const float wing = std::fmin(SegmentDistance(u, v, kGliderNoseX, kGliderNoseY, kGliderNoseX - kGliderSpan, tipY),
                                 SegmentDistance(u, v, kGliderNoseX, kGliderNoseY, kGliderNoseX + kGliderSpan, tipY));
    const float halfWing = kGliderThickness / 2.0f;
    if (wing < halfWing) {
        colour = kGliderColour;
    } else if (wing < halfWing + kGliderOutlineWidth) {
        colour = kGliderOutline;
    }
    return colour;
}

// An icon of the design: each pixel the mean of kSamplesPerAxis squared samples, for soft edges.
RgbPicture DrawSampledIcon(int side, Colour (*sample)(float u, float v))
{
    RgbPicture icon = BlankIcon(side);
    const float samples = static_cast<float>(kSamplesPerAxis * kSamplesPerAxis);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Colour sum = {0.0f, 0.0f, 0.0f};
            for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                    const float u = (static_cast<float>(x) + (sx + 0.5f) / kSamplesPerAxis) / side;
                    const float v = (static_cast<float>(y) + (sy + 0.5f) / kSamplesPerAxis) / side;
                    const Colour one = sample(u, v);
                    sum = {sum.r + one.r, sum.g + one.g, sum.b + one.b};
                }
            }
            SetPixel(&icon, x, y, {sum.r / samples, sum.g / samples, sum.b / samples});
        }
    }
    return icon;
}

// Writes the icon as an 8-bit RGB PNG through the project's one PNG writer; false on failure.
bool WritePicture(const char* path, const RgbPicture& picture)
{
    return WritePngFile(path, picture.rgb.data(), picture.width, picture.height, kChannels);
}

} // namespace

int main(int argc, char** argv)
{
    int side = 0;
    const std::string sideText = argc == 4 ? argv[2] : "";
    if (argc != 4 || !ParseWhole(sideText, &side) || side < kSmallestSide || side > kLargestSide) {
        std::fprintf(stderr,
                     "usage: make_icon STILL.png SIDE ICON.png | make_icon --drawn=voxelscape|paintscape|flyscape SIDE"
                     " ICON.png (SIDE %d..%d)\n",
                     kSmallestSide, kLargestSide);
        return kUsageExitCode;
    }
    RgbPicture icon;
    const std::string source = argv[1];
    if (source == "--drawn=voxelscape") {
        icon = DrawVoxelIcon(side);
    } else if (source == "--drawn=paintscape") {
        icon = DrawSampledIcon(side, PaintSample);
    } else if (source == "--drawn=flyscape") {
        icon = DrawSampledIcon(side, FlySample);
    } else {
        RgbPicture still;
        if (!ReadPicture(argv[1], &still) || still.width < side || still.height < side) {
            std::fprintf(stderr, "make_icon: cannot read %s as a picture of at least %d x %d\n", argv[1], side, side);
            return kExitFailed;
        }
        icon = ScaledSquare(still, side);
    }
    if (!WritePicture(argv[3], icon)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return kExitFailed;
    }
    return kExitWritten;
}
