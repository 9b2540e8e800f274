// The map checker's findings: the grids come from LoadTerrainMapsFrom, the file's form and the
// reader's verdict from the image store's load record; this file only looks at them and puts
// what it sees into words.
#include "tools/mapcheck/report.h"

#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/platform.h"

namespace {

constexpr int kMapSide = kMapBound + 1;  // cells along each axis of both grids
constexpr int kShortSide = kMapSide - 1; // the side people expect (512) that leaves a wall of 255
constexpr int kOutsideValue = 255;       // what every channel reads past a picture's edge
constexpr uint32_t kChannelMask = 0xFFu; // one 8-bit channel of a PixelColor
constexpr int kGreenShift = 8;           // PixelColor: 0x00BBGGRR
constexpr int kBlueShift = 16;
constexpr std::size_t kSniffBytes = 12;  // enough of a file's start to tell the common formats apart
constexpr int kColorChannels = 3;
constexpr int kPaletteLimitBits = 8;     // pictures of this many bits per pixel or fewer carry a palette

// A format a map file may really be, told by the bytes it begins with.
struct Signature {
    std::size_t offset;
    const char* bytes;
    std::size_t length;
    const char* name;
};

const Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n", 8, "a PNG picture"},
    {0, "\xFF\xD8\xFF", 3, "a JPEG picture"},
    {0, "GIF8", 4, "a GIF picture"},
    {0, "II*\0", 4, "a TIFF picture"},
    {0, "MM\0*", 4, "a TIFF picture"},
    {8, "WEBP", 4, "a WebP picture"},
    {0, "qoif", 4, "a QOI picture"},
    {0, "8BPS", 4, "a Photoshop document"},
    {0, "DDS ", 4, "a DDS texture"},
    {0, "\0\0\1\0", 4, "a Windows icon"},
    {0, "\0\0\2\0", 4, "a Windows cursor"},
    {0, "BA", 2, "an OS/2 bitmap array"},
    {0, "P6", 2, "a PPM picture"},
    {0, "P5", 2, "a PGM picture"},
    {0, "P3", 2, "a PPM picture"},
    {0, "P2", 2, "a PGM picture"},
};

// printf into a std::string.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The map's usual file name, for sentences.
const char* FileName(MapKind kind)
{
    return kind == MapKind::kHeight ? "height.bmp" : "color.bmp";
}

// What the programs draw where this map gives 255 everywhere.
const char* FallbackWorld(MapKind kind)
{
    return kind == MapKind::kHeight ? "a flat terrain at height 255 (the top of the range)" : "white ground everywhere";
}

// What cells past a picture's edge look like in this map.
const char* EdgeLook(MapKind kind)
{
    return kind == MapKind::kHeight ? "a wall at height 255" : "a white band";
}

// Where the file stands, from the file system and the store's record.
MapFileState FileState(const std::string& path, const PictureLoadReport& load)
{
    if (load.opened) {
        return MapFileState::kReadable;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return MapFileState::kMissing;
    }
    return S_ISREG(status.st_mode) ? MapFileState::kUnreadable : MapFileState::kNotAFile;
}

// Reads the first bytes of the file to tell "BM" from the formats people rename by mistake.
void SniffSignature(MapFileCheck& file)
{
    std::ifstream stream(file.path, std::ios::binary);
    char head[kSniffBytes] = {};
    stream.read(head, kSniffBytes);
    const std::size_t got = static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0));
    file.startsWithBm = got >= 2 && head[0] == 'B' && head[1] == 'M';
    if (file.startsWithBm) {
        return;
    }
    for (const Signature& signature : kSignatures) {
        if (got >= signature.offset + signature.length &&
            std::memcmp(head + signature.offset, signature.bytes, signature.length) == 0) {
            file.lookalike = signature.name;
            return;
        }
    }
}

// Reads the height picture's channels where the grid reads it; the picture is in slot 0.
void ReadHeightChannels(MapFileCheck& file)
{
    if (file.coveredColumns == 0 || file.coveredRows == 0) {
        return;
    }
    uint32_t low[kColorChannels] = {kChannelMask, kChannelMask, kChannelMask};
    uint32_t high[kColorChannels] = {0, 0, 0};
    bool grey = true;
    BeginPixelAccess(kMapSlot);
    for (int y = 0; y < file.coveredRows; ++y) {
        for (int x = 0; x < file.coveredColumns; ++x) {
            const PixelColor pixel = ReadPixel(x, y);
            const uint32_t channel[kColorChannels] = {pixel & kChannelMask, (pixel >> kGreenShift) & kChannelMask,
                                                      (pixel >> kBlueShift) & kChannelMask};
            for (int c = 0; c < kColorChannels; ++c) {
                low[c] = std::min(low[c], channel[c]);
                high[c] = std::max(high[c], channel[c]);
            }
            grey = grey && channel[0] == channel[1] && channel[1] == channel[2];
        }
    }
    EndPixelAccess();
    file.grey = grey;
    file.redFlat = low[0] == high[0];
    file.flatRed = static_cast<int>(low[0]);
    file.greenOrBlueVary = low[1] != high[1] || low[2] != high[2];
}

// Minimum, maximum and mean of the height grid over every cell.
void HeightStatistics(const FloatGrid& heights, MapFileCheck& file)
{
    if (heights.cells.empty()) {
        return;
    }
    const auto [low, high] = std::minmax_element(heights.cells.begin(), heights.cells.end());
    file.minimum = *low;
    file.maximum = *high;
    double sum = 0.0;
    for (float cell : heights.cells) {
        sum += cell;
    }
    file.mean = sum / static_cast<double>(heights.cells.size());
}

// Mean red, green and blue of the colour grid over every cell.
void ColorStatistics(const FloatGrid& colors, MapFileCheck& file)
{
    if (colors.cells.empty()) {
        return;
    }
    double sums[kColorChannels] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < colors.cells.size(); ++i) {
        sums[i % kColorChannels] += colors.cells[i];
    }
    const double cells = static_cast<double>(colors.cells.size() / kColorChannels);
    for (int c = 0; c < kColorChannels; ++c) {
        file.meanColor[static_cast<std::size_t>(c)] = sums[c] / cells;
    }
}

// The sentence for a file the programs cannot use, with what to do about it.
std::string UnusableWarning(const MapFileCheck& file)
{
    const char* world = FallbackWorld(file.kind);
    const char* path = file.path.c_str();
    switch (file.state) {
    case MapFileState::kMissing:
        return Format("%s was not found: the programs will draw %s. Put your map there under the name %s "
                      "(gorsk-make-sample-maps writes a sample pair).",
                      path, world, FileName(file.kind));
    case MapFileState::kNotAFile:
        return Format("%s is a folder or a device, not a picture file: the programs will draw %s. Put a bitmap "
                      "file there under the name %s.",
                      path, world, FileName(file.kind));
    case MapFileState::kUnreadable:
        return Format("%s cannot be opened for reading: the programs will draw %s. Check that the file is "
                      "readable (ls -l, chmod a+r).",
                      path, world);
    case MapFileState::kReadable:
        break;
    }
    if (file.load.fileSize == 0) {
        return Format("%s is empty: the programs will draw %s. Save the map again as a BMP file.", path, world);
    }
    if (!file.startsWithBm && !file.lookalike.empty()) {
        return Format("%s is %s, not a Windows bitmap (BMP), although its name says otherwise: the programs "
                      "read only BMP files and will draw %s. Convert it to BMP in an image editor (or with "
                      "ImageMagick: convert picture.png %s).",
                      path, file.lookalike.c_str(), world, FileName(file.kind));
    }
    if (!file.startsWithBm) {
        return Format("%s is not a Windows bitmap (BMP): it does not begin with the letters \"BM\". The "
                      "programs will draw %s. Save the map as a BMP file.",
                      path, world);
    }
    return Format("%s is a bitmap that cannot be read: %s (%s). The programs treat it as missing and will "
                  "draw %s. Save it again from an image editor as a 24-bit BMP.",
                  path, file.load.result.reason, BmpStatusName(file.load.result.status), world);
}

// Warnings about a picture that is read, but not as its author probably meant.
void AddPictureWarnings(MapFileCheck& file)
{
    const int width = file.load.form.width;
    const int height = file.load.form.height;
    const bool heightMap = file.kind == MapKind::kHeight;
    if (width == kShortSide && height == kShortSide) {
        file.warnings.push_back(Format(
            "the picture is %d x %d, one pixel short of the %d x %d map: column %d and row %d read as %d, "
            "%s along the far right and bottom edges. Make the picture %d x %d.",
            width, height, kMapSide, kMapSide, kMapBound, kMapBound, kOutsideValue, EdgeLook(file.kind), kMapSide,
            kMapSide));
    } else if (width < kMapSide || height < kMapSide) {
        std::string edges;
        if (width < kMapSide) {
            edges += Format("columns %d-%d (past its right edge)", width, kMapBound);
        }
        if (height < kMapSide) {
            edges += Format("%srows %d-%d (past its bottom edge)", edges.empty() ? "" : " and ", height, kMapBound);
        }
        file.warnings.push_back(Format("the picture is %d x %d, smaller than the %d x %d map: %s read as %d, %s. "
                                       "Scale the picture to %d x %d.",
                                       width, height, kMapSide, kMapSide, edges.c_str(), kOutsideValue,
                                       EdgeLook(file.kind), kMapSide, kMapSide));
    }
    if (heightMap && file.redFlat && file.greenOrBlueVary) {
        file.warnings.push_back(Format(
            "the red channel is %d in every pixel while green or blue vary: the programs read heights from red "
            "alone, so the terrain will be flat at height %d. Put the heights in the red channel (a greyscale "
            "picture does that).",
            file.flatRed, file.flatRed));
    } else if (heightMap && file.redFlat) {
        file.warnings.push_back(Format("every pixel has the same red value (%d): the terrain will be flat at height %d.",
                                       file.flatRed, file.flatRed));
    }
}

// Fills in one file's findings once the grids and the store's record are known.
void JudgeFile(MapFileCheck& file)
{
    file.state = FileState(file.path, file.load);
    if (file.state == MapFileState::kReadable) {
        SniffSignature(file);
    }
    file.usable = file.load.opened && file.load.result.status == BmpStatus::kOk;
    if (!file.usable) {
        file.warnings.push_back(UnusableWarning(file));
        return;
    }
    AddPictureWarnings(file);
}

// The compression, in words.
std::string CompressionWords(const BmpForm& form)
{
    switch (form.compression) {
    case kBmpRgb:
        return "uncompressed";
    case kBmpRle8:
        return "RLE8-compressed";
    case kBmpRle4:
        return "RLE4-compressed";
    case kBmpBitfields:
    case kBmpAlphaBitfields:
        return Format("bit fields (red mask 0x%08" PRIX32 ", green 0x%08" PRIX32 ", blue 0x%08" PRIX32 ")",
                      form.redMask, form.greenMask, form.blueMask);
    default:
        return Format("compression %" PRIu32, form.compression);
    }
}

// The header, in words.
const char* HeaderWords(BmpHeaderKind kind)
{
    switch (kind) {
    case BmpHeaderKind::kCore:
        return "12-byte OS/2 core header";
    case BmpHeaderKind::kInfo:
        return "40-byte info header";
    case BmpHeaderKind::kInfoRgb:
        return "52-byte info header with masks";
    case BmpHeaderKind::kInfoRgba:
        return "56-byte info header with masks";
    case BmpHeaderKind::kV4:
        return "108-byte V4 header";
    case BmpHeaderKind::kV5:
        return "124-byte V5 header";
    }
    return "unknown header";
}

// What the grid reads along one axis of the picture.
std::string AxisLine(const char* axis, const char* edge, int pictureSide)
{
    if (pictureSide == kMapSide) {
        return Format("  %s: %d in the picture, exactly the grid's %d\n", axis, pictureSide, kMapSide);
    }
    if (pictureSide > kMapSide) {
        return Format("  %s: %d in the picture; the grid reads the first %d, the rest is ignored (not scaled)\n", axis,
                      pictureSide, kMapSide);
    }
    return Format("  %s: %d in the picture; the grid reads all of them, and %s %d-%d read %d (past the picture's %s edge)\n",
                  axis, pictureSide, axis, pictureSide, kMapBound, kOutsideValue, edge);
}

// The lines of one map's section.
std::string FormatFile(const MapFileCheck& file, const char* title)
{
    std::string text = Format("%s: %s\n", title, file.path.c_str());
    switch (file.state) {
    case MapFileState::kMissing:
        text += "  file: not found\n";
        break;
    case MapFileState::kNotAFile:
        text += "  file: not a regular file\n";
        break;
    case MapFileState::kUnreadable:
        text += "  file: cannot be opened\n";
        break;
    case MapFileState::kReadable:
        text += Format("  file: found, %" PRIu64 " bytes, %s\n", file.load.fileSize,
                       file.startsWithBm ? "begins with \"BM\"" : "does not begin with \"BM\"");
        break;
    }
    if (file.usable) {
        const BmpForm& form = file.load.form;
        const std::string palette = form.bitsPerPixel <= kPaletteLimitBits
                                        ? Format("palette of %d colours", form.paletteSize)
                                        : std::string("no palette");
        text += Format("  form: %d x %d, %d bits per pixel, %s, %s, rows stored %s (%s)\n", form.width, form.height,
                       form.bitsPerPixel, palette.c_str(), CompressionWords(form).c_str(),
                       form.topDown ? "top-down" : "bottom-up", HeaderWords(form.headerKind));
        text += AxisLine("columns", "right", form.width);
        text += AxisLine("rows", "bottom", form.height);
    } else {
        text += Format("  grid: %d in every cell, so the programs draw %s\n", kOutsideValue, FallbackWorld(file.kind));
    }
    if (file.kind == MapKind::kHeight) {
        text += Format("  heights: min %.0f, max %.0f, mean %.1f over all %d x %d cells\n", file.minimum, file.maximum,
                       file.mean, kMapSide, kMapSide);
        if (file.usable) {
            text += file.grey ? "  channels: grey (red, green and blue equal); the height is read from red\n"
                              : "  channels: coloured; only red is read as the height, green and blue are ignored\n";
        }
    } else {
        text += Format("  mean colour: red %.1f, green %.1f, blue %.1f over all %d x %d cells\n", file.meanColor[0],
                       file.meanColor[1], file.meanColor[2], kMapSide, kMapSide);
    }
    for (const std::string& warning : file.warnings) {
        text += "  warning: " + warning + "\n";
    }
    return text;
}

} // namespace

// The grids first, exactly as at start-up; then the height picture alone, read the same way.
void CheckMaps(const std::string& heightPath, const std::string& colorPath, MapCheck& check)
{
    check.height = MapFileCheck{};
    check.color = MapFileCheck{};
    check.height.kind = MapKind::kHeight;
    check.height.path = heightPath;
    check.color.kind = MapKind::kColor;
    check.color.path = colorPath;

    LoadTerrainMapsFrom(check.maps, heightPath.c_str(), colorPath.c_str());
    LastPictureLoad(kMapSlot, &check.color.load);

    LoadPicture(kMapSlot, heightPath.c_str());
    LastPictureLoad(kMapSlot, &check.height.load);
    for (MapFileCheck* file : {&check.height, &check.color}) {
        if (file->load.result.status == BmpStatus::kOk) {
            file->coveredColumns = std::min(file->load.form.width, kMapSide);
            file->coveredRows = std::min(file->load.form.height, kMapSide);
        }
    }
    ReadHeightChannels(check.height);
    FreePicture(kMapSlot);

    HeightStatistics(check.maps.HeightMap, check.height);
    ColorStatistics(check.maps.ColorMap, check.color);
    JudgeFile(check.height);
    JudgeFile(check.color);
}

// Sections in the order the programs read the maps, then the verdict.
std::string FormatMapCheck(const MapCheck& check)
{
    std::string text = FormatFile(check.height, "height map") + FormatFile(check.color, "colour map");
    const std::size_t warnings = check.height.warnings.size() + check.color.warnings.size();
    const char* verdict = "both maps are usable";
    if (!check.height.usable && !check.color.usable) {
        verdict = "neither map is usable";
    } else if (!check.height.usable) {
        verdict = "the height map is not usable";
    } else if (!check.color.usable) {
        verdict = "the colour map is not usable";
    }
    text += Format("result: %s, %zu warning%s\n", verdict, warnings, warnings == 1 ? "" : "s");
    return text;
}

// Scripts only need to know whether both pictures will be read.
int MapCheckExitStatus(const MapCheck& check)
{
    return check.height.usable && check.color.usable ? 0 : 1;
}
