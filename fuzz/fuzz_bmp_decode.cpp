// libFuzzer entry for the Windows-bitmap reader: every input is decoded keeping the programs'
// map-sized corner and a 3 x 3 corner, and a sound one also keeping flyscape's largest map (8192 x
// 8192); the results are checked against each other and against the header reader. Any broken
// promise aborts, so the fuzzer reports it as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "flyscape/fly_maps.h"
#include "formats/bmp_decode.h"
#include "platform/platform.h"

namespace {

// The small corner: clips every larger picture, so the clipping paths run on small inputs too.
constexpr int kSmallSide = 3;

// Stops the run when a promise of the reader does not hold.
void Require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// A refused decode leaves nothing; a kept one has its declared form and exactly its pixels.
void CheckPicture(const BmpResult& result, const BmpPicture& picture, int side)
{
    if (result.status != BmpStatus::kOk) {
        Require(picture.storedWidth == 0 && picture.storedHeight == 0 && picture.pixels.empty());
        Require(result.reason != nullptr && result.reason[0] != '\0');
        return;
    }
    Require(picture.form.width >= 1 && picture.form.height >= 1);
    Require(picture.storedWidth == (picture.form.width < side ? picture.form.width : side));
    Require(picture.storedHeight == (picture.form.height < side ? picture.form.height : side));
    Require(picture.pixels.size() ==
            static_cast<std::size_t>(picture.storedWidth) * static_cast<std::size_t>(picture.storedHeight));
    for (PixelColor pixel : picture.pixels) {
        Require((pixel & 0xFF000000u) == 0); // a decoded pixel never looks like kInvalidPixel
    }
}

} // namespace

// The pixels of the smaller picture are the larger one's top-left corner.
void RequireCorner(const BmpPicture& smaller, const BmpPicture& larger)
{
    for (int y = 0; y < smaller.storedHeight; ++y) {
        for (int x = 0; x < smaller.storedWidth; ++x) {
            const std::size_t small = static_cast<std::size_t>(y) * static_cast<std::size_t>(smaller.storedWidth) +
                                      static_cast<std::size_t>(x);
            const std::size_t big = static_cast<std::size_t>(y) * static_cast<std::size_t>(larger.storedWidth) +
                                    static_cast<std::size_t>(x);
            Require(smaller.pixels[small] == larger.pixels[big]);
        }
    }
}

// The decodes agree on the outcome, and each smaller corner is the larger one's top-left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const ByteSource source = MemoryByteSource(data, size);
    BmpForm form;
    const BmpResult formResult = ReadBmpForm(source, &form);

    BmpPicture mapPicture;
    const BmpResult mapResult = DecodeBmp(source, kMaxStoredSide, &mapPicture);
    CheckPicture(mapResult, mapPicture, kMaxStoredSide);
    BmpPicture smallPicture;
    const BmpResult smallResult = DecodeBmp(source, kSmallSide, &smallPicture);
    CheckPicture(smallResult, smallPicture, kSmallSide);

    // A refusal by the header reader is the decoder's refusal; past it only the pixel data can fail.
    if (formResult.status != BmpStatus::kOk) {
        Require(mapResult.status == formResult.status);
    } else if (mapResult.status == BmpStatus::kOk) {
        Require(mapPicture.form.width == form.width && mapPicture.form.height == form.height);
        Require(mapPicture.form.pixelOffset == form.pixelOffset && mapPicture.form.paletteSize == form.paletteSize);
    }
    Require(smallResult.status == mapResult.status);
    // A sound picture, kept up to flyscape's largest side too. (A refused one is refused at any
    // side, as the two decodes above show; decoding it once more would only fill a large picture
    // with black before the refusal.)
    if (mapResult.status == BmpStatus::kOk) {
        BmpPicture largestPicture;
        const BmpResult largestResult = DecodeBmp(source, kLargestMapSide, &largestPicture);
        CheckPicture(largestResult, largestPicture, kLargestMapSide);
        Require(largestResult.status == BmpStatus::kOk);
        RequireCorner(smallPicture, mapPicture);
        RequireCorner(mapPicture, largestPicture);
    }
    return 0;
}
