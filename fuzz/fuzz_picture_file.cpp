// libFuzzer entry for the picture reader flyscape reads its maps with: every input is read as a
// map file is (bitmap or PNG by its first bytes) up to flyscape's largest side, 8192, and down to
// a side of 1 so that small pictures reach the decoders too. A read picture has its sides within
// the bounds and one pixel each; a refusal is one line. Any broken promise aborts.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Picture picture;
    std::string error;
    const bool read = ReadPictureFrom(MemoryByteSource(data, size), kLeastSide, kLargestMapSide, &picture, &error);
    if (!read) {
        Require(!error.empty() && error.size() < kLongestRefusal && error.find('\n') == std::string::npos);
        return 0;
    }
    Require(picture.width >= kLeastSide && picture.width <= kLargestMapSide);
    Require(picture.height >= kLeastSide && picture.height <= kLargestMapSide);
    Require(picture.pixels.size() == static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (const PixelColor pixel : picture.pixels) {
        Require((pixel & 0xFF000000u) == 0);
    }
    return 0;
}
