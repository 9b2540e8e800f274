// Writes the sample maps both programs fly over: a 513 x 513 height.bmp (grey, so red carries
// the height) and a matching color.bmp of water, sand, grass, rock and snow, lit from the upper
// left. The maps tile: near each edge the terrain is blended with the terrain across it, so maps
// repeated side by side (as flyscape repeats them) meet without a seam. Deterministic: the same
// files every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "gorsk/command_line.h"

namespace {

// The maps cover every cell the programs read, so no wall of white appears at the far edge.
constexpr int kSide = 513;
// Octaves of value noise summed for the terrain, and the size of the coarsest lattice cell.
constexpr int kOctaves = 6;
constexpr double kCoarsestCell = 128.0;
// Each octave has half the cell size and this share of the previous octave's amplitude.
constexpr double kPersistence = 0.5;
// Heights are shaped so that valleys flatten into lakes and peaks sharpen.
constexpr double kShapeExponent = 1.6;
constexpr double kMaxHeight = 230.0;
// The water level: everything below it is a flat lake.
constexpr int kWaterLevel = 38;
// Height bands of the ground colours.
constexpr int kSandTop = 46;
constexpr int kGrassTop = 150;
constexpr int kRockTop = 195;
// Slopes steeper than this (height units per cell) show bare rock.
constexpr double kRockSlope = 3.2;
// Direction the light comes from (normalised in code) and the share of ambient light.
constexpr double kLightX = -1.0;
constexpr double kLightY = -1.0;
constexpr double kLightZ = 1.2;
constexpr double kAmbient = 0.45;
// How far in from each edge the terrain is blended with the terrain across it, in cells: at the
// edge half and half, nothing from here on, so the middle of the maps is the noise itself.
constexpr double kSeamBand = 48.0;
// Vertical exaggeration of the normals, so small hills still catch the light.
constexpr double kNormalScale = 1.5;
// Exit codes: written, a file or the folder could not be written (a wrong command line:
// kUsageExitCode).
constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;

constexpr const char* kHelp =
    "Usage: gorsk-make-sample-maps [FOLDER]\n"
    "\n"
    "Writes the sample maps voxelscape and paintscape fly over, FOLDER/height.bmp and\n"
    "FOLDER/color.bmp (513 x 513 Windows bitmaps of an island landscape that tiles: maps\n"
    "repeated side by side meet without a seam), into FOLDER (default: this folder), making\n"
    "the folder if it is missing. The same files every run.\n"
    "\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 written, 1 a file could not be written, 2 wrong command line.\n";

// Bytes of the BMP file header and of the info header.
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;

struct Rgb {
    double r, g, b;
};

// A repeatable pseudo-random value in [0, 1) for a lattice point of one octave.
double LatticeValue(int x, int y, int octave)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(octave) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0x1000000u);
}

// Smoothly interpolated value noise of one octave at (x, y), in [0, 1).
double ValueNoise(double x, double y, int octave)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    const double sx = fx * fx * (3.0 - 2.0 * fx);
    const double sy = fy * fy * (3.0 - 2.0 * fy);
    const double top = LatticeValue(x0, y0, octave) * (1 - sx) + LatticeValue(x0 + 1, y0, octave) * sx;
    const double bottom = LatticeValue(x0, y0 + 1, octave) * (1 - sx) + LatticeValue(x0 + 1, y0 + 1, octave) * sx;
    return top * (1 - sy) + bottom * sy;
}

// The summed octaves of noise at (x, y): the raw terrain, defined everywhere.
double Fractal(double x, double y)
{
    double sum = 0.0;
    double amplitude = 1.0;
    double cell = kCoarsestCell;
    for (int octave = 0; octave < kOctaves; ++octave) {
        sum += amplitude * ValueNoise(x / cell, y / cell, octave);
        amplitude *= kPersistence;
        cell /= 2.0;
    }
    return sum;
}

// The share of the terrain across the seam mixed in at a distance from it (in cells): half at the
// seam, falling smoothly to none kSeamBand cells in.
double SeamShare(double distance)
{
    const double t = std::clamp(distance / kSeamBand, 0.0, 1.0);
    return 0.5 * (1.0 - t * t * (3.0 - 2.0 * t));
}

// The raw terrain made to repeat across the vertical seam (between the last column and the first):
// each cell mixed with the cell one map width across the nearer edge.
double TiledAcross(double x, double y)
{
    const double toLeft = x + 0.5;
    const double toRight = kSide - 0.5 - x;
    const bool left = toLeft < toRight;
    const double share = SeamShare(left ? toLeft : toRight);
    return (1.0 - share) * Fractal(x, y) + share * Fractal(left ? x + kSide : x - kSide, y);
}

// The same across the horizontal seam too: the map repeats both ways.
double Tiled(double x, double y)
{
    const double toTop = y + 0.5;
    const double toBottom = kSide - 0.5 - y;
    const bool top = toTop < toBottom;
    const double share = SeamShare(top ? toTop : toBottom);
    return (1.0 - share) * TiledAcross(x, y) + share * TiledAcross(x, top ? y + kSide : y - kSide);
}

// Heights 0..255 for every cell, row-major with the row slowest: the tiled terrain scaled by the
// raw terrain's own range over the map.
std::vector<int> MakeHeights()
{
    std::vector<double> raw(kSide * kSide);
    double lowest = 1e9;
    double highest = -1e9;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double sum = Fractal(x, y);
            raw[y * kSide + x] = Tiled(x, y);
            lowest = std::min(lowest, sum);
            highest = std::max(highest, sum);
        }
    }
    std::vector<int> heights(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) {
        const double t = std::clamp((raw[i] - lowest) / (highest - lowest), 0.0, 1.0);
        const int h = static_cast<int>(std::lround(std::pow(t, kShapeExponent) * kMaxHeight));
        heights[i] = std::max(h, kWaterLevel);
    }
    return heights;
}

// The ground colour of a cell before lighting, by height band and slope.
Rgb GroundColour(int height, double slope)
{
    if (height <= kWaterLevel) {
        return {40, 90, 150};
    }
    if (height < kSandTop) {
        return {194, 178, 128};
    }
    if (slope > kRockSlope && height < kRockTop) {
        return {120, 108, 96};
    }
    if (height < kGrassTop) {
        const double t = static_cast<double>(height - kSandTop) / (kGrassTop - kSandTop);
        return {70 + 50 * t, 140 - 30 * t, 60 + 10 * t};
    }
    if (height < kRockTop) {
        return {128, 118, 104};
    }
    return {240, 240, 245};
}

// Colours for every cell: ground colour times the light falling on its slope (water unlit), the
// slope at an edge taken across it, as the maps repeat.
std::vector<Rgb> MakeColours(const std::vector<int>& heights)
{
    const double lightLength = std::sqrt(kLightX * kLightX + kLightY * kLightY + kLightZ * kLightZ);
    std::vector<Rgb> colours(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const auto at = [&](int cx, int cy) {
                return heights[((cy + kSide) % kSide) * kSide + (cx + kSide) % kSide];
            };
            const double dx = (at(x + 1, y) - at(x - 1, y)) / 2.0;
            const double dy = (at(x, y + 1) - at(x, y - 1)) / 2.0;
            const double slope = std::sqrt(dx * dx + dy * dy);
            const int h = at(x, y);
            Rgb c = GroundColour(h, slope);
            if (h > kWaterLevel) {
                const double nx = -dx * kNormalScale;
                const double ny = -dy * kNormalScale;
                const double nLength = std::sqrt(nx * nx + ny * ny + 1.0);
                const double lit = (nx * kLightX + ny * kLightY + kLightZ) / (nLength * lightLength);
                const double shade = kAmbient + (1.0 - kAmbient) * std::max(0.0, lit);
                c = {c.r * shade, c.g * shade, c.b * shade};
            }
            colours[y * kSide + x] = c;
        }
    }
    return colours;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

uint8_t Channel(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Writes a 24-bit bottom-up Windows bitmap of kSide x kSide pixels; false on a write failure.
bool WriteBmp(const std::string& path, const std::vector<Rgb>& pixels)
{
    const uint32_t rowBytes = (kSide * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * kSide;
    std::vector<uint8_t> out;
    out.reserve(kFileHeaderBytes + kInfoHeaderBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, kFileHeaderBytes + kInfoHeaderBytes + pixelBytes);
    Put32(out, 0);
    Put32(out, kFileHeaderBytes + kInfoHeaderBytes);
    Put32(out, kInfoHeaderBytes);
    Put32(out, kSide);
    Put32(out, kSide);
    Put16(out, 1);  // planes
    Put16(out, 24); // bits per pixel
    Put32(out, 0);  // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int row = kSide - 1; row >= 0; --row) {
        for (int x = 0; x < kSide; ++x) {
            const Rgb& c = pixels[row * kSide + x];
            out.push_back(Channel(c.b));
            out.push_back(Channel(c.g));
            out.push_back(Channel(c.r));
        }
        while (out.size() % 4 != (kFileHeaderBytes + kInfoHeaderBytes) % 4) {
            out.push_back(0);
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

// The output folder from the command line, or the exit code to end with at once (help, version
// and command-line errors are answered here).
bool ReadFolder(int argc, char** argv, std::string* folder, int* exitCode)
{
    *folder = ".";
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kHelp, stdout);
            *exitCode = kExitWritten;
            return false;
        }
        if (argument == "--version") {
            std::printf("gorsk-make-sample-maps %s\n", kGorskVersion);
            *exitCode = kExitWritten;
            return false;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "gorsk-make-sample-maps: unknown option '%s'\nRun 'gorsk-make-sample-maps --help' to see how to use it.\n",
                         argument.c_str());
            *exitCode = kUsageExitCode;
            return false;
        }
        if (++positional > 1) {
            std::fprintf(stderr, "gorsk-make-sample-maps: give one folder, not '%s' as well\n", argument.c_str());
            *exitCode = kUsageExitCode;
            return false;
        }
        *folder = argument;
    }
    return true;
}

} // namespace

// Usage: gorsk-make-sample-maps [FOLDER]; writes FOLDER/height.bmp and FOLDER/color.bmp.
int main(int argc, char** argv)
{
    std::string folder;
    int exitCode = kExitWritten;
    if (!ReadFolder(argc, argv, &folder, &exitCode)) {
        return exitCode;
    }
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        std::fprintf(stderr, "gorsk-make-sample-maps: cannot make the folder %s: %s\n", folder.c_str(), failure.message().c_str());
        return kExitFailed;
    }
    const std::vector<int> heights = MakeHeights();
    std::vector<Rgb> grey(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        grey[i] = {static_cast<double>(heights[i]), static_cast<double>(heights[i]), static_cast<double>(heights[i])};
    }
    std::vector<Rgb> colours = MakeColours(heights);
    for (const auto& [name, pixels] : {std::pair{"height.bmp", &grey}, std::pair{"color.bmp", &colours}}) {
        const std::string path = folder + "/" + name;
        if (!WriteBmp(path, *pixels)) {
            std::fprintf(stderr, "gorsk-make-sample-maps: cannot write %s\n", path.c_str());
            return kExitFailed;
        }
    }
    return kExitWritten;
}
