// Reading flyscape's maps into their planes, their proportions, and the coarser copies that far
// terrain is read from.
#include "flyscape/fly_maps.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

#include "formats/picture_file.h"
#include "formats/printable_text.h"
#include "formats/regular_file.h"
#include "terrain/proportions.h"

namespace {

// How much of a load the heights' rows read make up, and the reading of both pictures: about their
// parts of the time an 8192 x 8192 pair of PNG maps takes, both pictures read at once.
constexpr float kHeightsShare = 0.7f;
constexpr float kReadShare = 0.85f;

constexpr uint32_t kByte = 0xFFu;
// The height's place in an 8-bit cell word.
constexpr int kHeightShift = 24;
// Colour channels of a colour word, at their shifts, for averaging.
constexpr int kColorChannels = 3;
constexpr int kBitsPerChannel = 8;
// An assumed relief stands the maps' heights this share of their longer side tall, and never less
// than an 8-bit picture's levels 0..255 stand.
constexpr float kAssumedReliefShare = 1.0f / 12.0f;
constexpr float kLeastAssumedRelief = 255.0f;

// The names a folder's maps may have, in the order they are looked for: bitmaps first, and the
// colour map under either spelling.
const char* const kHeightNames[] = {"height.bmp", "height.png"};
const char* const kColorNames[] = {"color.bmp", "colour.bmp", "color.png", "colour.png"};
// What a missing map is called in a message: the names looked for.
constexpr const char* kHeightNamesText = "height.bmp or height.png";
constexpr const char* kColorNamesText = "color.bmp, colour.bmp, color.png or colour.png";
// Endings of the pictures a map file may be named with, for telling a missing file from a folder.
const char* const kPictureEndings[] = {".bmp", ".png"};

// The first of the names that is in the folder as anything but a folder, or "": a pipe or a device
// of a map's name is found, so that the reader says what it is. A name the system cannot look up
// (the folder may not be searched) leaves why in failure.
template <std::size_t count>
std::string FirstFileIn(const std::filesystem::path& folder, const char* const (&names)[count], std::error_code* failure)
{
    for (const char* name : names) {
        std::error_code looked;
        const std::filesystem::path path = folder / name;
        const std::filesystem::file_type type = std::filesystem::status(path, looked).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none &&
            type != std::filesystem::file_type::directory) {
            return path.string();
        }
        if (looked && looked != std::errc::no_such_file_or_directory && !*failure) {
            *failure = looked;
        }
    }
    return "";
}

// True when the name ends as a picture file's does, in any letter case.
bool HasPictureEnding(const std::filesystem::path& path)
{
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kPictureEndings), std::end(kPictureEndings), ending) != std::end(kPictureEndings);
}

// True when the file's own name is one of the names.
template <std::size_t count>
bool NamedAs(const std::filesystem::path& file, const char* const (&names)[count])
{
    const std::string name = file.filename().string();
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Rows first..last of coarser: each cell the mean (rounded down) of the up to 2 x 2 cells of finer
// it covers, the height and each colour channel alike. Cells that cover four take a shorter way:
// the red and blue channels summed side by side in one word, green in another (four bytes sum
// to at most 1020, which their 16-bit lanes hold).
void HalveRows(const MapLevel& finer, MapLevel& coarser, int first, int last)
{
    constexpr uint32_t kAlternateBytes = 0x00FF00FFu;
    const auto finerWidth = static_cast<std::size_t>(finer.width);
    const uint8_t* finerColors = finer.colors.data();
    uint8_t* coarserColors = coarser.colors.data();
    const std::size_t bytes = finer.colorBytes;
    for (int y = first; y < last; ++y) {
        const std::size_t rowAt = static_cast<std::size_t>(y) * static_cast<std::size_t>(coarser.width);
        const bool fullRows = 2 * y + 1 < finer.height;
        const int fullCells = fullRows ? finer.width / 2 : 0;
        const std::size_t top = static_cast<std::size_t>(2 * y) * finerWidth;
        const std::size_t bottom = top + finerWidth;
        for (int x = 0; x < fullCells; ++x) {
            const std::size_t at = 2 * static_cast<std::size_t>(x);
            const uint32_t a = CellColor(finerColors, top + at, bytes);
            const uint32_t b = CellColor(finerColors, top + at + 1, bytes);
            const uint32_t c = CellColor(finerColors, bottom + at, bytes);
            const uint32_t d = CellColor(finerColors, bottom + at + 1, bytes);
            const uint32_t redBlue = (a & kAlternateBytes) + (b & kAlternateBytes) + (c & kAlternateBytes) + (d & kAlternateBytes);
            const uint32_t green = ((a >> 8) & kAlternateBytes) + ((b >> 8) & kAlternateBytes) + ((c >> 8) & kAlternateBytes) +
                                   ((d >> 8) & kAlternateBytes);
            StoreCellColor(coarserColors, rowAt + static_cast<std::size_t>(x),
                           ((redBlue >> 2) & kAlternateBytes) | (((green >> 2) & kAlternateBytes) << 8), bytes);
            const uint32_t height = static_cast<uint32_t>(finer.heights[top + at]) + finer.heights[top + at + 1] +
                                    finer.heights[bottom + at] + finer.heights[bottom + at + 1];
            coarser.heights[rowAt + static_cast<std::size_t>(x)] = static_cast<uint16_t>(height / 4);
        }
        for (int x = fullCells; x < coarser.width; ++x) {
            uint32_t height = 0;
            uint32_t sums[kColorChannels] = {0, 0, 0};
            uint32_t covered = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int fx = 2 * x + dx;
                    const int fy = 2 * y + dy;
                    if (fx >= finer.width || fy >= finer.height) {
                        continue;
                    }
                    const std::size_t at = static_cast<std::size_t>(fy) * finerWidth + static_cast<std::size_t>(fx);
                    height += finer.heights[at];
                    const uint32_t color = CellColor(finerColors, at, bytes);
                    for (int c = 0; c < kColorChannels; ++c) {
                        sums[c] += (color >> (c * kBitsPerChannel)) & kByte;
                    }
                    ++covered;
                }
            }
            uint32_t mean = 0;
            for (int c = 0; c < kColorChannels; ++c) {
                mean |= (sums[c] / covered) << (c * kBitsPerChannel);
            }
            coarser.heights[rowAt + static_cast<std::size_t>(x)] = static_cast<uint16_t>(height / covered);
            StoreCellColor(coarserColors, rowAt + static_cast<std::size_t>(x), mean, bytes);
        }
    }
}

// Calls work(first, last) over bands of rows 0..rows that together cover them, on up to threads
// threads (the caller's among them), and returns once all are done. Bands are at least
// kLeastBandRows rows, so small planes take one thread.
template <class Work>
void ForEachBand(int rows, int threads, Work work)
{
    constexpr int kLeastBandRows = 64;
    const int bands = std::max(1, std::min(threads, rows / kLeastBandRows));
    std::vector<std::thread> helpers;
    for (int band = 1; band < bands; ++band) {
        helpers.emplace_back([=] { work(rows * band / bands, rows * (band + 1) / bands); });
    }
    work(0, rows / bands);
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

// One coarser copy, half the size of finer (sides rounded up), its rows shared among threads.
MapLevel HalveLevel(const MapLevel& finer, int threads)
{
    MapLevel coarser;
    coarser.width = (finer.width + 1) / 2;
    coarser.height = (finer.height + 1) / 2;
    const std::size_t count = static_cast<std::size_t>(coarser.width) * static_cast<std::size_t>(coarser.height);
    coarser.heights.resize(count);
    coarser.colorBytes = finer.colorBytes;
    coarser.colors.resize(ColorPlaneBytes(count, coarser.colorBytes));
    ForEachBand(coarser.height, threads, [&](int first, int last) { HalveRows(finer, coarser, first, last); });
    return coarser;
}

// The full-size level from its planes, then its coarser copies, down to one cell across: every
// level of the maps is made here.
std::vector<MapLevel> BuildLevels(int width, int height, std::vector<uint16_t> heights, std::vector<uint8_t> colors,
                                  int threads)
{
    std::vector<MapLevel> levels(1);
    levels[0].width = width;
    levels[0].height = height;
    levels[0].heights = std::move(heights);
    levels[0].colors = std::move(colors);
    levels[0].colorBytes = ColorBytesFor(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    while (levels.back().width > 1 || levels.back().height > 1) {
        MapLevel coarser = HalveLevel(levels.back(), threads);
        levels.push_back(std::move(coarser));
    }
    return levels;
}

// The proportions file beside the height picture: true with the proportions read, false without
// a file there (found false) or, with the file named in error, when it cannot be read.
bool ReadFolderProportions(const std::string& heightPath, MapProportions* proportions, bool* found, std::string* error)
{
    const std::filesystem::path path = std::filesystem::path(heightPath).parent_path() / kProportionsFileName;
    std::error_code failure;
    *found = std::filesystem::symlink_status(path, failure).type() != std::filesystem::file_type::not_found && !failure;
    if (!*found) {
        return false;
    }
    std::string text;
    FileProblem problem;
    std::string why;
    if (!ReadWholeFile(path.string(), kMostProportionsBytes, &text, &problem)) {
        why = FileProblemText(problem);
    } else if (ParseProportions(text, proportions, &why)) {
        return true;
    }
    *error = PrintableText(path.string(), kMostNameBytes) + ": " + why;
    return false;
}

} // namespace

// The maps' own units, the exaggeration held to its bounds, the tallest cell to kTallestGround.
float UnitsPerStep(const FlyMaps& maps, float exaggeration)
{
    const float held = exaggeration >= kLeastExaggeration ? std::min(exaggeration, kMostExaggeration) : 1.0f;
    const float units = maps.unitsPerStep * held;
    const float tallest = static_cast<float>(maps.tallest);
    return tallest * units > kTallestGround ? kTallestGround / tallest : units;
}

// Level 0 from the planes, then halvings down to one cell across.
void MakeFlyMapsOfPlanes(int width, int height, std::vector<uint16_t> heights, std::vector<uint32_t> colors,
                         Relief relief, float unitsPerStep, const std::string& name, FlyMaps& maps, int threads)
{
    uint16_t tallest = 0;
    for (const uint16_t step : heights) {
        tallest = std::max(tallest, step);
    }
    const std::size_t bytes = ColorBytesFor(colors.size());
    std::vector<uint8_t> plane(ColorPlaneBytes(colors.size(), bytes));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        StoreCellColor(plane.data(), i, colors[i], bytes);
    }
    colors = {};
    maps.levels = BuildLevels(width, height, std::move(heights), std::move(plane), threads);
    maps.tallest = tallest;
    maps.unitsPerStep = unitsPerStep;
    maps.relief = relief;
    maps.deepHeights = false;
    maps.name = name;
    maps.reliefNote.clear();
}

// Each word split into its height (times 256) and its colour.
void MakeFlyMaps(int width, int height, const std::vector<uint32_t>& cells, const std::string& name, FlyMaps& maps)
{
    std::vector<uint16_t> heights(cells.size());
    std::vector<uint32_t> colors(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        heights[i] = static_cast<uint16_t>((cells[i] >> kHeightShift) * kStepsPerByteLevel);
        colors[i] = cells[i] & kCellColorMask;
    }
    MakeFlyMapsOfPlanes(width, height, std::move(heights), std::move(colors), Relief::kClassic,
                        1.0f / static_cast<float>(kStepsPerByteLevel), name, maps);
}

namespace {

// The height picture read straight into a plane of stored heights (a 16-bit sample as it is, an
// 8-bit level times 256), its lowest and highest noted; the read gives up once stop is set.
struct HeightRead {
    int width = 0;
    int height = 0;
    bool deep = false;
    std::vector<uint16_t> steps;
    uint16_t lowest = UINT16_MAX;
    uint16_t highest = 0;
    bool read = false;
    std::string why;
};

// Rows a read has and has read, counted for LoadProgress where one is given.
struct RowCount {
    std::atomic<int>* rows = nullptr;
    std::atomic<int>* read = nullptr;
};

// The picture's rows counted, once known.
void CountRows(const RowCount& count, int rows)
{
    if (count.rows != nullptr) {
        count.rows->store(rows, std::memory_order_relaxed);
    }
}

// One more row read.
void CountRow(const RowCount& count)
{
    if (count.read != nullptr) {
        count.read->fetch_add(1, std::memory_order_relaxed);
    }
}

// Reads the height picture at path into read (each PNG inflated aside with threads above 1).
void ReadHeights(const std::string& path, HeightRead& read, const std::atomic<bool>& stop, int threads,
                 const RowCount& count)
{
    PictureRows rows;
    rows.begin = [&read, &stop, &count](int width, int height, bool deep) {
        CountRows(count, height);
        read.width = width;
        read.height = height;
        read.deep = deep;
        read.steps.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        return !stop.load(std::memory_order_relaxed);
    };
    // Each row appended as it comes: the plane's memory is taken a row at a time, never cleared first.
    rows.row = [&read, &stop, &count](int, const PixelColor*, const uint16_t* samples) {
        read.steps.resize(read.steps.size() + static_cast<std::size_t>(read.width));
        uint16_t* into = read.steps.data() + read.steps.size() - static_cast<std::size_t>(read.width);
        const uint32_t scale = read.deep ? 1 : kStepsPerByteLevel;
        uint16_t lowest = read.lowest;
        uint16_t highest = read.highest;
        for (int x = 0; x < read.width; ++x) {
            const auto step = static_cast<uint16_t>(samples[x] * scale);
            into[x] = step;
            lowest = std::min(lowest, step);
            highest = std::max(highest, step);
        }
        read.lowest = lowest;
        read.highest = highest;
        CountRow(count);
        return !stop.load(std::memory_order_relaxed);
    };
    read.read =
        ReadPictureRows(path, kSmallestMapSide, kLargestMapSide, RowContent::kFirstChannel, rows, &read.why, threads);
    if (!read.read) {
        read.steps = {};
    }
}

// The colour picture read straight into a colour plane (at its own size).
struct ColorRead {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> colors;
    std::size_t colorBytes = kWordColorBytes;
    bool read = false;
    std::string why;
};

// Reads the colour picture at path into read; the read gives up once stop is set.
void ReadColors(const std::string& path, ColorRead& read, const std::atomic<bool>& stop, int threads,
                const RowCount& count)
{
    PictureRows rows;
    rows.begin = [&read, &stop, &count](int width, int height, bool) {
        CountRows(count, height);
        read.width = width;
        read.height = height;
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        read.colorBytes = ColorBytesFor(cells);
        read.colors.reserve(ColorPlaneBytes(cells, read.colorBytes));
        return !stop.load(std::memory_order_relaxed);
    };
    // Each row appended as it comes, as the heights are; the padding once all are in.
    rows.row = [&read, &stop, &count](int, const PixelColor* colors, const uint16_t*) {
        const std::size_t first = read.colors.size() / read.colorBytes;
        read.colors.resize(read.colors.size() + static_cast<std::size_t>(read.width) * read.colorBytes);
        for (int x = 0; x < read.width; ++x) {
            StoreCellColor(read.colors.data(), first + static_cast<std::size_t>(x), colors[x], read.colorBytes);
        }
        CountRow(count);
        return !stop.load(std::memory_order_relaxed);
    };
    read.read = ReadPictureRows(path, kSmallestMapSide, kLargestMapSide, RowContent::kColors, rows, &read.why, threads);
    if (read.read) {
        read.colors.resize(read.colors.size() + kColorPadding);
    } else {
        read.colors = {};
    }
}

// A colour plane of another size stretched over width x height cells (nearest pixel).
std::vector<uint8_t> StretchColors(const ColorRead& colors, int width, int height)
{
    const std::size_t bytes = ColorBytesFor(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<uint8_t> plane(ColorPlaneBytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), bytes));
    for (int y = 0; y < height; ++y) {
        const int colorY = static_cast<int>(static_cast<int64_t>(y) * colors.height / height);
        for (int x = 0; x < width; ++x) {
            const int colorX = static_cast<int>(static_cast<int64_t>(x) * colors.width / width);
            const std::size_t from =
                static_cast<std::size_t>(colorY) * static_cast<std::size_t>(colors.width) + static_cast<std::size_t>(colorX);
            const std::size_t to = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            StoreCellColor(plane.data(), to, CellColor(colors.colors.data(), from, colors.colorBytes), bytes);
        }
    }
    return plane;
}

} // namespace

// Both pictures read at once where there are threads (each straight into the plane the maps keep),
// and the proportions, all checked before anything of maps changes. A height picture that cannot
// be read stops the colours' read; the height's refusal is told before the colour's.
bool LoadFlyMaps(const std::string& heightPath, const std::string& colorPath, FlyMaps& maps, std::string* error,
                 LoadProgress* progress, int threads)
{
    const auto begin = [progress](LoadStep next) {
        if (progress != nullptr) {
            progress->step.store(next);
        }
    };
    RowCount heightCount;
    RowCount colorCount;
    if (progress != nullptr) {
        heightCount = {&progress->heightRows, &progress->heightRowsRead};
        colorCount = {&progress->colorRows, &progress->colorRowsRead};
    }
    begin(kReadingHeights);
    HeightRead heights;
    ColorRead colors;
    std::atomic<bool> stopColors{false};
    const std::atomic<bool> never{false};
    std::thread colorReader;
    if (threads > 1) {
        colorReader = std::thread([&] { ReadColors(colorPath, colors, stopColors, threads, colorCount); });
    }
    ReadHeights(heightPath, heights, never, threads, heightCount);
    if (!heights.read) {
        stopColors.store(true);
        if (colorReader.joinable()) {
            colorReader.join();
        }
        *error = PrintableText(heightPath, kMostNameBytes) + ": " + heights.why;
        return false;
    }
    begin(kReadingColours);
    if (colorReader.joinable()) {
        colorReader.join();
    } else {
        ReadColors(colorPath, colors, never, threads, colorCount);
    }
    if (!colors.read) {
        *error = PrintableText(colorPath, kMostNameBytes) + ": " + colors.why;
        return false;
    }
    MapProportions proportions;
    bool proportionsFound = false;
    if (!ReadFolderProportions(heightPath, &proportions, &proportionsFound, error) && proportionsFound) {
        return false;
    }
    begin(kMakingCopies);
    const bool deep = heights.deep;
    const int width = heights.width;
    const int height = heights.height;
    const uint16_t lowest = heights.lowest;
    const uint16_t highest = heights.highest;
    const Relief relief = proportionsFound ? Relief::kProportions : deep ? Relief::kAssumed : Relief::kClassic;
    if (relief != Relief::kClassic && lowest > 0) {
        ForEachBand(height, threads, [&](int first, int last) {
            const std::size_t from = static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
            const std::size_t to = static_cast<std::size_t>(last) * static_cast<std::size_t>(width);
            for (std::size_t i = from; i < to; ++i) {
                heights.steps[i] = static_cast<uint16_t>(heights.steps[i] - lowest);
            }
        });
    }
    const float stepsPerValue = deep ? 1.0f : static_cast<float>(kStepsPerByteLevel);
    float unitsPerStep = 1.0f / static_cast<float>(kStepsPerByteLevel);
    std::string note;
    if (relief == Relief::kProportions) {
        unitsPerStep = static_cast<float>(proportions.heightMetres / proportions.cellMetres / kHeightUnitInCells) /
                       stepsPerValue;
    } else if (relief == Relief::kAssumed) {
        const float side = static_cast<float>(std::max(width, height));
        const float units = std::max(kLeastAssumedRelief, side * kAssumedReliefShare / kHeightUnitInCells);
        unitsPerStep = units / static_cast<float>(std::max(1, highest - lowest));
        note = PrintableText(std::filesystem::path(heightPath).filename().string(), kMostNameBytes) +
               ": 16-bit heights without a proportions.txt beside them: flown with a relief of a twelfth of the "
               "map's side (Z and X change it)";
    }
    // A colour picture of the heights' size is the plane as it was read; another is stretched,
    // and given back before the coarser copies are made.
    std::vector<uint8_t> colorPlane =
        colors.width == width && colors.height == height ? std::move(colors.colors) : StretchColors(colors, width, height);
    colors = ColorRead{};
    maps.levels.clear();
    maps.levels = BuildLevels(width, height, std::move(heights.steps), std::move(colorPlane), threads);
    maps.tallest = relief == Relief::kClassic ? highest : static_cast<uint16_t>(highest - lowest);
    maps.unitsPerStep = unitsPerStep;
    maps.relief = relief;
    maps.deepHeights = deep;
    maps.name = std::filesystem::path(heightPath).filename().string();
    maps.reliefNote = note;
    begin(kLoadDone);
    return true;
}

// Rows read over rows, held to 0..1; the step's own share once the reading is through.
float LoadProgressShare(const LoadProgress& progress)
{
    const int step = progress.step.load();
    if (step >= kLoadDone) {
        return 1.0f;
    }
    if (step >= kMakingCopies) {
        return kReadShare;
    }
    const auto part = [](const std::atomic<int>& rows, const std::atomic<int>& read) {
        const int all = rows.load(std::memory_order_relaxed);
        const int done = read.load(std::memory_order_relaxed);
        return all > 0 ? std::min(1.0f, static_cast<float>(done) / static_cast<float>(all)) : 0.0f;
    };
    return kHeightsShare * part(progress.heightRows, progress.heightRowsRead) +
           (kReadShare - kHeightsShare) * part(progress.colorRows, progress.colorRowsRead);
}

// A folder, or a file and its folder; the bitmap before the PNG of each name.
bool FindMapsInFolder(const std::string& folder, std::string* heightPath, std::string* colorPath, std::string* error)
{
    const std::filesystem::path named(folder.empty() ? "." : folder);
    const std::string shown = PrintableText(named.string(), kMostNameBytes);
    std::error_code failure;
    const std::filesystem::file_type type = std::filesystem::status(named, failure).type();
    if (type == std::filesystem::file_type::not_found) {
        *error = std::string(HasPictureEnding(named) ? "no such file: " : "no such folder: ") + shown;
        return false;
    }
    if (failure) {
        *error = "cannot look into " + shown + ": " + failure.message();
        return false;
    }
    // A file stands for its folder's maps, and for itself where it is named as one of them.
    const bool file = type != std::filesystem::file_type::directory;
    const std::filesystem::path where = file ? (named.has_parent_path() ? named.parent_path() : ".") : named;
    *heightPath = file && NamedAs(named, kHeightNames) ? named.string() : FirstFileIn(where, kHeightNames, &failure);
    *colorPath = file && NamedAs(named, kColorNames) ? named.string() : FirstFileIn(where, kColorNames, &failure);
    if (!heightPath->empty() && !colorPath->empty()) {
        return true;
    }
    const std::string place = PrintableText(where.string(), kMostNameBytes);
    if (failure) {
        *error = "cannot look into " + place + ": " + failure.message();
    } else if (heightPath->empty()) {
        *error = std::string("no ") + kHeightNamesText + " in " + place +
                 (colorPath->empty() ? "" : " beside " + std::filesystem::path(*colorPath).filename().string());
    } else {
        *error = std::string("no ") + kColorNamesText + " in " + place + " beside " +
                 std::filesystem::path(*heightPath).filename().string();
    }
    return false;
}
