// Reading flyscape's maps into their planes, their proportions, and the coarser copies that far
// terrain is read from.
#include "flyscape/fly_maps.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "formats/picture_file.h"
#include "formats/printable_text.h"
#include "formats/regular_file.h"
#include "terrain/proportions.h"

namespace {

constexpr uint32_t kByte = 0xFFu;
// The height's place in an 8-bit cell word.
constexpr int kHeightShift = 24;
constexpr uint32_t kColorMask = 0x00FFFFFFu;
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

// One coarser copy: each cell the mean (rounded down) of the up to 2 x 2 cells of finer it covers,
// the height and each colour channel alike.
MapLevel HalveLevel(const MapLevel& finer)
{
    MapLevel coarser;
    coarser.width = (finer.width + 1) / 2;
    coarser.height = (finer.height + 1) / 2;
    const std::size_t count = static_cast<std::size_t>(coarser.width) * static_cast<std::size_t>(coarser.height);
    coarser.heights.resize(count);
    coarser.colors.resize(count);
    for (int y = 0; y < coarser.height; ++y) {
        for (int x = 0; x < coarser.width; ++x) {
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
                    const std::size_t at = static_cast<std::size_t>(fy) * static_cast<std::size_t>(finer.width) +
                                           static_cast<std::size_t>(fx);
                    height += finer.heights[at];
                    for (int c = 0; c < kColorChannels; ++c) {
                        sums[c] += (finer.colors[at] >> (c * kBitsPerChannel)) & kByte;
                    }
                    ++covered;
                }
            }
            uint32_t mean = 0;
            for (int c = 0; c < kColorChannels; ++c) {
                mean |= (sums[c] / covered) << (c * kBitsPerChannel);
            }
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(coarser.width) + static_cast<std::size_t>(x);
            coarser.heights[at] = static_cast<uint16_t>(height / covered);
            coarser.colors[at] = mean;
        }
    }
    return coarser;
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
                         Relief relief, float unitsPerStep, const std::string& name, FlyMaps& maps)
{
    uint16_t tallest = 0;
    for (const uint16_t step : heights) {
        tallest = std::max(tallest, step);
    }
    std::vector<MapLevel> levels(1);
    levels[0].width = width;
    levels[0].height = height;
    levels[0].heights = std::move(heights);
    levels[0].colors = std::move(colors);
    while (levels.back().width > 1 || levels.back().height > 1) {
        levels.push_back(HalveLevel(levels.back()));
    }
    maps.levels = std::move(levels);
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
        colors[i] = cells[i] & kColorMask;
    }
    MakeFlyMapsOfPlanes(width, height, std::move(heights), std::move(colors), Relief::kClassic,
                        1.0f / static_cast<float>(kStepsPerByteLevel), name, maps);
}

// Both pictures and the proportions read and checked before anything of maps changes.
bool LoadFlyMaps(const std::string& heightPath, const std::string& colorPath, FlyMaps& maps, std::string* error,
                 std::atomic<int>* step)
{
    const auto begin = [step](LoadStep next) {
        if (step != nullptr) {
            step->store(next);
        }
    };
    begin(kReadingHeights);
    Picture heightPicture;
    std::string why;
    if (!ReadPictureFile(heightPath, kSmallestMapSide, kLargestMapSide, &heightPicture, &why)) {
        *error = PrintableText(heightPath, kMostNameBytes) + ": " + why;
        return false;
    }
    begin(kReadingColours);
    Picture colors;
    if (!ReadPictureFile(colorPath, kSmallestMapSide, kLargestMapSide, &colors, &why)) {
        *error = PrintableText(colorPath, kMostNameBytes) + ": " + why;
        return false;
    }
    MapProportions proportions;
    bool proportionsFound = false;
    if (!ReadFolderProportions(heightPath, &proportions, &proportionsFound, error) && proportionsFound) {
        return false;
    }
    begin(kMakingCopies);
    const bool deep = !heightPicture.deepFirst.empty();
    const std::size_t count = heightPicture.pixels.size();
    // Heights in steps: a 16-bit sample as it is, an 8-bit level times 256.
    std::vector<uint16_t> heights(count);
    uint16_t lowest = UINT16_MAX;
    uint16_t highest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        heights[i] = deep ? heightPicture.deepFirst[i]
                          : static_cast<uint16_t>((heightPicture.pixels[i] & kByte) * kStepsPerByteLevel);
        lowest = std::min(lowest, heights[i]);
        highest = std::max(highest, heights[i]);
    }
    const Relief relief = proportionsFound ? Relief::kProportions : deep ? Relief::kAssumed : Relief::kClassic;
    if (relief != Relief::kClassic) {
        for (uint16_t& stored : heights) {
            stored = static_cast<uint16_t>(stored - lowest);
        }
    }
    const int width = heightPicture.width;
    const int height = heightPicture.height;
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
    std::vector<uint32_t> colorPlane(count);
    for (int y = 0; y < height; ++y) {
        const int colorY = static_cast<int>(static_cast<int64_t>(y) * colors.height / height);
        for (int x = 0; x < width; ++x) {
            const int colorX = static_cast<int>(static_cast<int64_t>(x) * colors.width / width);
            colorPlane[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                colors.pixels[static_cast<std::size_t>(colorY) * static_cast<std::size_t>(colors.width) +
                              static_cast<std::size_t>(colorX)] & kColorMask;
        }
    }
    // The pictures are given back before the coarser copies are made.
    heightPicture = Picture{};
    colors = Picture{};
    MakeFlyMapsOfPlanes(width, height, std::move(heights), std::move(colorPlane), relief, unitsPerStep,
                        std::filesystem::path(heightPath).filename().string(), maps);
    maps.deepHeights = deep;
    maps.reliefNote = note;
    begin(kLoadDone);
    return true;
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
