// The picture reader on PNG files: sound pictures of every colour type, depth and interlace read
// as written, and hostile ones (chunks that claim more than the file holds, sizes no map has,
// compressed data that cannot hold the pixels or unpacks to far more) refused in one line before
// they cost memory; a pipe of a map's name is refused without waiting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "formats/picture_file.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/png_writer.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// The sides flyscape's maps may have.
constexpr int kLeastSide = 64;
constexpr int kMostSide = 8192;
// Sound pictures are this size: odd sides for Adam7's partial passes, buffers past any slack.
constexpr uint32_t kWidth = 257;
constexpr uint32_t kHeight = 255;

// The bytes from a base64 text.
std::vector<uint8_t> FromBase64(const std::string& text)
{
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const std::size_t value = digits.find(c);
        if (value == std::string::npos) {
            break;
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    return bytes;
}

// Reads the bytes as flyscape reads a map file, at sides 1..8192 unless told.
bool ReadBytes(const std::vector<uint8_t>& bytes, Picture* picture, std::string* error, int minSide = 1)
{
    return ReadPictureFrom(MemoryByteSource(bytes.data(), bytes.size()), minSide, kMostSide, picture, error);
}

// A sound PNG of one kind: how its pixels are made and what each must read as (0x00BBGGRR).
struct SoundCase {
    const char* name;
    uint8_t colorType;
    uint8_t depth;
    bool interlaced;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> transparency;
    std::function<uint64_t(uint32_t, uint32_t)> pixel;
    std::function<uint32_t(uint32_t, uint32_t)> expected;
};

// A level that changes along both axes.
uint32_t Level(uint32_t x, uint32_t y)
{
    return (x * 3 + y * 7) & 0xFFu;
}

uint32_t Grey(uint32_t level)
{
    return level | (level << 8) | (level << 16);
}

std::vector<SoundCase> SoundCases()
{
    std::vector<uint8_t> palette;
    for (uint32_t i = 0; i < 256; ++i) {
        palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
    }
    const auto entry = [](uint32_t i) { return i | ((255 - i) << 8) | ((i / 2) << 16); };
    return {
        {"grey, 1 bit", kPngGrey, 1, false, {}, {}, [](uint32_t x, uint32_t y) { return uint64_t{(x + y) % 2}; },
         [](uint32_t x, uint32_t y) { return (x + y) % 2 == 1 ? 0xFFFFFFu : 0u; }},
        {"grey, 16 bits", kPngGrey, 16, false, {}, {}, [](uint32_t x, uint32_t y) { return uint64_t{Level(x, y) * 256 + 1}; },
         [](uint32_t x, uint32_t y) { return Grey(Level(x, y)); }},
        {"grey, 8 bits, a transparent level", kPngGrey, 8, false, {}, {0, 7},
         [](uint32_t x, uint32_t y) { return uint64_t{Level(x, y)}; }, [](uint32_t x, uint32_t y) { return Grey(Level(x, y)); }},
        {"grey and alpha, interlaced", kPngGreyAlpha, 8, true, {}, {},
         [](uint32_t x, uint32_t y) { return uint64_t{(Level(x, y) << 8) | 0x80}; },
         [](uint32_t x, uint32_t y) { return Grey(Level(x, y)); }},
        {"RGB, interlaced", kPngRgb, 8, true, {}, {},
         [](uint32_t x, uint32_t y) { return uint64_t{(Level(x, y) << 16) | (x & 0xFF) << 8 | (y & 0xFF)}; },
         [](uint32_t x, uint32_t y) { return Level(x, y) | (x & 0xFF) << 8 | (y & 0xFF) << 16; }},
        {"RGB, 16 bits", kPngRgb, 16, false, {}, {},
         [](uint32_t x, uint32_t y) { return (uint64_t{Level(x, y)} << 40) | (uint64_t{x & 0xFF} << 24) | (uint64_t{y & 0xFF} << 8); },
         [](uint32_t x, uint32_t y) { return Level(x, y) | (x & 0xFF) << 8 | (y & 0xFF) << 16; }},
        {"RGBA, 16 bits, interlaced", kPngRgba, 16, true, {}, {},
         [](uint32_t x, uint32_t y) { return (uint64_t{Level(x, y)} << 56) | (uint64_t{x & 0xFF} << 40) | (uint64_t{y & 0xFF} << 24) | 0xFFFF; },
         [](uint32_t x, uint32_t y) { return Level(x, y) | (x & 0xFF) << 8 | (y & 0xFF) << 16; }},
        {"palette, 4 bits", kPngPalette, 4, false, std::vector<uint8_t>(palette.begin(), palette.begin() + 48), {},
         [](uint32_t x, uint32_t y) { return uint64_t{(x + y) % 16}; }, [entry](uint32_t x, uint32_t y) { return entry((x + y) % 16); }},
        {"palette, 8 bits, transparency, interlaced", kPngPalette, 8, true, palette, {0, 128, 255},
         [](uint32_t x, uint32_t y) { return uint64_t{Level(x, y)}; }, [entry](uint32_t x, uint32_t y) { return entry(Level(x, y)); }},
    };
}

// Every kind reads back pixel for pixel as it was written.
TEST(PictureFile, SoundPngsOfEveryKindReadAsWritten)
{
    for (const SoundCase& c : SoundCases()) {
        std::vector<uint64_t> pixels;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                pixels.push_back(c.pixel(x, y));
            }
        }
        const int samples = PngSamples(c.colorType);
        PngFixture fixture{kWidth, kHeight, c.depth, c.colorType, static_cast<uint8_t>(c.interlaced ? 1 : 0), c.palette,
                           c.transparency, PngRows(kWidth, kHeight, samples * c.depth, c.interlaced, pixels), {}};
        Picture picture;
        std::string error;
        ASSERT_TRUE(ReadBytes(BuildPng(fixture), &picture, &error)) << c.name << ": " << error;
        ASSERT_EQ(picture.width, static_cast<int>(kWidth)) << c.name;
        ASSERT_EQ(picture.height, static_cast<int>(kHeight)) << c.name;
        int wrong = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                wrong += picture.pixels[y * kWidth + x] != c.expected(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
        // At 16 bits the first channel is kept whole too (the grey case's low byte is 1); at fewer
        // bits nothing more is kept.
        ASSERT_EQ(picture.deepFirst.size(), c.depth == 16 ? pixels.size() : 0u) << c.name;
        int wrongDeep = 0;
        for (std::size_t i = 0; i < picture.deepFirst.size(); ++i) {
            const auto first = static_cast<uint16_t>(pixels[i] >> (16 * (samples - 1)));
            wrongDeep += picture.deepFirst[i] != first ? 1 : 0;
        }
        EXPECT_EQ(wrongDeep, 0) << c.name;
    }
}

// Empty pixel chunks before the first that holds data (which the format allows) are read past: the
// picture reads as without them.
TEST(PictureFile, EmptyPixelChunksBeforeTheDataAreReadPast)
{
    std::vector<uint64_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            pixels.push_back(Level(x, y));
        }
    }
    std::vector<uint8_t> bytes =
        BuildPng(PngFixture{kWidth, kHeight, 8, kPngGrey, 0, {}, {}, PngRows(kWidth, kHeight, 8, false, pixels), {}});
    // After the signature and the header chunk: two empty IDAT chunks and an ancillary one.
    constexpr std::ptrdiff_t kAfterHeader = 33;
    for (const char* type : {"IDAT", "tEXt", "IDAT"}) {
        const std::vector<uint8_t> chunk = PngChunk(type, {});
        bytes.insert(bytes.begin() + kAfterHeader, chunk.begin(), chunk.end());
    }
    Picture picture;
    std::string error;
    ASSERT_TRUE(ReadBytes(bytes, &picture, &error)) << error;
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    EXPECT_EQ(picture.pixels[0], Grey(Level(0, 0)));
    EXPECT_EQ(picture.pixels.back(), Grey(Level(kWidth - 1, kHeight - 1)));
}

// An 8-bit grey PNG of the given size whose IDAT is the given data.
std::vector<uint8_t> GreyPngWith(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType,
                                 std::vector<uint8_t> compressed)
{
    return BuildPng(PngFixture{width, height, depth, colorType, 0, {}, {}, {}, std::move(compressed)});
}

// The bytes deflated by zlib.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION), Z_OK);
    out.resize(size);
    return out;
}

// A hostile or broken PNG and the words of its refusal.
struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* said;
};

std::vector<HostileCase> HostileCases()
{
    const std::vector<uint8_t> sound = GreyPngWith(64, 64, 8, kPngGrey, {});
    std::vector<uint8_t> cut(sound.begin(), sound.end() - 20);
    std::vector<uint8_t> noHeader(sound);
    noHeader[12] = 'X';
    std::vector<uint8_t> longChunk = GreyPngWith(64, 64, 8, kPngGrey, {1, 2, 3});
    // The IDAT's length (after the signature and the 25-byte header chunk) says 1 GiB.
    longChunk[33] = 0x40;
    longChunk[34] = 0;
    longChunk[35] = 0;
    longChunk[36] = 0;
    std::vector<uint8_t> noEnd(sound.begin(), sound.end() - 12);
    // 64 x 64 grey rows, filter 0, whole and deflated: with a row's filter 5 (no filter is), cut
    // before the last row.
    std::vector<uint8_t> rows = PngRows(64, 64, 8, false, std::vector<uint64_t>(64 * 64, 9));
    std::vector<uint8_t> badFilter = rows;
    badFilter[65 * 10] = 5;
    std::vector<uint8_t> shortRows(rows.begin(), rows.end() - 65);
    // A fixed-code block whose first symbol is a match one byte back, before any byte was written.
    const std::vector<uint8_t> matchBeforeStart = {0x78, 0x01, 0x03, 0x02, 0x00};
    // A fixed-code block of a length symbol no stream holds (286: eight bits 11000110).
    const std::vector<uint8_t> lengthOf286 = {0x78, 0x01, 0x1B, 0x03, 0x00};
    // A dynamic block whose code of code lengths gives all nineteen a one-bit code.
    const std::vector<uint8_t> oversubscribed = {0x78, 0x01, 0x05, 0xE0, 0x93, 0x24, 0x49, 0x92, 0x24, 0x49, 0x92, 0x00};
    return {
        {"a row filtered by filter 5", GreyPngWith(64, 64, 8, kPngGrey, Deflated(badFilter)),
         "not a readable PNG picture: Corrupt PNG"},
        {"pixel data that end before the last row", GreyPngWith(64, 64, 8, kPngGrey, Deflated(shortRows)),
         "not a readable PNG picture: Corrupt PNG"},
        {"a match before the stream's first byte", GreyPngWith(64, 64, 8, kPngGrey, matchBeforeStart),
         "not a readable PNG picture: Corrupt PNG"},
        {"a length symbol no stream holds", GreyPngWith(64, 64, 8, kPngGrey, lengthOf286),
         "not a readable PNG picture: Corrupt PNG"},
        {"code lengths that oversubscribe their code", GreyPngWith(64, 64, 8, kPngGrey, oversubscribed),
         "not a readable PNG picture: Corrupt PNG"},
        {"an IDAT of 2^31 bytes in 41 (stb gives no reason)", FromBase64("iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAAAAACPAi4CgAAAAElEQVQ="),
         "not a readable PNG picture: a chunk claims 2147483648 bytes, more than a chunk may hold"},
        {"an IDAT of 4 GiB in 102 bytes", FromBase64("iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAQAAABLBcgV///+X0lEQVRDZ0JJoLPzYsBU8g3wn2Y5a6GdPrbaUE5HDQoaCgcuUQit9prhhCV2+Me4MOtM2m69MdfaAf9FTkSuQmCC"),
         "not a readable PNG picture: a chunk claims 4294966879 bytes"},
        {"an IDAT claiming 1 GiB in a small file", longChunk, "a chunk of 1073741824 bytes runs past the end of the file"},
        {"8192 x 8192 16-bit RGBA in a few bytes", GreyPngWith(8192, 8192, 16, kPngRgba, {0x78, 0x01}),
         "8192 x 8192 pixels of 64 bits decode to 512 MiB, more than the 256 MiB of the largest map"},
        {"8192 x 8192 RGBA in a few bytes", GreyPngWith(8192, 8192, 8, kPngRgba, Deflated(std::vector<uint8_t>(1000))),
         "not a readable PNG picture: 8192 x 8192 pixels cannot come from its"},
        {"64 x 64 grey whose data unpack to 32 MiB", GreyPngWith(64, 64, 8, kPngGrey, Deflated(std::vector<uint8_t>(32 << 20))),
         "not a readable PNG picture: its compressed data unpack to more than its pixels take"},
        {"more compressed data than the pixels can need", GreyPngWith(64, 64, 8, kPngGrey, std::vector<uint8_t>(200000)),
         "200000 bytes of compressed data, far more than 64 x 64 pixels need"},
        {"data that is no zlib stream", GreyPngWith(64, 64, 8, kPngGrey, std::vector<uint8_t>(500, 0xAB)),
         "not a readable PNG picture: "},
        {"cut short", cut, "runs past the end of the file (cut short?)"},
        {"no IEND", noEnd, "not a readable PNG picture: the file ends before its last chunk"},
        {"no header first", noHeader, "not a readable PNG picture: it does not begin with a header chunk"},
        {"RGB at 4 bits", GreyPngWith(64, 64, 4, kPngRgb, {}), "colour type 2 at 4 bits a sample is no PNG picture's"},
        {"9000 pixels wide", GreyPngWith(9000, 64, 8, kPngGrey, {}), "9000 x 64 pixels, more than 8192 on a side"},
        {"no pixels at all", GreyPngWith(0, 64, 8, kPngGrey, {}), "its header gives a size of 0 x 64 pixels"},
    };
}

// Each is refused in one line saying why, before the memory its header claims is asked for; read
// row by row, in the same words, before a row is handed out.
TEST(PictureFile, HostilePngsAreRefusedInOneLine)
{
    for (const HostileCase& c : HostileCases()) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(ReadBytes(c.bytes, &picture, &error)) << c.name;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_TRUE(picture.pixels.empty()) << c.name;
        int rowsHandedOut = 0;
        PictureRows rows;
        rows.begin = [](int, int, bool) { return true; };
        rows.row = [&rowsHandedOut](int, const PixelColor*, const uint16_t*) { return ++rowsHandedOut > 0; };
        std::string rowError;
        EXPECT_FALSE(ReadPictureRowsFrom(MemoryByteSource(c.bytes.data(), c.bytes.size()), 1, kMostSide,
                                         RowContent::kFirstChannel, rows, &rowError)) << c.name;
        EXPECT_EQ(rowError, error) << c.name;
    }
}

// Undoes nothing: the five PNG filters applied to raw rows of bpp-byte pixels, the row's filter
// chosen by its number, as an encoder writes them (the first row filtered against zeros).
std::vector<uint8_t> FilteredRows(const std::vector<uint8_t>& raw, std::size_t rowBytes, std::size_t bpp)
{
    std::vector<uint8_t> filtered;
    const std::vector<uint8_t> zeros(rowBytes, 0);
    for (std::size_t y = 0; y * rowBytes < raw.size(); ++y) {
        const uint8_t* row = raw.data() + y * rowBytes;
        const uint8_t* above = y == 0 ? zeros.data() : row - rowBytes;
        const auto filter = static_cast<uint8_t>(y % 5);
        filtered.push_back(filter);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = above[i];
            const int upLeft = i >= bpp ? above[i - bpp] : 0;
            const int estimate = left + up - upLeft;
            const int paeth = std::abs(estimate - left) <= std::abs(estimate - up) &&
                                      std::abs(estimate - left) <= std::abs(estimate - upLeft)
                                  ? left
                                  : std::abs(estimate - up) <= std::abs(estimate - upLeft) ? up : upLeft;
            const int predicted[] = {0, left, up, (left + up) / 2, paeth};
            filtered.push_back(static_cast<uint8_t>(row[i] - predicted[filter]));
        }
    }
    return filtered;
}

// The forms map makers write (grey, RGB and RGBA at 8 and 16 bits), larger than the decoder's
// window, every filter in turn, deflated stored, fast and best by zlib, the data in one pixel chunk
// or cut into many: each reads pixel for pixel as written, whole and row by row.
TEST(PictureFile, MapFormsReadThroughEveryFilterAndCompression)
{
    constexpr uint32_t kSide = 700;
    constexpr uint32_t kRows = 130;
    struct Form {
        uint8_t colorType;
        uint8_t depth;
    };
    const Form forms[] = {{kPngGrey, 8}, {kPngGrey, 16}, {kPngRgb, 8}, {kPngRgba, 16}};
    for (const Form& form : forms) {
        const std::size_t samples = static_cast<std::size_t>(PngSamples(form.colorType));
        const std::size_t sampleBytes = form.depth / 8;
        const std::size_t bpp = samples * sampleBytes;
        // Smooth ramps on the left half, noise on the right, so that matches and literals both come.
        std::vector<uint8_t> raw(kSide * kRows * bpp);
        uint32_t noise = 12345;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            noise = noise * 1103515245u + 12345u;
            const std::size_t x = (i / bpp) % kSide;
            raw[i] = x < kSide / 2 ? static_cast<uint8_t>((x + i / (kSide * bpp)) / 3 + i % bpp * 40)
                                   : static_cast<uint8_t>(noise >> 24);
        }
        const std::vector<uint8_t> filtered = FilteredRows(raw, kSide * bpp, bpp);
        for (const int level : {Z_NO_COMPRESSION, Z_BEST_SPEED, Z_BEST_COMPRESSION}) {
            uLongf size = compressBound(static_cast<uLong>(filtered.size()));
            std::vector<uint8_t> compressed(size);
            ASSERT_EQ(compress2(compressed.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()), level), Z_OK);
            compressed.resize(size);
            for (const std::size_t piece : {compressed.size(), std::size_t{997}}) {
                // The header from a file of one chunk, then the data in pieces, then the end.
                const std::vector<uint8_t> whole = GreyPngWith(kSide, kRows, form.depth, form.colorType, compressed);
                constexpr std::size_t kHeaderEnd = 33;
                constexpr std::size_t kEndChunk = 12;
                std::vector<uint8_t> bytes(whole.begin(), whole.begin() + kHeaderEnd);
                for (std::size_t at = 0; at < compressed.size(); at += piece) {
                    const std::vector<uint8_t> chunk = PngChunk(
                        "IDAT", std::vector<uint8_t>(compressed.begin() + static_cast<std::ptrdiff_t>(at),
                                                     compressed.begin() + static_cast<std::ptrdiff_t>(std::min(at + piece, compressed.size()))));
                    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
                }
                bytes.insert(bytes.end(), whole.end() - kEndChunk, whole.end());
                const std::string name = "type " + std::to_string(form.colorType) + " at " + std::to_string(form.depth) +
                                         " bits, zlib level " + std::to_string(level) + ", pieces of " + std::to_string(piece);
                Picture picture;
                std::string error;
                ASSERT_TRUE(ReadBytes(bytes, &picture, &error)) << name << ": " << error;
                const std::size_t greenAt = (samples < 3 ? 0 : 1) * sampleBytes;
                const std::size_t blueAt = (samples < 3 ? 0 : 2) * sampleBytes;
                int wrong = 0;
                int wrongRows = 0;
                for (std::size_t p = 0; p < static_cast<std::size_t>(kSide) * kRows; ++p) {
                    const uint8_t* pixel = raw.data() + p * bpp;
                    const uint32_t color = pixel[0] | (pixel[greenAt] << 8) | (pixel[blueAt] << 16);
                    wrong += picture.pixels[p] != color ? 1 : 0;
                    if (form.depth == 16) {
                        wrong += picture.deepFirst[p] != ((pixel[0] << 8) | pixel[1]) ? 1 : 0;
                    }
                }
                EXPECT_EQ(wrong, 0) << name;
                PictureRows rows;
                rows.begin = [](int width, int height, bool) { return width == kSide && height == kRows; };
                rows.row = [&](int y, const PixelColor* colors, const uint16_t* first) {
                    for (std::size_t x = 0; x < kSide; ++x) {
                        const std::size_t p = static_cast<std::size_t>(y) * kSide + x;
                        const uint16_t expected = form.depth == 16 ? picture.deepFirst[p] : picture.pixels[p] & 0xFFu;
                        wrongRows += colors != nullptr || first[x] != expected ? 1 : 0;
                    }
                    return true;
                };
                EXPECT_TRUE(ReadPictureRowsFrom(MemoryByteSource(bytes.data(), bytes.size()), 1, kMostSide,
                                                RowContent::kFirstChannel, rows, &error)) << name << ": " << error;
                EXPECT_EQ(wrongRows, 0) << name;
            }
        }
    }
}

// A receiver that stops the read ends it at once, the read then false: after the sides, or
// after a row.
TEST(PictureFile, AReceiverStopsTheReadRowByRow)
{
    std::vector<uint64_t> pixels(64 * 64, 7);
    const std::vector<uint8_t> bytes = Deflated(PngRows(64, 64, 8, false, pixels));
    const std::vector<uint8_t> png = GreyPngWith(64, 64, 8, kPngGrey, bytes);
    for (const int stopAfter : {0, 3}) {
        int handedOut = 0;
        PictureRows rows;
        rows.begin = [stopAfter](int, int, bool) { return stopAfter > 0; };
        rows.row = [&handedOut, stopAfter](int, const PixelColor* colors, const uint16_t* first) {
            return colors != nullptr && first == nullptr && ++handedOut < stopAfter;
        };
        std::string error;
        EXPECT_FALSE(ReadPictureRowsFrom(MemoryByteSource(png.data(), png.size()), 1, kMostSide, RowContent::kColors, rows,
                                         &error));
        EXPECT_EQ(handedOut, stopAfter);
        EXPECT_EQ(error, "stopped");
    }
}

// A map file that is a pipe, a device or a folder is refused at once through the file entry.
TEST(PictureFile, OnlyRegularFilesAreRead)
{
    TempDir folder;
    ASSERT_EQ(mkfifo(folder.File("height.png").c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {folder.File("height.png"), "is a named pipe, not a file"},
        {"/dev/zero", "is a device, not a file"},
        {folder.path.string(), "is a folder, not a file"},
        {folder.File("missing.png"), "cannot be opened"},
    };
    for (const auto& [path, said] : cases) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(ReadPictureFile(path, kLeastSide, kMostSide, &picture, &error)) << path;
        EXPECT_EQ(error.rfind(said, 0), 0u) << path << ": " << error;
    }
}

} // namespace
