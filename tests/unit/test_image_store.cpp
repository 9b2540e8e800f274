// The image store over our own reader: slots and pixel access as the programs use them, failed
// loads that leave a slot empty, large pictures kept to their corner and the load record.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/bmp_decode.h"
#include "platform/picture_load_report.h"
#include "platform/platform.h"
#include "tests/fixtures/bmp_variants.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/scratch_folder_test.h"

namespace {

// Each test with an empty image store and a scratch folder of its own.
class ImageStore : public ScratchFolderTest {};

// The size a slot reports, as one pair.
std::pair<int, int> SizeOf(int slot)
{
    // Starting at -1 shows a PictureSize call that writes nothing: an empty slot reports 0 x 0, so
    // the two can't be confused.
    int width = -1;
    int height = -1;
    PictureSize(slot, &width, &height);
    return {width, height};
}

// Reads succeed only between BeginPixelAccess and EndPixelAccess, so the same pixel (0, 0) is
// tried before, during and after. Colours are expected row by row from the top: (2, 1) is entry 1
// * 3 + 2 = 5 of kSix.
TEST_F(ImageStore, ReadsFollowThePictureAndAreInvalidOutsideIt)
{
    LoadPicture(kMapSlot, Write("six.bmp", BuildBmp24(3, 2, kSix)).c_str());
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(3, 2));
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel); // no access open yet
    BeginPixelAccess(kMapSlot);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(ReadPixel(x, y), kSix[static_cast<std::size_t>(y * 3 + x)]) << x << ", " << y;
        }
    }
    // Each coordinate must be checked on its own, not just the flat index: (3, 0) would give index
    // 3, which is really pixel (0, 1). INT_MIN and INT_MAX check that the bounds test comes before
    // any arithmetic that could overflow.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& [x, y] : outside) {
        EXPECT_EQ(ReadPixel(x, y), kInvalidPixel) << x << ", " << y;
    }
    EndPixelAccess();
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
}

TEST_F(ImageStore, FailedLoadsLeaveTheSlotEmpty)
{
    const std::string fifo = directory + "/pipe.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The two cuts end at different stages. 40 bytes stop inside the 14 + 40 bytes of headers. 14
    // + 40 + 12 bytes keep the headers and one of the two rows, as three 24-bit pixels take 9
    // bytes, padded to 12.
    const std::string failures[] = {
        directory + "/missing.bmp",
        directory,                                                     // a directory
        fifo,                                                          // a pipe nobody writes: no hang
        Write("text.bmp", {'h', 'e', 'l', 'l', 'o'}),                  // not "BM"
        Write("cut.bmp", Cut(BuildBmp24(3, 2, kSix), 40)),             // truncated header
        Write("rows.bmp", Cut(BuildBmp24(3, 2, kSix), 14 + 40 + 12)),  // truncated pixels
    };
    for (const std::string& path : failures) {
        SCOPED_TRACE(path);
        // The slot is filled before every load, so a size of 0 x 0 afterwards proves that the
        // failed load itself emptied it.
        ASSERT_TRUE(CreateBlackPicture(kMapSlot, 4, 4));
        LoadPicture(kMapSlot, path.c_str());
        EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(0, 0));
        BeginPixelAccess(kMapSlot);
        EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
        EndPixelAccess();
    }
    // The slot is already empty after the last failure; this checks that a null path is accepted
    // and puts nothing there.
    LoadPicture(kMapSlot, nullptr);
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(0, 0));
}

TEST_F(ImageStore, EveryBrokenFileLeavesTheSlotEmpty)
{
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        // A fresh 2 x 2 picture for each case, or the emptiness left by the previous case would
        // hide a load that leaves the old picture in place.
        ASSERT_TRUE(CreateBlackPicture(7, 2, 2));
        LoadPicture(7, Write("broken.bmp", c.bytes).c_str());
        EXPECT_EQ(SizeOf(7), std::make_pair(0, 0));
    }
}

TEST_F(ImageStore, SlotsAreIndependentAndFreedOneOrAll)
{
    LoadPicture(kMapSlot, Write("a.bmp", BuildBmp24(3, 2, kSix)).c_str());
    ASSERT_TRUE(CreateBlackPicture(kWorkImageSlot, 512, 512));
    // Slot numbers are plain keys: a negative one works like the others, and slot 1, never filled,
    // reports 0 x 0.
    ASSERT_TRUE(CreateBlackPicture(-5, 1, 1));
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(3, 2));
    EXPECT_EQ(SizeOf(kWorkImageSlot), std::make_pair(512, 512));
    EXPECT_EQ(SizeOf(-5), std::make_pair(1, 1));
    EXPECT_EQ(SizeOf(1), std::make_pair(0, 0));
    BeginPixelAccess(kWorkImageSlot);
    EXPECT_EQ(ReadPixel(511, 511), 0u);
    BeginPixelAccess(kMapSlot); // ends the access on slot 1000
    EXPECT_EQ(ReadPixel(2, 1), kF);
    // This coordinate was readable a moment ago in the 512 x 512 picture; it is invalid now
    // because reads follow only the slot opened last.
    EXPECT_EQ(ReadPixel(511, 511), kInvalidPixel);
    EndPixelAccess();
    FreePicture(kWorkImageSlot);
    EXPECT_EQ(SizeOf(kWorkImageSlot), std::make_pair(0, 0));
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(3, 2));
    FreeAllPictures();
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(0, 0));
    EXPECT_EQ(SizeOf(-5), std::make_pair(0, 0));
}

// An open access must not outlive its picture. Three ways of emptying the slot are tried while it
// is open: freeing it, a failed load into it and freeing all slots. The picture is made and opened
// anew before each.
TEST_F(ImageStore, EmptyingTheOpenSlotEmptiesTheAccess)
{
    ASSERT_TRUE(CreateBlackPicture(3, 2, 2));
    BeginPixelAccess(3);
    EXPECT_EQ(ReadPixel(1, 1), 0u);
    FreePicture(3);
    EXPECT_EQ(ReadPixel(1, 1), kInvalidPixel);
    ASSERT_TRUE(CreateBlackPicture(3, 2, 2));
    BeginPixelAccess(3);
    LoadPicture(3, (directory + "/missing.bmp").c_str());
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
    ASSERT_TRUE(CreateBlackPicture(3, 2, 2));
    BeginPixelAccess(3);
    FreeAllPictures();
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
    BeginPixelAccess(99); // an empty slot
    EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
}

TEST_F(ImageStore, BlackPicturesOfAllowedSizesOnly)
{
    struct SizeCase {
        int width;
        int height;
        bool made;
    };
    // Each side may run from 1 to 513, and one side out of range is enough to refuse the picture.
    const SizeCase cases[] = {{1, 1, true},    {513, 513, true},  {512, 1, true},  {0, 5, false}, {5, 0, false},
                              {-1, 5, false},  {514, 5, false},   {5, 514, false}, {INT_MIN, INT_MIN, false}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // A real picture goes in first, so a refused size is seen to empty the slot rather than
        // keep the old 3 x 2 picture.
        LoadPicture(kWorkImageSlot, Write("old.bmp", BuildBmp24(3, 2, kSix)).c_str());
        ASSERT_EQ(SizeOf(kWorkImageSlot), std::make_pair(3, 2));
        EXPECT_EQ(CreateBlackPicture(kWorkImageSlot, c.width, c.height), c.made);
        EXPECT_EQ(SizeOf(kWorkImageSlot), c.made ? std::make_pair(c.width, c.height) : std::make_pair(0, 0));
        BeginPixelAccess(kWorkImageSlot);
        EXPECT_EQ(ReadPixel(0, 0), c.made ? 0u : kInvalidPixel);
        if (c.made) {
            EXPECT_EQ(ReadPixel(c.width - 1, c.height - 1), 0u);
            EXPECT_EQ(ReadPixel(c.width, 0), kInvalidPixel);
        }
        EndPixelAccess();
    }
}

// A picture larger than the kept corner: its colour at (x, y) spells out x and y.
PixelColor CoordinateColor(int x, int y)
{
    // The low bytes of x and y fill bits 0-7 and 8-15; their higher bits share bits 16-23, four
    // each, so colours are unique up to 4095. (300, 17) gives 0x01112C. Without the higher bits,
    // (512, 512) would look like (0, 0); with them it is 0x220000.
    return static_cast<PixelColor>((x & 0xFF) | ((y & 0xFF) << 8) | (((x >> 8) | ((y >> 8) << 4)) << 16));
}

TEST_F(ImageStore, LargePicturesKeepTheirTopLeftCorner)
{
    const int width = 600;
    const int height = 520;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(CoordinateColor(x, y));
        }
    }
    // A negative height marks a top-down file. Bottom-up, the first 7 of the 520 stored rows lie
    // below the kept 513, so keeping the first rows read would give the wrong corner.
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const std::vector<uint8_t> bytes = BuildBmp({.width = width, .height = topDown ? -height : height,
                                                     .pixelData = PackRows(width, height, 24, topDown, pixels)});
        LoadPicture(kMapSlot, Write("large.bmp", bytes).c_str());
        // The slot reports the declared size, not the kept one, so a coordinate within PictureSize
        // can still read as invalid.
        EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(width, height));
        BeginPixelAccess(kMapSlot);
        const std::pair<int, int> kept[] = {{0, 0}, {512, 0}, {0, 512}, {512, 512}, {300, 17}};
        for (const auto& [x, y] : kept) {
            EXPECT_EQ(ReadPixel(x, y), CoordinateColor(x, y)) << x << ", " << y;
        }
        // Inside the declared picture but past the kept corner: documented as invalid.
        EXPECT_EQ(ReadPixel(513, 0), kInvalidPixel);
        EXPECT_EQ(ReadPixel(0, 513), kInvalidPixel);
        EndPixelAccess();
    }
}

TEST_F(ImageStore, LoadRecordFollowsTheLastLoadIntoEachSlot)
{
    PictureLoadReport report;
    EXPECT_FALSE(LastPictureLoad(41, &report)); // never loaded
    const std::vector<uint8_t> six = BuildBmp24(3, 2, kSix);
    LoadPicture(41, Write("six.bmp", six).c_str());
    ASSERT_TRUE(LastPictureLoad(41, &report));
    EXPECT_TRUE(report.opened);
    EXPECT_EQ(report.fileSize, six.size());
    EXPECT_EQ(report.result.status, BmpStatus::kOk);
    EXPECT_EQ(report.form.width, 3);
    EXPECT_EQ(report.form.bitsPerPixel, 24);
    FreePicture(41); // freeing keeps the record
    ASSERT_TRUE(LastPictureLoad(41, &report));
    EXPECT_EQ(report.form.height, 2);

    struct RecordCase {
        std::string path;
        bool opened;
        BmpStatus status;
    };
    // A missing file and a text file share the status kNotBitmap; only the opened flag tells them
    // apart. Slot 41 holds a record of a successful load at first, so the first case also shows
    // that a failure replaces it.
    const RecordCase cases[] = {
        {directory + "/missing.bmp", false, BmpStatus::kNotBitmap},
        {Write("text.bmp", {'h', 'i'}), true, BmpStatus::kNotBitmap},
        {Write("rows.bmp", Cut(six, six.size() - 4)), true, BmpStatus::kTruncated},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.path);
        LoadPicture(41, c.path.c_str());
        ASSERT_TRUE(LastPictureLoad(41, &report));
        EXPECT_EQ(report.opened, c.opened);
        EXPECT_EQ(report.result.status, c.status);
        EXPECT_NE(std::string(report.result.reason), "");
    }
    EXPECT_FALSE(LastPictureLoad(42, &report)); // other slots untouched
}

TEST_F(ImageStore, HugeRlePictureKeepsOnlyTheCorner)
{
    // 100000 x 100000 declared, one run in the top row of a top-down stream.
    const std::vector<uint8_t> bytes = BuildBmp({.width = 100000, .height = -100000, .bitsPerPixel = 8, .compression = 1, .colorsUsed = 2,
                                                 .palette = {kA, kB}, .pixelData = {255, 1, 255, 1, 255, 1, 0, 1}});
    BmpPicture picture;
    // Decoded directly first, because the store doesn't show how many pixels are held. The full
    // picture would be 10,000,000,000 pixels, so the buffer must be sized by the kept corner, not
    // by the declared sides.
    ASSERT_EQ(DecodeBmp(MemoryByteSource(bytes.data(), bytes.size()), kMaxStoredSide, &picture).status, BmpStatus::kOk);
    EXPECT_EQ(picture.storedWidth, kMaxStoredSide);
    EXPECT_EQ(picture.storedHeight, kMaxStoredSide);
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(kMaxStoredSide) * kMaxStoredSide);

    LoadPicture(kMapSlot, Write("huge.bmp", bytes).c_str());
    EXPECT_EQ(SizeOf(kMapSlot), std::make_pair(100000, 100000));
    BeginPixelAccess(kMapSlot);
    // Three runs of 255 pixels of palette entry 1 cover columns 0 to 764, so column 512 falls in
    // the third run (510 to 764). The pair 0, 1 then ends the stream, and row 1, which no run
    // reaches, reads 0.
    EXPECT_EQ(ReadPixel(512, 0), kB);
    EXPECT_EQ(ReadPixel(0, 1), 0u);
    EXPECT_EQ(ReadPixel(513, 0), kInvalidPixel);
    EXPECT_EQ(ReadPixel(99999, 99999), kInvalidPixel);
    EndPixelAccess();
}

} // namespace
