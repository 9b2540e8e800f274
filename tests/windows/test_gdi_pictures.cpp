// Pictures through GDI against our own reader: every bitmap variant the reader's tests build is
// written to a file, loaded through the Windows image store (LoadImageA, GetPixel) and decoded by
// bmp_decode, and the two must give the same pixels; broken files must be refused by both.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bmp_decode.h"
#include "platform/platform.h"
#include "tests/fixtures/bmp_variants.h"
#include "tests/fixtures/bmp_writer.h"

namespace {

class GdiPictures : public testing::Test {
protected:
    void SetUp() override
    {
        directory = MakeScratchDirectory();
        ASSERT_FALSE(directory.empty());
    }

    void TearDown() override
    {
        EndPixelAccess();
        FreeAllPictures();
        RemoveScratchDirectory(directory);
    }

    // Writes the bytes into the scratch directory and returns the file's path.
    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = directory + "\\" + name;
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    std::string directory;
};

// The slot's pixels through the store's pixel access, top-left first, width x height of them.
std::vector<PixelColor> ReadSlot(int slot, int width, int height)
{
    std::vector<PixelColor> pixels;
    BeginPixelAccess(slot);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(ReadPixel(x, y));
        }
    }
    EndPixelAccess();
    return pixels;
}

// Our reader's pixels for the bytes; empty when it refuses them.
std::vector<PixelColor> DecodeOurselves(const std::vector<uint8_t>& bytes)
{
    BmpPicture picture;
    const BmpResult result = DecodeBmp(MemoryByteSource(bytes.data(), bytes.size()), kMaxStoredSide, &picture);
    return result.status == BmpStatus::kOk ? picture.pixels : std::vector<PixelColor>{};
}

TEST_F(GdiPictures, EveryVariantGivesTheReadersPixels)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = BuildBmp(c.fixture);
        const int width = c.fixture.width;
        const int height = c.fixture.height < 0 ? -c.fixture.height : c.fixture.height;
        LoadPicture(kMapSlot, Write("variant.bmp", bytes).c_str());
        int loadedWidth = 0;
        int loadedHeight = 0;
        PictureSize(kMapSlot, &loadedWidth, &loadedHeight);
        ASSERT_EQ(loadedWidth, width) << "GDI did not load the picture";
        ASSERT_EQ(loadedHeight, height);
        const std::vector<PixelColor> gdi = ReadSlot(kMapSlot, width, height);
        const std::vector<PixelColor> ours = DecodeOurselves(bytes);
        ASSERT_EQ(ours.size(), gdi.size());
        for (std::size_t i = 0; i < gdi.size(); ++i) {
            EXPECT_EQ(gdi[i], ours[i]) << std::hex << "pixel (" << std::dec << i % static_cast<std::size_t>(width)
                                       << ", " << i / static_cast<std::size_t>(width) << ")";
        }
        FreePicture(kMapSlot);
    }
}

TEST_F(GdiPictures, BrokenFilesAreRefusedByBoth)
{
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        LoadPicture(kMapSlot, Write("broken.bmp", c.bytes).c_str());
        int width = -1;
        int height = -1;
        PictureSize(kMapSlot, &width, &height);
        EXPECT_EQ(width, 0) << "GDI loaded what our reader refuses";
        EXPECT_EQ(height, 0);
        EXPECT_TRUE(DecodeOurselves(c.bytes).empty());
        FreePicture(kMapSlot);
    }
}

TEST_F(GdiPictures, WorkImageIsBlackAndReadsOutsideAreInvalid)
{
    ASSERT_TRUE(CreateBlackPicture(kWorkImageSlot, 4, 3));
    EXPECT_EQ(ReadSlot(kWorkImageSlot, 4, 3), std::vector<PixelColor>(12, 0x00000000u));
    BeginPixelAccess(kWorkImageSlot);
    EXPECT_EQ(ReadPixel(4, 0), kInvalidPixel);
    EXPECT_EQ(ReadPixel(0, 3), kInvalidPixel);
    EXPECT_EQ(ReadPixel(-1, 0), kInvalidPixel);
    EndPixelAccess();
    EXPECT_FALSE(CreateBlackPicture(kWorkImageSlot, 0, 3));
    EXPECT_FALSE(CreateBlackPicture(kWorkImageSlot, kMaxStoredSide + 1, 3));
}

TEST_F(GdiPictures, MissingFilesAndOtherContentLeaveTheSlotEmpty)
{
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::string paths[] = {directory + "\\missing.bmp", directory, Write("picture.png", png)};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        LoadPicture(kMapSlot, path.c_str());
        int width = -1;
        int height = -1;
        PictureSize(kMapSlot, &width, &height);
        EXPECT_EQ(width, 0);
        BeginPixelAccess(kMapSlot);
        EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
        EndPixelAccess();
    }
}

} // namespace
