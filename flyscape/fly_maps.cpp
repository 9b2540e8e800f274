// Reading and packing flyscape's maps, and the coarser copies that far terrain is read from.
#include "flyscape/fly_maps.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "formats/picture_file.h"
#include "formats/printable_text.h"

namespace {

constexpr uint32_t kByte = 0xFFu;
// Cell word layout: colour in the low three bytes, height in the top one.
constexpr int kHeightShift = 24;
constexpr uint32_t kColorMask = 0x00FFFFFFu;
// Channels of a cell word, at their shifts, for averaging.
constexpr int kCellChannels = 4;
constexpr int kBitsPerChannel = 8;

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

// One coarser copy: each cell the mean (rounded down) of the up to 2 x 2 cells of finer it covers.
MapLevel HalveLevel(const MapLevel& finer)
{
    MapLevel coarser;
    coarser.width = (finer.width + 1) / 2;
    coarser.height = (finer.height + 1) / 2;
    coarser.cells.resize(static_cast<std::size_t>(coarser.width) * static_cast<std::size_t>(coarser.height));
    for (int y = 0; y < coarser.height; ++y) {
        for (int x = 0; x < coarser.width; ++x) {
            uint32_t sums[kCellChannels] = {0, 0, 0, 0};
            uint32_t count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int fx = 2 * x + dx;
                    const int fy = 2 * y + dy;
                    if (fx >= finer.width || fy >= finer.height) {
                        continue;
                    }
                    const uint32_t cell = finer.cells[static_cast<std::size_t>(fy) * static_cast<std::size_t>(finer.width) +
                                                      static_cast<std::size_t>(fx)];
                    for (int c = 0; c < kCellChannels; ++c) {
                        sums[c] += (cell >> (c * kBitsPerChannel)) & kByte;
                    }
                    ++count;
                }
            }
            uint32_t mean = 0;
            for (int c = 0; c < kCellChannels; ++c) {
                mean |= (sums[c] / count) << (c * kBitsPerChannel);
            }
            coarser.cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(coarser.width) + static_cast<std::size_t>(x)] =
                mean;
        }
    }
    return coarser;
}

} // namespace

// Level 0 from the cells, then halvings down to one cell across.
void MakeFlyMaps(int width, int height, std::vector<uint32_t> cells, const std::string& name, FlyMaps& maps)
{
    uint32_t tallest = 0;
    for (const uint32_t cell : cells) {
        tallest = std::max(tallest, CellHeight(cell));
    }
    std::vector<MapLevel> levels(1);
    levels[0].width = width;
    levels[0].height = height;
    levels[0].cells = std::move(cells);
    while (levels.back().width > 1 || levels.back().height > 1) {
        levels.push_back(HalveLevel(levels.back()));
    }
    maps.levels = std::move(levels);
    maps.tallest = tallest;
    maps.name = name;
}

// Both pictures read and checked before anything of maps changes.
bool LoadFlyMaps(const std::string& heightPath, const std::string& colorPath, FlyMaps& maps, std::string* error,
                 std::atomic<int>* step)
{
    const auto begin = [step](LoadStep next) {
        if (step != nullptr) {
            step->store(next);
        }
    };
    begin(kReadingHeights);
    Picture heights;
    std::string why;
    if (!ReadPictureFile(heightPath, kSmallestMapSide, kLargestMapSide, &heights, &why)) {
        *error = PrintableText(heightPath, kMostNameBytes) + ": " + why;
        return false;
    }
    begin(kReadingColours);
    Picture colors;
    if (!ReadPictureFile(colorPath, kSmallestMapSide, kLargestMapSide, &colors, &why)) {
        *error = PrintableText(colorPath, kMostNameBytes) + ": " + why;
        return false;
    }
    begin(kMakingCopies);
    std::vector<uint32_t> cells(heights.pixels.size());
    for (int y = 0; y < heights.height; ++y) {
        const int colorY = static_cast<int>(static_cast<int64_t>(y) * colors.height / heights.height);
        for (int x = 0; x < heights.width; ++x) {
            const int colorX = static_cast<int>(static_cast<int64_t>(x) * colors.width / heights.width);
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(heights.width) + static_cast<std::size_t>(x);
            const uint32_t color = colors.pixels[static_cast<std::size_t>(colorY) * static_cast<std::size_t>(colors.width) +
                                                 static_cast<std::size_t>(colorX)];
            cells[at] = (color & kColorMask) | ((heights.pixels[at] & kByte) << kHeightShift);
        }
    }
    // The pictures are given back before the coarser copies are made.
    const int width = heights.width;
    const int height = heights.height;
    heights = Picture{};
    colors = Picture{};
    MakeFlyMaps(width, height, std::move(cells), std::filesystem::path(heightPath).filename().string(), maps);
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
