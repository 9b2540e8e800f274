// The Windows-bitmap reader: every pixel layout decoded pixel by pixel from small pictures built
// byte by byte, and broken files refused without harm.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/bmp_decode.h"
#include "platform/platform.h"
#include "tests/fixtures/bmp_variants.h"
#include "tests/fixtures/bmp_writer.h"

namespace {

// The picture's pixels at their places, and its form.
void ExpectDecoded(const DecodeCase& c, const BmpPicture& picture)
{
    // A negative fixture height means the rows are stored top-down, so the sign is checked through
    // topDown and the form must report the magnitude: a fixture height of -2 expects height 2 and
    // topDown true.
    const int width = c.fixture.width;
    const int height = c.fixture.height < 0 ? -c.fixture.height : c.fixture.height;
    EXPECT_EQ(picture.form.headerKind, c.kind);
    EXPECT_EQ(picture.form.width, width);
    EXPECT_EQ(picture.form.height, height);
    EXPECT_EQ(picture.form.topDown, c.fixture.height < 0);
    EXPECT_EQ(picture.form.bitsPerPixel, c.fixture.bitsPerPixel);
    EXPECT_EQ(picture.form.compression, c.fixture.compression);
    EXPECT_EQ(picture.form.paletteSize, c.paletteSize);
    // These three checks assert rather than expect because the loop below indexes both vectors; a
    // short pixel vector would be read past its end. A failure returns from this helper only, so
    // the caller goes on to its next case.
    ASSERT_EQ(picture.storedWidth, width);
    ASSERT_EQ(picture.storedHeight, height);
    ASSERT_EQ(picture.pixels.size(), c.expected.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are compared row by row from the top, whatever order the file stored them in:
            // in a picture 3 wide, pixel (1, 1) is at index 1 * 3 + 1 = 4.
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            EXPECT_EQ(picture.pixels[i], c.expected[i]) << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(BmpDecode, EveryVariantDecodesPixelByPixel)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = BuildBmp(c.fixture);
        BmpPicture picture;
        const BmpResult result = DecodeBmp(MemoryByteSource(bytes.data(), bytes.size()), kMaxStoredSide, &picture);
        // A refusal ends the whole test here, since there would be no picture to compare; the
        // trace above names the case and the reason follows it.
        ASSERT_EQ(result.status, BmpStatus::kOk) << result.reason;
        ExpectDecoded(c, picture);
    }
}

TEST(BmpDecode, KeepsOnlyTheTopLeftCorner)
{
    // The expectations below are tied to the first case in the list being the 3 x 2 picture with
    // kA, kB on its top row and kD, kE under them. Putting another case first breaks this test.
    const DecodeCase c = DecodeCases()[0];
    const std::vector<uint8_t> bytes = BuildBmp(c.fixture);
    BmpPicture picture;
    // The third argument limits each stored side, here to 2. The form still reports the full 3 x
    // 2, while the width is cut to 2 and the height already fits.
    ASSERT_EQ(DecodeBmp(MemoryByteSource(bytes.data(), bytes.size()), 2, &picture).status, BmpStatus::kOk);
    EXPECT_EQ(picture.form.width, 3);
    EXPECT_EQ(picture.form.height, 2);
    EXPECT_EQ(picture.storedWidth, 2);
    EXPECT_EQ(picture.storedHeight, 2);
    // Stored rows are packed to the stored width: kD follows kB directly, and the cut third column
    // leaves no gap.
    EXPECT_EQ(picture.pixels, (std::vector<PixelColor>{kA, kB, kD, kE}));
}


TEST(BmpDecode, BrokenFilesAreRefusedAndLeaveNothing)
{
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        BmpPicture picture;
        picture.storedWidth = 7; // shows that a refusal clears the result
        const BmpResult result = DecodeBmp(MemoryByteSource(c.bytes.data(), c.bytes.size()), kMaxStoredSide, &picture);
        EXPECT_EQ(result.status, c.status) << result.reason;
        // Wrapping the reason in a std::string compares its characters; a bare comparison with the
        // literal would compare pointers.
        EXPECT_NE(std::string(result.reason), "");
        EXPECT_EQ(picture.storedWidth, 0);
        EXPECT_EQ(picture.storedHeight, 0);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

// Decoding never fails other than cleanly: every prefix of every sound picture, and every
// header byte set to 0x00 or 0xFF, gives either a whole picture or an empty one.
TEST(BmpDecode, CutAndCorruptedCopiesDecodeWholeOrNotAtAll)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = BuildBmp(c.fixture);
        std::vector<std::vector<uint8_t>> variants;
        // Lengths run from 0, an empty file, to one byte short of the whole; the complete picture
        // is left to the pixel-by-pixel test.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            variants.push_back(Cut(bytes, length));
        }
        // The first two bytes, the bitmap signature, are left alone so that the damage falls on
        // the fields behind it. The bound of 80 reaches past the 14-byte file header and 66 bytes
        // further, and the minimum keeps the index inside smaller files.
        for (std::size_t i = 2; i < std::min<std::size_t>(bytes.size(), 80); ++i) {
            for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
                std::vector<uint8_t> corrupted = bytes;
                corrupted[i] = value;
                variants.push_back(corrupted);
            }
        }
        for (const std::vector<uint8_t>& variant : variants) {
            // A new picture for each variant, so that no pixels from an earlier success can be
            // mistaken for this one's result.
            BmpPicture picture;
            const BmpResult result = DecodeBmp(MemoryByteSource(variant.data(), variant.size()), kMaxStoredSide, &picture);
            // Either outcome is accepted, because some damage still leaves a decodable picture.
            // What must hold is agreement: success comes with sides within the limit and exactly
            // width times height pixels, refusal with nothing stored.
            if (result.status == BmpStatus::kOk) {
                EXPECT_GE(picture.storedWidth, 1);
                EXPECT_LE(picture.storedWidth, kMaxStoredSide);
                EXPECT_LE(picture.storedHeight, kMaxStoredSide);
                EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.storedWidth) * static_cast<std::size_t>(picture.storedHeight));
            } else {
                EXPECT_TRUE(picture.pixels.empty());
                EXPECT_EQ(picture.storedWidth, 0);
            }
        }
        // A sound picture cut anywhere inside its headers or palette is refused.
        const std::size_t pixelStart = bytes.size() - c.fixture.pixelData.size();
        // BuildBmp puts the pixel data last, so the file size less that data is where the pixels
        // start. The loop stops before that length, at which headers and palette are whole and
        // only pixels are missing.
        for (std::size_t length = 0; length < pixelStart; ++length) {
            const std::vector<uint8_t> cut = Cut(bytes, length);
            BmpPicture picture;
            EXPECT_NE(DecodeBmp(MemoryByteSource(cut.data(), cut.size()), kMaxStoredSide, &picture).status, BmpStatus::kOk) << "length " << length;
        }
    }
}

TEST(BmpDecode, HeadersAloneDescribeThePicture)
{
    // The form describes 600 x 700 pixels but only two bytes of pixel data follow, so this passes
    // only if ReadBmpForm judges the headers without needing the pixels.
    const std::vector<uint8_t> bytes = BuildBmp({.headerSize = 108, .width = 600, .height = -700, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 3,
                                                 .palette = {kA, kB, kC}, .pixelData = {0, 1}});
    BmpForm form;
    const BmpResult result = ReadBmpForm(MemoryByteSource(bytes.data(), bytes.size()), &form);
    ASSERT_EQ(result.status, BmpStatus::kOk) << result.reason;
    EXPECT_EQ(form.headerKind, BmpHeaderKind::kV4);
    EXPECT_EQ(form.headerSize, 108u);
    EXPECT_EQ(form.width, 600);
    EXPECT_EQ(form.height, 700);
    EXPECT_TRUE(form.topDown);
    EXPECT_EQ(form.bitsPerPixel, 8);
    EXPECT_EQ(form.compression, kBmpRle8);
    EXPECT_EQ(form.paletteSize, 3);
    // The 14-byte file header, the 108-byte information header and three palette entries of four
    // bytes each: 134.
    EXPECT_EQ(form.pixelOffset, 14u + 108u + 12u);
    EXPECT_STREQ(BmpStatusName(BmpStatus::kTruncated), "truncated");
}

} // namespace
