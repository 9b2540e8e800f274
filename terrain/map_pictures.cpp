// Reading the classic grids from either kind of map picture: bitmaps through the image store as
// the programs read them, other pictures through the picture reader under the same 513 x 513 rules.
#include "terrain/map_pictures.h"

#include <algorithm>
#include <cstdint>

#include "formats/file_signature.h"
#include "formats/picture_file.h"
#include "formats/regular_file.h"
#include "platform/platform.h"

namespace {

// ColorMap's channels: red, green, blue.
constexpr int kColorChannels = 3;
// The smallest side a picture may have: one pixel, the rest of the grid reads 255.
constexpr int kLeastSide = 1;

// What the first bytes of a file tell before it is read.
struct FileHead {
    uint64_t size = 0;                 // the file's size
    const char* lookalike = nullptr;   // the format they announce, when it is one the signatures know
};

// True when the file is to go through the image store: it begins with "BM", or it cannot be
// opened or read at all, which the store's record then says in its own words.
bool ReadThroughStore(const std::string& path, FileHead* head)
{
    OpenedFile file;
    FileProblem problem;
    if (!OpenRegularFile(path, &file, &problem)) {
        return true;
    }
    head->size = file.Size();
    uint8_t bytes[kSignatureBytes] = {};
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(file.Size(), kSignatureBytes));
    if (!ReadFileAt(file, 0, bytes, count) || BeginsWithBitmapSignature(bytes, count)) {
        return true;
    }
    head->lookalike = FormatFromSignature(bytes, count);
    return false;
}

// The pixel the grid cell (x, y) reads: the picture's own inside it, kInvalidPixel past its edges.
PixelColor PixelAt(const Picture& picture, int x, int y)
{
    if (x >= picture.width || y >= picture.height) {
        return kInvalidPixel;
    }
    return picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(x)];
}

// The picture reader's reading of path into grid (channels 1: red alone; 3: red, green, blue), the
// grid made first, as the store's half would make it. The record says how the file was read.
void ReadGridThroughReader(FloatGrid& grid, int channels, const std::string& path, int mostSide, const FileHead& head,
                           PictureLoadReport& report, MapPictureRead& read)
{
    if (channels == 1) {
        CreateFloatGrid(grid, kMapBound, kMapBound);
    } else {
        CreateFloatGrid(grid, kMapBound, kMapBound, channels - 1);
    }
    report = PictureLoadReport{};
    report.opened = true;
    report.fileSize = head.size;
    report.lookalike = head.lookalike;
    Picture picture;
    if (!ReadPictureFile(path, kLeastSide, mostSide, &picture, &read.failure)) {
        report.failure = PictureFailure::kRefused;
        picture = Picture{};
    } else {
        report.failure = PictureFailure::kNone;
        read.width = picture.width;
        read.height = picture.height;
    }
    const bool whole = grid.extent0 == kMapBound + 1 && grid.extent1 == kMapBound + 1 && grid.extent2 == channels;
    if (!whole) {
        return;
    }
    for (int y = 0; y <= kMapBound; ++y) {
        for (int x = 0; x <= kMapBound; ++x) {
            const PixelColor pixel = PixelAt(picture, x, y);
            for (int c = 0; c < channels; ++c) {
                grid(x, y, c) = PixelChannel(pixel, c);
            }
        }
    }
}

// What the store's record says of a file it read.
void TakeStoreRecord(const PictureLoadReport& report, MapPictureRead& read)
{
    read.failure = PictureFailureText(report);
    if (report.failure == PictureFailure::kNone) {
        PictureSize(kMapSlot, &read.width, &read.height);
    }
}

} // namespace

// Each map by its own kind, the height first; slot 0 is emptied when the colour map is no bitmap.
void LoadTerrainMapsFromPictures(TerrainMaps& maps, const std::string& heightPath, const std::string& colorPath,
                                 int mostSide, MapPictureRead* heightRead, MapPictureRead* colorRead)
{
    maps.halfExtentX = kHalfExtent;
    maps.halfExtentY = kHalfExtent;
    *heightRead = MapPictureRead{};
    *colorRead = MapPictureRead{};
    FileHead head;
    heightRead->throughStore = ReadThroughStore(heightPath, &head);
    if (heightRead->throughStore) {
        ReadHeightGridThroughStore(maps, heightPath.c_str());
        TakeStoreRecord(maps.heightLoad, *heightRead);
    } else {
        ReadGridThroughReader(maps.HeightMap, 1, heightPath, mostSide, head, maps.heightLoad, *heightRead);
    }
    head = FileHead{};
    colorRead->throughStore = ReadThroughStore(colorPath, &head);
    if (colorRead->throughStore) {
        ReadColorGridThroughStore(maps, colorPath.c_str());
        TakeStoreRecord(maps.colorLoad, *colorRead);
    } else {
        FreePicture(kMapSlot);
        ReadGridThroughReader(maps.ColorMap, kColorChannels, colorPath, mostSide, head, maps.colorLoad, *colorRead);
    }
}
