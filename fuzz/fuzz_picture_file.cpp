// libFuzzer entry for the picture reader flyscape reads its maps with: every input is read as a
// map file is (bitmap or PNG by its first bytes) up to flyscape's largest side, 8192, and down to
// a side of 1 so that small pictures reach the decoders too. A read picture has its sides within
// the bounds and one pixel each; a refusal is one line. The same bytes read row by row, the first
// channel alone (as flyscape reads its heights), are refused alike or give the same rows. Any
// broken promise aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flyscape/fly_maps.h"
#include "formats/picture_file.h"

namespace {

// The least side read here: every picture the decoders can make.
constexpr int kLeastSide = 1;
// A refusal is a few words; this is far more than any.
constexpr std::size_t kLongestRefusal = 400;

// Stops the run when a promise of the reader does not hold.
void Require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// The first channel of the picture's pixel at, as a read row by row hands it out.
uint16_t FirstChannelOf(const Picture& picture, std::size_t at)
{
    constexpr PixelColor kRed = 0xFFu;
    return picture.deepFirst.empty() ? static_cast<uint16_t>(picture.pixels[at] & kRed) : picture.deepFirst[at];
}

// True for a PNG of palette indices: stb leaves the colours of indices past the palette's end
// unset, so such a picture may read otherwise each time.
bool IsPalettePng(const uint8_t* data, std::size_t size)
{
    constexpr std::size_t kColorTypeAt = 25; // signature, chunk length and type, width, height, depth
    constexpr uint8_t kPalette = 3;
    constexpr uint8_t kPngFirstByte = 0x89;
    return size > kColorTypeAt && data[0] == kPngFirstByte && data[kColorTypeAt] == kPalette;
}

// The bytes read row by row, the first channel alone: read where the whole read was, with the
// same rows in order (the same samples, but for a palette's), else refused in one line.
void RequireRowsAgree(const uint8_t* data, std::size_t size, const Picture& whole, bool wholeRead)
{
    const bool samePixels = wholeRead && !IsPalettePng(data, size);
    int nextRow = 0;
    int width = 0;
    bool agrees = true;
    PictureRows rows;
    rows.begin = [&](int w, int h, bool deep) {
        width = w;
        agrees = agrees && (!wholeRead || (w == whole.width && h == whole.height && deep == !whole.deepFirst.empty()));
        return true;
    };
    rows.row = [&](int y, const PixelColor* colors, const uint16_t* first) {
        agrees = agrees && y == nextRow++ && colors == nullptr && first != nullptr;
        for (int x = 0; agrees && samePixels && x < width; ++x) {
            agrees = first[x] == FirstChannelOf(whole, static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                                            static_cast<std::size_t>(x));
        }
        return true;
    };
    std::string error;
    const bool read = ReadPictureRowsFrom(MemoryByteSource(data, size), kLeastSide, kLargestMapSide,
                                          RowContent::kFirstChannel, rows, &error);
    Require(read == wholeRead && agrees);
    Require(!read || nextRow == whole.height);
    Require(read || (!error.empty() && error.find('\n') == std::string::npos));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Picture picture;
    std::string error;
    const bool read = ReadPictureFrom(MemoryByteSource(data, size), kLeastSide, kLargestMapSide, &picture, &error);
    if (!read) {
        Require(!error.empty() && error.size() < kLongestRefusal && error.find('\n') == std::string::npos);
    } else {
        Require(picture.width >= kLeastSide && picture.width <= kLargestMapSide);
        Require(picture.height >= kLeastSide && picture.height <= kLargestMapSide);
        Require(picture.pixels.size() == static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
        for (const PixelColor pixel : picture.pixels) {
            Require((pixel & 0xFF000000u) == 0);
        }
    }
    RequireRowsAgree(data, size, picture, read);
    return 0;
}
