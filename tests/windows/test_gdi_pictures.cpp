// Pictures through GDI against our own reader: every bitmap variant the reader's tests build is
// written to a file, loaded through the Windows image store (LoadImageA, GetPixel) and decoded by
// bmp_decode, and the two must give the same pixels, except where a recorded difference says what
// GDI gives instead; broken files are refused by our reader and, unless listed, by GDI.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/bmp_decode.h"
#include "platform/picture_load_report.h"
#include "platform/platform.h"
#include "tests/fixtures/bmp_variants.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/scratch_folder_test.h"

namespace {

// Variants where Wine's GDI and our reader part ways, with what GDI gives ("" when it does not
// load the picture at all) and which of the two follows the format as Windows documents it.
struct KnownDifference {
    const char* name;
    const char* gdiPixels;
};

const KnownDifference kKnownDifferences[] = {
    // Top-down DIBs are documented; Wine's LoadImageA loads them but every pixel reads black.
    {"24-bit top-down", "00000000 00000000 00000000 00000000 00000000 00000000 "},
    // A colour count above 2^bpp is not a valid field; Wine takes it as it stands and, with no
    // pixel offset, looks for the pixels after 300 palette entries.
    {"1-bit, colours used above 2 and a zero pixel offset", "000000FF 000000FF 000000FF 000000FF 000000FF 000000FF "},
    // Index 2 lies past the two palette entries: we give black, Wine reads the pixel bytes as colours.
    {"8-bit palette cut short by the pixel offset", "000000FF 0000FF00 000100FF 0000FF00 000000FF 00000000 "},
    // Narrow channels: Wine fills the low bits with copies of the top bits (0x1F gives 0xFF), we
    // shift only (0x1F gives 0xF8).
    {"16-bit 5-5-5 by default, 5 bits shifted left by 3", "000000FF 0000FF00 00FF0000 00FFFFFF 00080808 00000000 "},
    {"16-bit 5-6-5 masks after a 40-byte header", "000000FF 0000FF00 00FF0000 00FFFFFF 00080808 00000000 "},
    {"16-bit with no blue mask", "0000FFFF 00000000 "},
    {"32-bit 2-bit masks, shifted left by 6", "000000F0 0000F000 00F00000 00F0F0F0 00505050 00000000 "},
    // The 52- and 56-byte headers (masks inside the header) are not loaded by Wine at all.
    {"16-bit 4-4-4 masks in a 52-byte header", ""},
    {"16-bit red and blue swapped in a 56-byte header", ""},
    // Alpha bit fields (compression 6) are loaded by Wine but read black.
    {"32-bit alpha bit fields after a 40-byte header, alpha ignored", "00000000 00000000 00000000 00000000 00000000 00000000 "},
    // Windows documents that a top-down bitmap cannot be compressed; Wine reads it black.
    {"RLE8 top-down starts at the top row", "00000000 00000000 00000000 00000000 00000000 00000000 "},
};

// The recorded GDI outcome for a variant, or null when GDI must agree with our reader.
const KnownDifference* FindDifference(const std::string& name)
{
    for (const KnownDifference& difference : kKnownDifferences) {
        if (name == difference.name) {
            return &difference;
        }
    }
    return nullptr;
}

// Broken files that Wine's LoadImageA loads all the same (it reads short files and odd fields
// without complaint), and the one that makes it fault, which is not handed to it.
const char* const kLoadedByGdi[] = {
    "information header cut short", "pixel rows cut short", "palette count past the end of the file",
    "pixel offset past the end of the file", "masks after a 40-byte header cut off", "RLE stream without end-of-bitmap",
    "RLE runaway on one row", "RLE ends inside a delta", "RLE ends inside an absolute run",
    "RLE ends before an absolute run's pad", "core 16 bits per pixel", "JPEG compression", "compression 99",
    "RLE8 with 24 bits per pixel", "RLE4 with 24 bits per pixel", "bit fields with 24 bits per pixel",
    "mask with a gap", "overlapping masks", "16-bit mask above bit 15",
};
const char* const kFaultsGdi = "pixel offset inside the headers";

// True when the name is in the list.
template <std::size_t N>
bool Listed(const char* const (&names)[N], const std::string& name)
{
    for (const char* listed : names) {
        if (name == listed) {
            return true;
        }
    }
    return false;
}

// Each test with an empty image store and a scratch folder of its own.
class GdiPictures : public ScratchFolderTest {};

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

// Pixels as one line of hexadecimal words, so a mismatch shows the whole picture at once.
std::string Listing(const std::vector<PixelColor>& pixels)
{
    std::string text;
    char word[16];
    for (PixelColor pixel : pixels) {
        std::snprintf(word, sizeof word, "%08X ", static_cast<unsigned>(pixel));
        text += word;
    }
    return text;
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
        const KnownDifference* difference = FindDifference(c.name);
        const bool gdiLoads = difference == nullptr || difference->gdiPixels[0] != '\0';
        EXPECT_EQ(loadedWidth, gdiLoads ? width : 0);
        EXPECT_EQ(loadedHeight, gdiLoads ? height : 0);
        const std::string gdi = gdiLoads ? Listing(ReadSlot(kMapSlot, width, height)) : "";
        const std::string ours = Listing(DecodeOurselves(bytes));
        if (difference == nullptr) {
            EXPECT_EQ(gdi, ours);
        } else {
            EXPECT_EQ(gdi, difference->gdiPixels);
            EXPECT_NE(gdi, ours) << "GDI now agrees with our reader: drop the recorded difference";
        }
        FreePicture(kMapSlot);
    }
}

// One broken file per test: our reader refuses every one; GDI refuses those not listed above.
class GdiBrokenFiles : public GdiPictures, public testing::WithParamInterface<std::size_t> {};

TEST_P(GdiBrokenFiles, RefusedByBoth)
{
    const BrokenCase c = BrokenCases()[GetParam()];
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(DecodeOurselves(c.bytes).empty());
    if (std::string(c.name) == kFaultsGdi) {
        GTEST_SKIP() << "Wine's LoadImageA faults on this file";
    }
    LoadPicture(kMapSlot, Write("broken.bmp", c.bytes).c_str());
    int width = -1;
    int height = -1;
    PictureSize(kMapSlot, &width, &height);
    if (Listed(kLoadedByGdi, c.name)) {
        EXPECT_GT(width, 0) << "GDI now refuses this file: drop it from the list";
    } else {
        EXPECT_EQ(width, 0) << "GDI loaded what our reader refuses";
        EXPECT_EQ(height, 0);
    }
    FreePicture(kMapSlot);
}

INSTANTIATE_TEST_SUITE_P(EveryBrokenFile, GdiBrokenFiles, testing::Range<std::size_t>(0, BrokenCases().size()));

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

// Files that are not pictures leave the slot empty, and the store's record says why.
TEST_F(GdiPictures, MissingFilesAndOtherContentLeaveTheSlotEmpty)
{
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    struct RefusedFile {
        std::string path;
        PictureFailure failure;
        std::string said;
    };
    const RefusedFile files[] = {
        {directory + "\\missing.bmp", PictureFailure::kMissing, "is missing"},
        {directory, PictureFailure::kIsFolder, "is a folder"},
        {Write("picture.png", png), PictureFailure::kNotBitmap, "not a Windows bitmap: it is a PNG picture"},
    };
    for (const RefusedFile& file : files) {
        SCOPED_TRACE(file.path);
        LoadPicture(kMapSlot, file.path.c_str());
        int width = -1;
        int height = -1;
        PictureSize(kMapSlot, &width, &height);
        EXPECT_EQ(width, 0);
        BeginPixelAccess(kMapSlot);
        EXPECT_EQ(ReadPixel(0, 0), kInvalidPixel);
        EndPixelAccess();
        PictureLoadReport report;
        ASSERT_TRUE(LastPictureLoad(kMapSlot, &report));
        EXPECT_EQ(report.failure, file.failure);
        EXPECT_EQ(PictureFailureText(report), file.said);
    }
}

// A bitmap that declares far more pixels than a map can use (20000 x 20000, 1.2 GB of pixel data,
// here a sparse file) is refused from its header, before GDI would load it whole.
TEST_F(GdiPictures, AnAbsurdlyLargePictureIsRefusedBeforeLoading)
{
    constexpr int kSide = 20000;
    constexpr uint64_t kRowBytes = (uint64_t{kSide} * 3 + 3) / 4 * 4;
    std::vector<uint8_t> header = BuildBmp24(1, 1, {0x00102030u});
    header.resize(54);
    PutLittleEndian32(header, 18, kSide);
    PutLittleEndian32(header, 22, kSide);
    PutLittleEndian32(header, 34, 0);
    const std::string path = Write("huge.bmp", header);
    std::filesystem::resize_file(path, 54 + kRowBytes * kSide);
    LoadPicture(kMapSlot, path.c_str());
    PictureLoadReport report;
    ASSERT_TRUE(LastPictureLoad(kMapSlot, &report));
    EXPECT_EQ(report.failure, PictureFailure::kTooLarge);
    EXPECT_EQ(PictureFailureText(report), "too large: 20000 x 20000 pixels, far more than a map uses");
    int width = -1;
    PictureSize(kMapSlot, &width, nullptr);
    EXPECT_EQ(width, 0);
}

// A relative name is the file in the current folder, not one of the same name beside the program,
// where Windows would look first if the name reached LoadImageA as it is.
TEST_F(GdiPictures, ARelativeNameIsTheCurrentFoldersFile)
{
    const std::filesystem::path besideProgram = std::filesystem::path(ProgramFolder()) / "gdi-relative-name.bmp";
    ASSERT_TRUE(WriteFileBytes(besideProgram.string(), BuildBmp24(1, 1, {0x000000FFu})));
    Write("gdi-relative-name.bmp", BuildBmp24(1, 1, {0x00FF0000u}));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    LoadPicture(kMapSlot, "gdi-relative-name.bmp");
    std::filesystem::current_path(before);
    std::filesystem::remove(besideProgram);
    BeginPixelAccess(kMapSlot);
    EXPECT_EQ(ReadPixel(0, 0), 0x00FF0000u);
    EndPixelAccess();
}

} // namespace
