// The map checker's findings: the grids come from LoadTerrainMapsFromPictures (the programs' own
// reading of bitmaps, flyscape's classic view's of PNG maps), the file's form and the reader's
// verdict from the image store's load record, the free view's verdict from flyscape's own reader;
// this file only looks at them and puts what it sees into words.
#include "tools/mapcheck/report.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "flyscape/fly_maps.h"
#include "formats/picture_file.h"
#include "formats/printable_text.h"
#include "paintscape/paintscape.h"
#include "platform/platform.h"
#include "terrain/column_ray.h"
#include "terrain/flight.h"
#include "voxelscape/voxelscape.h"

namespace {

constexpr int kMapSide = kMapBound + 1;  // cells along each axis of both grids
constexpr int kShortSide = kMapSide - 1; // the side people expect (512) that leaves a wall of 255
constexpr int kOutsideValue = 255;       // what every channel reads past a picture's edge
constexpr uint32_t kChannelMask = 0xFFu; // one 8-bit channel of a PixelColor
constexpr int kGreenShift = 8;           // PixelColor: 0x00BBGGRR
constexpr int kBlueShift = 16;
constexpr int kColorChannels = 3;
constexpr int kPaletteLimitBits = 8;     // pictures of this many bits per pixel or fewer carry a palette
constexpr double kPercent = 100.0;
constexpr double kTenths = 10.0;         // percentages are shown to one decimal

// The tool that writes a pair of sample maps, named where the person has it.
constexpr const char* kSampleMapsTool = "gorsk-make-sample-maps";
// The names flyscape alone looks for a colour map under; the programs look for color.bmp.
constexpr const char* kFlyscapeOnlyColorNames[] = {"colour.bmp", "colour.png"};

// A larger picture is warned about once the grid reads less than this share of its area.
constexpr double kMostDroppedShare = 0.5;

// paintscape paints each captured frame once opaque, then kPaintExtraLayers more times added with
// alpha kPaintLayerAlpha (copy i enlarged and shifted by i units, which this per-colour estimate
// leaves out): a channel c of 0..255 ends as about c x (1 + 5 x 0.25) = 2.25 c, cut at 255.
constexpr float kLayeredGain = 1.0f + static_cast<float>(kPaintExtraLayers) * kPaintLayerAlpha;
constexpr float kFullIntensity = 255.0f;
// A cell is washed out when all three of its channels saturate: it shows as plain white and keeps
// nothing of its colour. The warning comes when half the cells or more are washed out, so that
// white is most of the ground. The renderer's distance brightening, left out here, only makes far
// ground paler still: the estimate errs toward too few washed-out cells, never too many.
constexpr double kWashedOutWarnShare = 0.5;

// Ground of this height is the top of the range; the flight warns when it passes over it.
constexpr float kTopHeight = 255.0f;
// How many stretches of the path over height 255 the warning names; the rest are counted.
constexpr std::size_t kNamedStretches = 4;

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

// "column 512" or "columns 300-512": one index reads as itself, never as a range of one; a range
// with nothing in it reads "no columns".
std::string IndexRange(const char* one, const char* many, int first, int last)
{
    if (first == last) {
        return Format("%s %d", one, first);
    }
    if (first > last) {
        return Format("no %s", many);
    }
    return Format("%s %d-%d", many, first, last);
}

// The verb that agrees with IndexRange's words: "reads" for one index, "read" for several.
const char* ReadsFor(int first, int last)
{
    return first == last ? "reads" : "read";
}

// A share 0..1 as a percentage with one decimal, "36.7%".
std::string Percent(double share)
{
    return Format("%.1f%%", share * kPercent);
}

// The map's usual file name, for sentences.
const char* FileName(MapKind kind)
{
    return kind == MapKind::kHeight ? "height.bmp" : "color.bmp";
}

// The name flyscape also takes a PNG map under.
const char* PngFileName(MapKind kind)
{
    return kind == MapKind::kHeight ? "height.png" : "color.png";
}

// "(gorsk-make-sample-maps writes a sample pair)" where the person has that tool; "" elsewhere.
std::string SamplePairHint()
{
    const std::string tool = CompanionToolCommand(kSampleMapsTool);
    return tool.empty() ? std::string() : " (" + tool + " writes a sample pair)";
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

// Where the file stands, from the store's record of opening it.
MapFileState FileState(const PictureLoadReport& load)
{
    switch (load.failure) {
    case PictureFailure::kMissing:
        return MapFileState::kMissing;
    case PictureFailure::kIsFolder:
    case PictureFailure::kNotRegularFile:
        return MapFileState::kNotAFile;
    case PictureFailure::kPermissionDenied:
    case PictureFailure::kCannotOpen:
        return MapFileState::kUnreadable;
    default:
        return load.opened ? MapFileState::kReadable : MapFileState::kUnreadable;
    }
}

// Reads the height picture's channels where the grid reads it, each pixel from pixelAt(x, y).
template <class PixelAt>
void ReadHeightChannels(MapFileCheck& file, PixelAt pixelAt)
{
    if (file.coveredColumns == 0 || file.coveredRows == 0) {
        return;
    }
    uint32_t low[kColorChannels] = {kChannelMask, kChannelMask, kChannelMask};
    uint32_t high[kColorChannels] = {0, 0, 0};
    bool grey = true;
    for (int y = 0; y < file.coveredRows; ++y) {
        for (int x = 0; x < file.coveredColumns; ++x) {
            const PixelColor pixel = pixelAt(x, y);
            const uint32_t channel[kColorChannels] = {pixel & kChannelMask, (pixel >> kGreenShift) & kChannelMask,
                                                      (pixel >> kBlueShift) & kChannelMask};
            for (int c = 0; c < kColorChannels; ++c) {
                low[c] = std::min(low[c], channel[c]);
                high[c] = std::max(high[c], channel[c]);
            }
            grey = grey && channel[0] == channel[1] && channel[1] == channel[2];
        }
    }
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

// True when paintscape's layers drive a channel of this value to full intensity.
bool SaturatesUnderLayers(float channel)
{
    return channel * kLayeredGain >= kFullIntensity;
}

// The shares of the colour grid's cells that paintscape's layers saturate in one channel or more,
// and in all three.
void WashOutStatistics(const FloatGrid& colors, MapFileCheck& file)
{
    const std::size_t cells = colors.cells.size() / kColorChannels;
    if (cells == 0) {
        return;
    }
    std::size_t saturated = 0;
    std::size_t washedOut = 0;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        int channels = 0;
        for (std::size_t c = 0; c < kColorChannels; ++c) {
            channels += SaturatesUnderLayers(colors.cells[cell * kColorChannels + c]) ? 1 : 0;
        }
        saturated += channels > 0 ? 1 : 0;
        washedOut += channels == kColorChannels ? 1 : 0;
    }
    file.saturatedShare = static_cast<double>(saturated) / static_cast<double>(cells);
    file.washedOutShare = static_cast<double>(washedOut) / static_cast<double>(cells);
}

// The lowest channel value paintscape's layers drive to full intensity (114).
int LowestSaturatingChannel()
{
    int channel = 0;
    while (!SaturatesUnderLayers(static_cast<float>(channel))) {
        ++channel;
    }
    return channel;
}

// Flies one lap with the programs' own flight and notes the cell under the camera each frame.
void FlyLap(const TerrainMaps& maps, FlightCheck& flight)
{
    flight = FlightCheck{};
    if (maps.HeightMap.cells.empty()) {
        return;
    }
    Flight camera;
    for (int frame = 1; frame <= kFramesPerLap; ++frame) {
        AdvanceFlight(camera);
        FlightFrame at;
        at.frame = frame;
        // The path keeps well inside the map; the clamp only guards the grid.
        at.cellX = std::clamp(WorldToCell(camera.cameraX, maps.halfExtentX), 0, kMapBound);
        at.cellY = std::clamp(WorldToCell(camera.cameraY, maps.halfExtentY), 0, kMapBound);
        at.height = maps.HeightMap(at.cellX, at.cellY);
        flight.frames.push_back(at);
    }
    const FlightFrame& first = flight.frames.front();
    flight.lowColumn = flight.highColumn = first.cellX;
    flight.lowRow = flight.highRow = first.cellY;
    flight.lowest = flight.highest = first.height;
    for (const FlightFrame& at : flight.frames) {
        flight.lowColumn = std::min(flight.lowColumn, at.cellX);
        flight.highColumn = std::max(flight.highColumn, at.cellX);
        flight.lowRow = std::min(flight.lowRow, at.cellY);
        flight.highRow = std::max(flight.highRow, at.cellY);
        flight.lowest = std::min(flight.lowest, at.height);
        flight.highest = std::max(flight.highest, at.height);
        flight.framesAtTop += at.height >= kTopHeight ? 1 : 0;
    }
}

// The sentence for a file the programs cannot use, with what to do about it.
std::string UnusableWarning(const MapFileCheck& file)
{
    const char* world = FallbackWorld(file.kind);
    const char* path = file.path.c_str();
    switch (file.state) {
    case MapFileState::kMissing:
        return Format("%s was not found: the programs will draw %s. Put your map there under the name %s, or %s "
                      "for flyscape alone%s.",
                      path, world, FileName(file.kind), PngFileName(file.kind), SamplePairHint().c_str());
    case MapFileState::kNotAFile:
        return Format("%s is a folder or a device, not a picture file: the programs will draw %s. Put a bitmap "
                      "file there under the name %s.",
                      path, world, FileName(file.kind));
    case MapFileState::kUnreadable:
        return Format("%s cannot be opened for reading (%s): the programs will draw %s. Check that you may read "
                      "the file.",
                      path, PictureFailureText(file.load).c_str(), world);
    case MapFileState::kReadable:
        break;
    }
    if (file.load.fileSize == 0) {
        return Format("%s is empty: the programs will draw %s. Save the map again as a BMP file.", path, world);
    }
    if (!file.startsWithBm && !file.lookalike.empty()) {
        return Format("%s is %s, not a Windows bitmap (BMP), and flyscape cannot read it either (%s): the "
                      "programs will draw %s. Save the map again from an image editor as a BMP file.",
                      path, file.lookalike.c_str(), file.read.failure.c_str(), world);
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

// The share of the picture's area that the grid reads: its top-left 513 x 513 pixels at most.
double UsedShare(const MapFileCheck& file)
{
    const double area = static_cast<double>(file.width) * static_cast<double>(file.height);
    if (area <= 0.0) {
        return 1.0;
    }
    return static_cast<double>(file.coveredColumns) * static_cast<double>(file.coveredRows) / area;
}

// The sentence for a picture that loses most of its area past the grid's 513 x 513 pixels.
std::string LargePictureWarning(const MapFileCheck& file)
{
    const int width = file.width;
    const int height = file.height;
    const std::string used = IndexRange("column", "columns", 0, file.coveredColumns - 1) + " and " +
                             IndexRange("row", "rows", 0, file.coveredRows - 1);
    std::string dropped;
    if (width > kMapSide) {
        dropped = IndexRange("column", "columns", kMapSide, width - 1);
    }
    if (height > kMapSide) {
        dropped += (dropped.empty() ? "" : " and ") + IndexRange("row", "rows", kMapSide, height - 1);
    }
    // The dropped share is what the rounded used share leaves, so the two always add up to 100%.
    const double usedPercent = std::round(UsedShare(file) * kPercent * kTenths) / kTenths;
    return Format("the picture is %d x %d, but the programs read only its top-left %d x %d pixels: the grid takes "
                  "%s (%.1f%% of the picture's area) and drops %s (the other %.1f%%), without scaling. Scale the "
                  "picture down to %d x %d to fly over all of it, or crop it to the part you want.",
                  width, height, kMapSide, kMapSide, used.c_str(), usedPercent, dropped.c_str(),
                  kPercent - usedPercent, kMapSide, kMapSide);
}

// Warnings about a picture that is read, but not as its author probably meant.
void AddPictureWarnings(MapFileCheck& file)
{
    const int width = file.width;
    const int height = file.height;
    const bool heightMap = file.kind == MapKind::kHeight;
    if (width == kShortSide && height == kShortSide) {
        file.warnings.push_back(Format(
            "the picture is %d x %d, one pixel short of the %d x %d map: column %d and row %d read as %d, "
            "%s along the far right and bottom edges. Make the picture %d x %d.",
            width, height, kMapSide, kMapSide, kMapBound, kMapBound, kOutsideValue, EdgeLook(file.kind), kMapSide,
            kMapSide));
    } else if (width < kMapSide || height < kMapSide) {
        const bool pastRight = width < kMapSide;
        const bool pastBottom = height < kMapSide;
        std::string edges;
        if (pastRight) {
            edges += IndexRange("column", "columns", width, kMapBound) + " (past its right edge)";
        }
        if (pastBottom) {
            edges += (pastRight ? " and " : "") + IndexRange("row", "rows", height, kMapBound) + " (past its bottom edge)";
        }
        const bool oneIndex = pastRight != pastBottom && (pastRight ? width : height) == kMapBound;
        file.warnings.push_back(Format("the picture is %d x %d, smaller than the %d x %d map: %s %s as %d, %s. "
                                       "Scale the picture to %d x %d.",
                                       width, height, kMapSide, kMapSide, edges.c_str(), oneIndex ? "reads" : "read",
                                       kOutsideValue, EdgeLook(file.kind), kMapSide, kMapSide));
    }
    if (UsedShare(file) < kMostDroppedShare) {
        file.warnings.push_back(LargePictureWarning(file));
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

// The sentence for a colour map that paintscape's layers turn mostly white.
std::string WashOutWarning(const MapFileCheck& file)
{
    return Format("paintscape will wash most of this ground out to white: it adds each frame onto itself %d more "
                  "times at a strength of %.2f (about %.2f times the colour in all), so every channel of %d or more "
                  "reaches full intensity, and in %s of the cells all three channels do, which shows as plain white "
                  "(this warning comes once %s of the cells or more do). Darken the colour map until most colours "
                  "have a channel below %d; mid-tones keep their colour. This concerns paintscape only: voxelscape "
                  "draws the colours as they are.",
                  kPaintExtraLayers, static_cast<double>(kPaintLayerAlpha), static_cast<double>(kLayeredGain),
                  LowestSaturatingChannel(), Percent(file.washedOutShare).c_str(),
                  Percent(kWashedOutWarnShare).c_str(), LowestSaturatingChannel());
}

// Fills in one file's findings once the grids and the store's record are known.
void JudgeFile(MapFileCheck& file)
{
    file.state = FileState(file.load);
    if (file.state == MapFileState::kReadable) {
        // What the first bytes say, as the store read them.
        file.startsWithBm = file.read.throughStore && file.load.failure != PictureFailure::kNotBitmap;
        file.lookalike = file.load.lookalike != nullptr ? file.load.lookalike : "";
    }
    file.usable = file.load.failure == PictureFailure::kNone;
    if (!file.usable) {
        file.warnings.push_back(UnusableWarning(file));
        return;
    }
    const std::string name = std::filesystem::path(file.path).filename().string();
    const bool flyscapeName = std::find(std::begin(kFlyscapeOnlyColorNames), std::end(kFlyscapeOnlyColorNames),
                                        name) != std::end(kFlyscapeOnlyColorNames);
    file.programsRead = file.read.throughStore && !flyscapeName;
    if (!file.read.throughStore && std::filesystem::path(name).extension() == ".bmp") {
        file.warnings.push_back(Format("%s is %s under a bitmap's name: flyscape reads it, but voxelscape and "
                                       "paintscape read only Windows bitmaps and will draw %s. Save it as a BMP file "
                                       "for them.",
                                       file.path.c_str(), file.lookalike.empty() ? "another kind of picture" : file.lookalike.c_str(),
                                       FallbackWorld(file.kind)));
    } else if (file.read.throughStore && flyscapeName) {
        file.warnings.push_back(Format("voxelscape and paintscape look for %s, not %s: only flyscape flies it under "
                                       "this name. Name it %s for them.",
                                       FileName(file.kind), name.c_str(), FileName(file.kind)));
    }
    AddPictureWarnings(file);
    if (file.kind == MapKind::kColor && file.washedOutShare >= kWashedOutWarnShare) {
        file.warnings.push_back(WashOutWarning(file));
    }
}

// True when ground of height 255 projects to the top edge or above under this horizon: the eye is
// below it, and such ground hides everything behind it in its column.
bool EyeBelowTopHeight(float horizon)
{
    const ColumnProjection projection = ProjectionForHorizon(horizon);
    return projection.groundAtStep[1] - projection.heightScale * kTopHeight <= 0.0f;
}

// The lowest of voxelscape's horizons (0..86, the mouse row) whose eye is below height 255;
// -1 when none is.
int LowestHorizonBelowTopHeight()
{
    for (int horizon = 0; horizon <= kLowestSteeringRow; ++horizon) {
        if (EyeBelowTopHeight(static_cast<float>(horizon))) {
            return horizon;
        }
    }
    return -1;
}

// A run of consecutive frames over height 255, and why those cells read 255.
struct TopStretch {
    const FlightFrame* first = nullptr;
    const FlightFrame* last = nullptr;
    bool inPicture = false; // a wall the picture itself holds
    bool pastRight = false; // cells past the picture's right edge
    bool pastBottom = false;
};

// The runs of frames over height 255 in lap order; where the cells lie is told from the height
// picture's size.
std::vector<TopStretch> TopStretches(const FlightCheck& flight, int width, int height)
{
    std::vector<TopStretch> stretches;
    const FlightFrame* previous = nullptr;
    for (const FlightFrame& at : flight.frames) {
        if (at.height < kTopHeight) {
            previous = nullptr;
            continue;
        }
        if (previous == nullptr) {
            stretches.push_back(TopStretch{&at, &at});
        }
        TopStretch& stretch = stretches.back();
        stretch.last = &at;
        const bool pastRight = at.cellX >= width;
        const bool pastBottom = at.cellY >= height;
        stretch.pastRight = stretch.pastRight || pastRight;
        stretch.pastBottom = stretch.pastBottom || pastBottom;
        stretch.inPicture = stretch.inPicture || (!pastRight && !pastBottom);
        previous = &at;
    }
    return stretches;
}

// One stretch in words: "headings 40-52 over cells (231, 262) to (240, 258), a wall of height 255
// in the picture".
std::string StretchWords(const TopStretch& stretch)
{
    std::string text = IndexRange("heading", "headings", stretch.first->frame, stretch.last->frame);
    if (stretch.first->cellX == stretch.last->cellX && stretch.first->cellY == stretch.last->cellY) {
        text += Format(" over cell (%d, %d)", stretch.first->cellX, stretch.first->cellY);
    } else {
        text += Format(" over cells (%d, %d) to (%d, %d)", stretch.first->cellX, stretch.first->cellY,
                       stretch.last->cellX, stretch.last->cellY);
    }
    std::string causes;
    if (stretch.inPicture) {
        causes = Format("a wall of height %.0f in the picture", kTopHeight);
    }
    if (stretch.pastRight) {
        causes += std::string(causes.empty() ? "" : " and ") + "past the picture's right edge";
    }
    if (stretch.pastBottom) {
        causes += std::string(causes.empty() ? "" : " and ") + "past the picture's bottom edge";
    }
    return text + ", " + causes;
}

// The sentence for a path that passes over height 255, with the headings, frames and cells.
std::string FlightWarning(const FlightCheck& flight, int width, int height)
{
    const std::vector<TopStretch> stretches = TopStretches(flight, width, height);
    std::string named;
    bool pastEdge = false;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        pastEdge = pastEdge || stretches[i].pastRight || stretches[i].pastBottom;
        if (i < kNamedStretches) {
            named += (i == 0 ? "" : "; ") + StretchWords(stretches[i]);
        }
    }
    if (stretches.size() > kNamedStretches) {
        named += Format("; and %zu more stretches", stretches.size() - kNamedStretches);
    }
    std::string effect;
    const int horizon = LowestHorizonBelowTopHeight();
    if (horizon >= 0) {
        effect = Format(" There the camera flies into the highest ground there is: in voxelscape, with the mouse "
                        "anywhere below the top %d rows of its window, the eye is below height %.0f and that ground "
                        "blocks the view, leaving little but sky.",
                        horizon, kTopHeight);
    }
    if (!EyeBelowTopHeight(kPaintHorizon)) {
        effect += " paintscape's eye stays above it.";
    }
    const std::string remedy =
        pastEdge ? Format(", and make the picture %d x %d so that none of them lies past its edge", kMapSide, kMapSide)
                 : std::string();
    return Format("the flight path passes over ground at height %.0f, the top of the range, in %d of the %d frames of "
                  "each lap (frame n of a lap flies at heading n): %s.%s Keep the cells under the path (%s and %s) "
                  "below %.0f%s.",
                  kTopHeight, flight.framesAtTop, kFramesPerLap, named.c_str(), effect.c_str(),
                  IndexRange("column", "columns", flight.lowColumn, flight.highColumn).c_str(),
                  IndexRange("row", "rows", flight.lowRow, flight.highRow).c_str(), kTopHeight, remedy.c_str());
}

// Flies the lap over the grids and warns when it passes over height 255; a height map that is not
// usable is warned about already (it is 255 everywhere).
void JudgeFlight(MapCheck& check)
{
    FlyLap(check.maps, check.flight);
    if (check.height.usable && check.flight.framesAtTop > 0) {
        check.flight.warnings.push_back(FlightWarning(check.flight, check.height.width, check.height.height));
    }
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

// What the grid reads along one axis of the picture; axis is "column" or "row".
std::string AxisLine(const char* axis, const char* axes, const char* edge, int pictureSide)
{
    if (pictureSide == kMapSide) {
        return Format("  %s: %d in the picture, exactly the grid's %d\n", axes, pictureSide, kMapSide);
    }
    if (pictureSide > kMapSide) {
        return Format("  %s: %d in the picture; the grid reads the first %d, the rest is ignored (not scaled)\n", axes,
                      pictureSide, kMapSide);
    }
    return Format("  %s: %d in the picture; the grid reads %s, and %s %s %d (past the picture's %s edge)\n", axes,
                  pictureSide, pictureSide == 1 ? "it" : "all of them",
                  IndexRange(axis, axes, pictureSide, kMapBound).c_str(), ReadsFor(pictureSide, kMapBound),
                  kOutsideValue, edge);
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
        text += "  file: " + PictureFailureText(file.load) + "\n";
        break;
    case MapFileState::kReadable:
        text += Format("  file: found, %" PRIu64 " bytes, %s\n", file.load.fileSize,
                       file.startsWithBm          ? "begins with \"BM\""
                       : file.lookalike.empty() ? "does not begin with \"BM\""
                                                : file.lookalike.c_str());
        break;
    }
    if (file.usable && !file.read.throughStore) {
        text += Format("  form: %d x %d, read as flyscape reads it (its classic view takes the grid below)\n",
                       file.width, file.height);
        text += AxisLine("column", "columns", "right", file.width);
        text += AxisLine("row", "rows", "bottom", file.height);
    } else if (file.usable) {
        const BmpForm& form = file.load.form;
        const std::string palette = form.bitsPerPixel <= kPaletteLimitBits
                                        ? Format("palette of %d colours", form.paletteSize)
                                        : std::string("no palette");
        text += Format("  form: %d x %d, %d bits per pixel, %s, %s, rows stored %s (%s)\n", form.width, form.height,
                       form.bitsPerPixel, palette.c_str(), CompressionWords(form).c_str(),
                       form.topDown ? "top-down" : "bottom-up", HeaderWords(form.headerKind));
        text += AxisLine("column", "columns", "right", form.width);
        text += AxisLine("row", "rows", "bottom", form.height);
    } else {
        text += Format("  grid: %d in every cell, so the programs draw %s\n", kOutsideValue, FallbackWorld(file.kind));
    }
    if (file.usable) {
        text += file.programsRead ? "  read by: voxelscape, paintscape and flyscape\n"
                                  : Format("  read by: flyscape alone (voxelscape and paintscape read only %s, a "
                                           "Windows bitmap)\n",
                                           FileName(file.kind));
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
        text += Format("  paintscape's layers: %s of cells wash out to white (all three channels %d or more), %s "
                       "lose at least one channel to full intensity; voxelscape shows the colours as they are\n",
                       Percent(file.washedOutShare).c_str(), LowestSaturatingChannel(),
                       Percent(file.saturatedShare).c_str());
    }
    for (const std::string& warning : file.warnings) {
        text += "  warning: " + warning + "\n";
    }
    return text;
}

// The flight's lines: where the path runs, the heights under it, its warnings.
std::string FormatFlight(const FlightCheck& flight)
{
    if (flight.frames.empty()) {
        return std::string();
    }
    std::string text = Format("flight: one lap of %d frames, the same in both programs, over %s and %s\n", kFramesPerLap,
                              IndexRange("column", "columns", flight.lowColumn, flight.highColumn).c_str(),
                              IndexRange("row", "rows", flight.lowRow, flight.highRow).c_str());
    text += Format("  heights under the path: min %.0f, max %.0f; %d of %d frames over height %.0f\n", flight.lowest,
                   flight.highest, flight.framesAtTop, kFramesPerLap, kTopHeight);
    for (const std::string& warning : flight.warnings) {
        text += "  warning: " + warning + "\n";
    }
    return text;
}

// The line of what flyscape's free view makes of the two files.
std::string FormatFlyscape(const FlyscapeCheck& flyscape)
{
    if (flyscape.flies) {
        return Format("flyscape: flies %s and %s in its free view, %d x %d cells; P shows the grids above\n",
                      flyscape.heightName.c_str(), flyscape.colorName.c_str(), flyscape.width, flyscape.height);
    }
    return "flyscape: does not fly them: " + flyscape.refusal + "\n";
}

// The two files as flyscape's free view reads them, and the maps given back at once.
FlyscapeCheck CheckFlyscape(const std::string& heightPath, const std::string& colorPath)
{
    FlyscapeCheck flyscape;
    flyscape.heightName = PrintableText(std::filesystem::path(heightPath).filename().string(), kMostNameBytes);
    flyscape.colorName = PrintableText(std::filesystem::path(colorPath).filename().string(), kMostNameBytes);
    FlyMaps maps;
    flyscape.flies = LoadFlyMaps(heightPath, colorPath, maps, &flyscape.refusal);
    if (flyscape.flies) {
        flyscape.width = maps.levels.front().width;
        flyscape.height = maps.levels.front().height;
    }
    return flyscape;
}

} // namespace

// The grids first, exactly as at start-up (or as P reads them); then the height picture alone,
// read the same way; then flyscape's free view.
void CheckMaps(const std::string& heightPath, const std::string& colorPath, MapCheck& check)
{
    check.height = MapFileCheck{};
    check.color = MapFileCheck{};
    check.height.kind = MapKind::kHeight;
    check.height.path = heightPath;
    check.color.kind = MapKind::kColor;
    check.color.path = colorPath;

    LoadTerrainMapsFromPictures(check.maps, heightPath, colorPath, kLargestMapSide, &check.height.read,
                                &check.color.read);
    check.height.load = check.maps.heightLoad;
    check.color.load = check.maps.colorLoad;
    for (MapFileCheck* file : {&check.height, &check.color}) {
        file->width = file->read.width;
        file->height = file->read.height;
        file->coveredColumns = std::min(file->width, kMapSide);
        file->coveredRows = std::min(file->height, kMapSide);
    }
    if (check.height.read.throughStore) {
        LoadPicture(kMapSlot, heightPath.c_str());
        BeginPixelAccess(kMapSlot);
        ReadHeightChannels(check.height, [](int x, int y) { return ReadPixel(x, y); });
        EndPixelAccess();
    } else if (check.height.read.failure.empty()) {
        Picture picture;
        std::string ignored;
        if (ReadPictureFile(heightPath, 1, kLargestMapSide, &picture, &ignored)) {
            ReadHeightChannels(check.height, [&picture](int x, int y) {
                return picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                      static_cast<std::size_t>(x)];
            });
        }
    }
    FreePicture(kMapSlot);

    HeightStatistics(check.maps.HeightMap, check.height);
    ColorStatistics(check.maps.ColorMap, check.color);
    WashOutStatistics(check.maps.ColorMap, check.color);
    JudgeFile(check.height);
    JudgeFile(check.color);
    JudgeFlight(check);
    check.flyscape = CheckFlyscape(heightPath, colorPath);
}

// Sections in the order the programs read the maps, the flight over them, flyscape's free view,
// then the verdict.
std::string FormatMapCheck(const MapCheck& check)
{
    std::string text = FormatFile(check.height, "height map") + FormatFile(check.color, "colour map") +
                       FormatFlight(check.flight) + FormatFlyscape(check.flyscape);
    const std::size_t warnings =
        check.height.warnings.size() + check.color.warnings.size() + check.flight.warnings.size();
    const char* verdict = "both maps are usable";
    if (!check.height.usable && !check.color.usable) {
        verdict = "neither map is usable";
    } else if (!check.height.usable) {
        verdict = "the height map is not usable";
    } else if (!check.color.usable) {
        verdict = "the colour map is not usable";
    } else if (!check.height.programsRead || !check.color.programsRead) {
        verdict = "both maps are usable by flyscape (voxelscape and paintscape read only height.bmp and color.bmp)";
    }
    text += Format("result: %s, %zu warning%s\n", verdict, warnings, warnings == 1 ? "" : "s");
    return text;
}

// Scripts only need to know whether both pictures will be read.
int MapCheckExitStatus(const MapCheck& check)
{
    return check.height.usable && check.color.usable ? 0 : 1;
}
