// Picture files read and written: our own Windows-bitmap reader; for PNG our own decoder of rows
// (inflate.h, then each row's filter undone) for the forms maps come in, and the reader and writer
// from stb (Debian's libstb-dev), compiled here so the Windows build has them too. A PNG's chunks
// are walked and its header checked here before a decoder sees a byte of it, and stb may allocate
// no more at once than a sound picture of that header needs.
#include "formats/picture_file.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "formats/bmp_decode.h"
#include "formats/file_signature.h"
#include "formats/inflate.h"
#include "formats/printable_text.h"
#include "formats/regular_file.h"

namespace {

// What stb may allocate at once while it reads the current PNG (0 outside a read), and whether it
// asked for more. stb's allocation hooks take no context, so the read sets these for its thread.
thread_local std::size_t stbAllowance = 0;
thread_local bool stbAskedTooMuch = false;

// malloc within the allowance; null, noted, past it.
void* StbAllocate(std::size_t bytes)
{
    if (bytes > stbAllowance) {
        stbAskedTooMuch = true;
        return nullptr;
    }
    return std::malloc(bytes);
}

// realloc within the allowance; null (the block kept), noted, past it.
void* StbReallocate(void* block, std::size_t bytes)
{
    if (bytes > stbAllowance) {
        stbAskedTooMuch = true;
        return nullptr;
    }
    return std::realloc(block, bytes);
}

} // namespace

// Only what is needed of stb: PNG, without its own assertions, allocating through the hooks above.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(bytes) StbAllocate(bytes)
#define STBI_REALLOC(block, bytes) StbReallocate(block, bytes)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wduplicated-branches"
#endif
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// The bytes of a PNG file's signature.
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk: its length and type (8 bytes) before its data, its CRC (4 bytes) after.
constexpr uint64_t kChunkHeadBytes = 8;
constexpr uint64_t kChunkCrcBytes = 4;
constexpr uint64_t kEmptyChunkBytes = kChunkHeadBytes + kChunkCrcBytes;
// The header chunk's data: width, height, bit depth, colour type, compression, filter, interlace.
constexpr uint32_t kHeaderDataBytes = 13;
// The longest chunk the format allows: 2^31 - 1 bytes.
constexpr uint32_t kLongestChunk = 0x7FFFFFFFu;
// No sound map picture has anywhere near this many chunks (its pixels come in chunks of kilobytes).
constexpr uint32_t kMostChunks = 1u << 20;
// Deflate turns one byte into at most 1032 (a 258-byte match in two one-bit codes).
constexpr uint64_t kMostInflation = 1032;
// Compressed pixel data beyond the raw data, an eighth more and this, is no sound encoder's output.
constexpr uint64_t kCompressionSlack = 64 * 1024;
// What stb allocates beside the pixel buffers (its first IDAT buffer is 4 KiB), with room to spare.
constexpr uint64_t kStbSmallAllocation = 64 * 1024;
// The largest map decodes to maxSide x maxSide pixels of this many bytes (8-bit RGBA).
constexpr uint64_t kMapPixelBytes = 4;
// PNG colour types and their samples per pixel.
constexpr uint8_t kGrey = 0;
constexpr uint8_t kRgb = 2;
constexpr uint8_t kPalette = 3;
constexpr uint8_t kGreyAlpha = 4;
constexpr uint8_t kRgba = 6;
// Adam7: each pass's first column and row and its steps across and down.
constexpr int kPasses = 7;
constexpr uint32_t kPassX[kPasses] = {0, 4, 0, 2, 0, 1, 0};
constexpr uint32_t kPassY[kPasses] = {0, 0, 4, 0, 2, 0, 1};
constexpr uint32_t kPassStepX[kPasses] = {8, 8, 4, 4, 2, 2, 1};
constexpr uint32_t kPassStepY[kPasses] = {8, 8, 8, 4, 4, 2, 2};
constexpr uint64_t kBitsPerByte = 8;
// A palette chunk holds up to 256 entries of three bytes.
constexpr uint32_t kPaletteEntryBytes = 3;
constexpr uint32_t kMostPaletteBytes = 256 * kPaletteEntryBytes;
// The bit of a chunk type that marks it ancillary (its first letter small).
constexpr uint32_t kAncillaryBit = 1u << 29;
constexpr uint64_t kMebibyte = 1024 * 1024;
// What a refusal of a PNG's form begins with (a size outside the bounds is said as it is).
constexpr const char* kNotReadablePng = "not a readable PNG picture: ";

// A big-endian 32-bit number.
uint32_t BigEndian32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// A chunk type's four letters as the number they are read as.
constexpr uint32_t ChunkType(const char (&name)[5])
{
    return (static_cast<uint32_t>(name[0]) << 24) | (static_cast<uint32_t>(name[1]) << 16) |
           (static_cast<uint32_t>(name[2]) << 8) | static_cast<uint32_t>(name[3]);
}

// "W x H pixels, fewer than N on a side" or "... more than N ...", or "" when both sides fit.
std::string SideComplaint(uint64_t width, uint64_t height, int minSide, int maxSide)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels, ";
    if (width < static_cast<uint64_t>(minSide) || height < static_cast<uint64_t>(minSide)) {
        return size + "fewer than " + std::to_string(minSide) + " on a side";
    }
    if (width > static_cast<uint64_t>(maxSide) || height > static_cast<uint64_t>(maxSide)) {
        return size + "more than " + std::to_string(maxSide) + " on a side";
    }
    return "";
}

// A bitmap's form and sides: false, with the reason, for a form our reader refuses or sides outside
// minSide..maxSide.
bool CheckBitmapForm(const ByteSource& source, int minSide, int maxSide, BmpForm* form, std::string* error)
{
    const BmpResult result = ReadBmpForm(source, form);
    if (result.status != BmpStatus::kOk) {
        *error = std::string("not a readable Windows bitmap: ") + result.reason;
        return false;
    }
    *error = SideComplaint(static_cast<uint64_t>(form->width), static_cast<uint64_t>(form->height), minSide, maxSide);
    return error->empty();
}

// A bitmap through our reader: the form first, then the pixels.
bool ReadBitmap(const ByteSource& source, int minSide, int maxSide, Picture* picture, std::string* error)
{
    BmpForm form;
    if (!CheckBitmapForm(source, minSide, maxSide, &form, error)) {
        return false;
    }
    BmpPicture decoded;
    const BmpResult result = DecodeBmp(source, maxSide, &decoded);
    if (result.status != BmpStatus::kOk) {
        *error = std::string("not a readable Windows bitmap: ") + result.reason;
        return false;
    }
    picture->width = decoded.storedWidth;
    picture->height = decoded.storedHeight;
    picture->pixels = std::move(decoded.pixels);
    picture->deepFirst.clear();
    return true;
}

// What a PNG's chunks declare, as the walk before decoding finds it.
struct PngForm {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;      // bits per sample: 1, 2, 4, 8 or 16
    uint8_t colorType = 0;
    bool interlaced = false;
    bool transparency = false; // a tRNS chunk: stb adds an alpha channel
    uint64_t compressedBytes = 0; // the IDAT chunks' data, all told
    // Where the empty IDAT chunks before the first with data begin, as stb is to see the file
    // without them: stb would copy their nothing into a buffer it has not made yet.
    std::vector<uint64_t> leftOut;
    // Where the pixel data lie (each IDAT chunk's data with any, in order), and whether anything
    // in the chunks asks more of the reader than the rows' own decoder does: a second header, a
    // critical chunk of another kind, an Apple CgBI chunk, a palette or transparency chunk of a
    // form stb refuses. Such a file goes to stb, which refuses it as it always has.
    std::vector<std::pair<uint64_t, uint32_t>> pixelChunks;
    bool unusualChunks = false;
};

// Samples per pixel as stored.
uint64_t StoredSamples(uint8_t colorType)
{
    switch (colorType) {
    case kRgb:
        return 3;
    case kGreyAlpha:
        return 2;
    case kRgba:
        return 4;
    default:
        return 1;
    }
}

// Samples per pixel as stb hands them out: a palette expanded, a tRNS chunk adding alpha.
uint64_t DecodedSamples(const PngForm& form)
{
    if (form.colorType == kPalette) {
        return form.transparency ? 4 : 3;
    }
    const uint64_t stored = StoredSamples(form.colorType);
    return stored + (form.transparency && (stored == 1 || stored == 3) ? 1 : 0);
}

// Bytes of one filtered row of width pixels: its filter byte and its packed samples.
uint64_t RowBytes(const PngForm& form, uint64_t width)
{
    return 1 + (width * StoredSamples(form.colorType) * form.depth + kBitsPerByte - 1) / kBitsPerByte;
}

// The bytes the compressed data inflate to for a sound picture: every row of every pass.
uint64_t RawBytes(const PngForm& form)
{
    if (!form.interlaced) {
        return static_cast<uint64_t>(form.height) * RowBytes(form, form.width);
    }
    uint64_t bytes = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        const uint64_t columns = (form.width + kPassStepX[pass] - 1 - kPassX[pass]) / kPassStepX[pass];
        const uint64_t rows = (form.height + kPassStepY[pass] - 1 - kPassY[pass]) / kPassStepY[pass];
        if (form.width > kPassX[pass] && form.height > kPassY[pass] && columns > 0 && rows > 0) {
            bytes += rows * RowBytes(form, columns);
        }
    }
    return bytes;
}

// The decoded pixels' bytes as stb holds them: each sample one byte, or two at 16 bits.
uint64_t DecodedBytes(const PngForm& form)
{
    return static_cast<uint64_t>(form.width) * form.height * DecodedSamples(form) * (form.depth == 16 ? 2 : 1);
}

// The header's fields as the format allows them; "" when they are, else what is wrong.
std::string HeaderComplaint(const uint8_t* data, PngForm* form)
{
    form->width = BigEndian32(data);
    form->height = BigEndian32(data + 4);
    form->depth = data[8];
    form->colorType = data[9];
    form->interlaced = data[12] == 1;
    const uint32_t depth = form->depth;
    const bool depthFits = form->colorType == kGrey      ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                           : form->colorType == kPalette ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                           : form->colorType == kRgb || form->colorType == kGreyAlpha || form->colorType == kRgba
                               ? depth == 8 || depth == 16
                               : false;
    if (!depthFits) {
        return "colour type " + std::to_string(form->colorType) + " at " + std::to_string(depth) +
               " bits a sample is no PNG picture's";
    }
    if (data[10] != 0 || data[11] != 0 || data[12] > 1) {
        return "its header names an unknown compression, filter or interlace method";
    }
    if (form->width == 0 || form->height == 0 || form->width > kLongestChunk || form->height > kLongestChunk) {
        return "its header gives a size of " + std::to_string(form->width) + " x " + std::to_string(form->height) +
               " pixels";
    }
    return "";
}

// Walks the chunks from the signature to IEND reading only their lengths and types (and the
// header): false, with the reason, for a file whose chunks run past its end, whose header is
// missing or malformed, or whose sides are outside minSide..maxSide.
bool WalkPngChunks(const ByteSource& source, int minSide, int maxSide, PngForm* form, std::string* error)
{
    uint64_t at = sizeof(kPngSignature);
    for (uint32_t count = 0;; ++count) {
        uint8_t head[kChunkHeadBytes];
        if (count == kMostChunks) {
            *error = std::string(kNotReadablePng) + "more than " + std::to_string(kMostChunks) + " chunks";
            return false;
        }
        if (at > source.size || source.size - at < kChunkHeadBytes ||
            !source.readAt(source.context, at, head, sizeof(head))) {
            *error = std::string(kNotReadablePng) + "the file ends before its last chunk (cut short?)";
            return false;
        }
        const uint32_t length = BigEndian32(head);
        const uint32_t type = BigEndian32(head + 4);
        if (length > kLongestChunk) {
            *error = std::string(kNotReadablePng) + "a chunk claims " + std::to_string(length) +
                     " bytes, more than a chunk may hold";
            return false;
        }
        if (source.size - at - kChunkHeadBytes < static_cast<uint64_t>(length) + kChunkCrcBytes) {
            *error = std::string(kNotReadablePng) + "a chunk of " + std::to_string(length) +
                     " bytes runs past the end of the file (cut short?)";
            return false;
        }
        if (count == 0) {
            uint8_t data[kHeaderDataBytes];
            if (type != ChunkType("IHDR") || length != kHeaderDataBytes ||
                !source.readAt(source.context, at + kChunkHeadBytes, data, sizeof(data))) {
                *error = std::string(kNotReadablePng) + "it does not begin with a header chunk";
                return false;
            }
            *error = HeaderComplaint(data, form);
            if (!error->empty()) {
                *error = kNotReadablePng + *error;
                return false;
            }
            *error = SideComplaint(form->width, form->height, minSide, maxSide);
            if (!error->empty()) {
                return false;
            }
        } else if (type == ChunkType("IDAT") && length == 0 && form->compressedBytes == 0) {
            form->leftOut.push_back(at - form->leftOut.size() * kEmptyChunkBytes);
        } else if (type == ChunkType("IDAT")) {
            form->compressedBytes += length;
            if (length > 0) {
                form->pixelChunks.emplace_back(at + kChunkHeadBytes, length);
            }
        } else if (type == ChunkType("tRNS")) {
            // stb takes one only before the pixels, for a picture without alpha, of two bytes a sample.
            form->unusualChunks |= form->compressedBytes > 0 || form->colorType == kGreyAlpha ||
                                   form->colorType == kRgba ||
                                   (form->colorType != kPalette && length != 2 * StoredSamples(form->colorType));
            form->transparency = true;
        } else if (type == ChunkType("IEND")) {
            return true;
        } else if (type == ChunkType("PLTE")) {
            form->unusualChunks |= length > kMostPaletteBytes || length % kPaletteEntryBytes != 0;
        } else {
            // A critical chunk (its first letter a capital) of another kind, a second header, or CgBI.
            form->unusualChunks |= (type & kAncillaryBit) == 0 || type == ChunkType("CgBI");
        }
        at += kChunkHeadBytes + length + kChunkCrcBytes;
    }
}

// "" when the declared pixels fit the largest map and the compressed data can hold them and no
// more than a sound encoder writes; else what is wrong, in words for a message.
std::string SizeComplaint(const PngForm& form, int maxSide)
{
    const uint64_t decoded = DecodedBytes(form);
    const uint64_t most = static_cast<uint64_t>(maxSide) * static_cast<uint64_t>(maxSide) * kMapPixelBytes;
    const std::string pixels = std::to_string(form.width) + " x " + std::to_string(form.height) + " pixels";
    if (decoded > most) {
        return pixels + " of " + std::to_string(DecodedSamples(form) * (form.depth == 16 ? 16 : 8)) +
               " bits decode to " + std::to_string(decoded / kMebibyte) + " MiB, more than the " +
               std::to_string(most / kMebibyte) + " MiB of the largest map (save it with 8 bits a channel)";
    }
    const uint64_t raw = RawBytes(form);
    if (raw > (form.compressedBytes + 1) * kMostInflation) {
        return kNotReadablePng + pixels + " cannot come from its " + std::to_string(form.compressedBytes) +
               " bytes of compressed data (cut short?)";
    }
    if (form.compressedBytes > raw + raw / kBitsPerByte + kCompressionSlack) {
        return kNotReadablePng + std::to_string(form.compressedBytes) + " bytes of compressed data, far more than " +
               pixels + " need";
    }
    return "";
}

// Where stb reads from: the source seen without the chunks left out (their offsets as stb sees
// the file, in order), and the next byte's offset as stb sees it.
struct StbReading {
    const ByteSource* source;
    const std::vector<uint64_t>* leftOut;
    uint64_t offset;
};

// The bytes stb sees.
uint64_t StbSize(const StbReading& reading)
{
    return reading.source->size - reading.leftOut->size() * kEmptyChunkBytes;
}

// stb's read: up to size bytes from the offset, each stretch between chunks left out read from
// where it lies in the source; 0 at the end or on a failed read.
int StbRead(void* user, char* data, int size)
{
    auto& reading = *static_cast<StbReading*>(user);
    const uint64_t left = StbSize(reading) - std::min(reading.offset, StbSize(reading));
    uint64_t count = std::min<uint64_t>(left, static_cast<uint64_t>(std::max(size, 0)));
    const auto total = static_cast<int>(count);
    auto* out = reinterpret_cast<uint8_t*>(data);
    while (count > 0) {
        const auto next = std::upper_bound(reading.leftOut->begin(), reading.leftOut->end(), reading.offset);
        const auto before = static_cast<uint64_t>(next - reading.leftOut->begin());
        const uint64_t stretch = std::min(count, next == reading.leftOut->end() ? count : *next - reading.offset);
        if (!reading.source->readAt(reading.source->context, reading.offset + before * kEmptyChunkBytes, out,
                                    static_cast<std::size_t>(stretch))) {
            return 0;
        }
        out += stretch;
        reading.offset += stretch;
        count -= stretch;
    }
    return total;
}

// stb's skip: forward (or back, for a negative count) within what it sees.
void StbSkip(void* user, int count)
{
    auto& reading = *static_cast<StbReading*>(user);
    if (count < 0) {
        reading.offset -= std::min(reading.offset, static_cast<uint64_t>(-static_cast<int64_t>(count)));
    } else {
        reading.offset = std::min(StbSize(reading), reading.offset + static_cast<uint64_t>(count));
    }
}

// stb's end test.
int StbAtEnd(void* user)
{
    const auto& reading = *static_cast<const StbReading*>(user);
    return reading.offset >= StbSize(reading) ? 1 : 0;
}

// A PNG's chunks walked and its sizes checked: false, with the reason, for one stb is not to see.
bool CheckPngForm(const ByteSource& source, int minSide, int maxSide, PngForm* form, std::string* error)
{
    if (!WalkPngChunks(source, minSide, maxSide, form, error)) {
        return false;
    }
    *error = SizeComplaint(*form, maxSide);
    return error->empty();
}

// What the stb read of a damaged zlib stream or filter says (its words for users), which the
// rows' own decoder says too.
constexpr const char* kCorruptPng = "Corrupt PNG";
// What a read stopped by its receiver says.
constexpr const char* kStopped = "stopped";

bool ReadPngThroughStb(const ByteSource& source, const PngForm& form, Picture* picture, std::string* error);

// True for the forms the rows' own decoder reads: not interlaced, 8 or 16 bits a sample, grey,
// RGB, or either with alpha, with pixel data and nothing unusual in the chunks.
bool DecodesByRows(const PngForm& form)
{
    return !form.interlaced && (form.depth == 8 || form.depth == 16) && form.colorType != kPalette &&
           !form.pixelChunks.empty() && !form.unusualChunks;
}

// The pixel data as one stream over the IDAT chunks' data, in order.
struct PixelDataReading {
    const ByteSource* source;
    const std::vector<std::pair<uint64_t, uint32_t>>* chunks;
    std::size_t chunk = 0;
    uint64_t within = 0; // bytes of the current chunk already read
};

// Up to most bytes of the current chunk (the next where it is used up); 0 at the end or on a
// failed read.
std::size_t PullPixelData(void* context, uint8_t* into, std::size_t most)
{
    auto& reading = *static_cast<PixelDataReading*>(context);
    while (reading.chunk < reading.chunks->size() && reading.within == (*reading.chunks)[reading.chunk].second) {
        ++reading.chunk;
        reading.within = 0;
    }
    if (reading.chunk == reading.chunks->size()) {
        return 0;
    }
    const auto& [offset, length] = (*reading.chunks)[reading.chunk];
    const auto count = static_cast<std::size_t>(std::min<uint64_t>(most, length - reading.within));
    if (!reading.source->readAt(reading.source->context, offset + reading.within, into, count)) {
        return 0;
    }
    reading.within += count;
    return count;
}

// PNG's Paeth predictor: of left, up and up-left, the one nearest left + up - up-left.
inline int Paeth(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

// One row's filter undone: filtered bytes into row, from the row above (zeros for the first), a
// pixel of bpp bytes to the left. Filters: none, sub, up, average, Paeth.
template <std::size_t bpp>
void Unfilter(uint8_t filter, const uint8_t* filtered, const uint8_t* above, uint8_t* row, std::size_t count)
{
    switch (filter) {
    case 0:
        std::memcpy(row, filtered, count);
        break;
    case 1:
        std::memcpy(row, filtered, std::min(bpp, count));
        for (std::size_t i = bpp; i < count; ++i) {
            row[i] = static_cast<uint8_t>(filtered[i] + row[i - bpp]);
        }
        break;
    case 2:
        for (std::size_t i = 0; i < count; ++i) {
            row[i] = static_cast<uint8_t>(filtered[i] + above[i]);
        }
        break;
    case 3:
        for (std::size_t i = 0; i < std::min(bpp, count); ++i) {
            row[i] = static_cast<uint8_t>(filtered[i] + (above[i] >> 1));
        }
        for (std::size_t i = bpp; i < count; ++i) {
            row[i] = static_cast<uint8_t>(filtered[i] + ((row[i - bpp] + above[i]) >> 1));
        }
        break;
    default:
        for (std::size_t i = 0; i < std::min(bpp, count); ++i) {
            row[i] = static_cast<uint8_t>(filtered[i] + above[i]);
        }
        for (std::size_t i = bpp; i < count; ++i) {
            row[i] = static_cast<uint8_t>(filtered[i] + Paeth(row[i - bpp], above[i], above[i - bpp]));
        }
        break;
    }
}

// The filter undone for the pixel size at hand (1 to 8 bytes).
void UnfilterRow(uint8_t filter, const uint8_t* filtered, const uint8_t* above, uint8_t* row, std::size_t count,
                 std::size_t bpp)
{
    switch (bpp) {
    case 1: Unfilter<1>(filter, filtered, above, row, count); break;
    case 2: Unfilter<2>(filter, filtered, above, row, count); break;
    case 3: Unfilter<3>(filter, filtered, above, row, count); break;
    case 4: Unfilter<4>(filter, filtered, above, row, count); break;
    case 6: Unfilter<6>(filter, filtered, above, row, count); break;
    default: Unfilter<8>(filter, filtered, above, row, count); break;
    }
}

// How a stream went past its rows: to its end soundly, damaged, or unpacking to more than stb
// would hold (twice the rows, or twice the data).
enum class StreamEnd { kSound, kCorrupt, kTooMuch };

// The rest of the stream after its rows, inflated to its end and let go.
StreamEnd DrainStream(Inflater& inflater, uint64_t most)
{
    while (!InflateEnded(inflater)) {
        Take(inflater, ReadyCount(inflater));
        if (!InflateAtLeast(inflater, kLongestTake)) {
            return StreamEnd::kCorrupt;
        }
        if (inflater.total > most) {
            return StreamEnd::kTooMuch;
        }
    }
    return StreamEnd::kSound;
}

// A PNG's filtered rows (filter byte and bytes) inflated on the caller's thread: Next gives the
// next row (null where the stream is damaged or ends first), Done lets it go, Finish inflates
// what follows the last.
struct RowsInflatedHere {
    Inflater inflater;
    std::size_t rowBytes = 0;
    uint64_t most = 0;

    RowsInflatedHere(PixelDataReading& reading, std::size_t filteredRowBytes, uint64_t mostInflated)
        : rowBytes(filteredRowBytes), most(mostInflated)
    {
        StartInflating(inflater, CompressedSource{PullPixelData, &reading});
    }
    const uint8_t* Next()
    {
        return InflateAtLeast(inflater, rowBytes) && ReadyCount(inflater) >= rowBytes ? Ready(inflater) : nullptr;
    }
    void Done() { Take(inflater, rowBytes); }
    StreamEnd Finish() { return DrainStream(inflater, most); }
};

// The same rows inflated on a thread of its own into a ring of rows, while the caller's thread
// undoes their filters: the two halves of a PNG's decoding at once. The thread ends at the
// stream's end, where it is damaged, or where the caller gives up (the ring then let go).
struct RowsInflatedAside {
    static constexpr uint32_t kRingRows = 32;
    Inflater inflater;
    std::size_t rowBytes = 0;
    uint32_t rowCount = 0;
    uint64_t most = 0;
    std::vector<uint8_t> ring;
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t produced = 0; // rows in the ring or gone, all under mutex
    uint32_t consumed = 0;
    bool damaged = false;  // the stream ended or broke before row produced
    bool givenUp = false;  // the caller stops taking rows
    StreamEnd end = StreamEnd::kSound;
    std::thread worker;

    RowsInflatedAside(PixelDataReading& reading, std::size_t filteredRowBytes, uint32_t rows, uint64_t mostInflated)
        : rowBytes(filteredRowBytes), rowCount(rows), most(mostInflated), ring(kRingRows * filteredRowBytes)
    {
        StartInflating(inflater, CompressedSource{PullPixelData, &reading});
        worker = std::thread([this] { Produce(); });
    }
    ~RowsInflatedAside()
    {
        if (worker.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                givenUp = true;
            }
            changed.notify_all();
            worker.join();
        }
    }
    RowsInflatedAside(const RowsInflatedAside&) = delete;
    RowsInflatedAside& operator=(const RowsInflatedAside&) = delete;

    // Each row into the next free slot, then the rest of the stream.
    void Produce()
    {
        for (uint32_t y = 0; y < rowCount; ++y) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return givenUp || produced - consumed < kRingRows; });
                if (givenUp) {
                    return;
                }
            }
            const bool sound = InflateAtLeast(inflater, rowBytes) && ReadyCount(inflater) >= rowBytes;
            if (sound) {
                std::memcpy(ring.data() + (y % kRingRows) * rowBytes, Ready(inflater), rowBytes);
                Take(inflater, rowBytes);
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                damaged = !sound;
                produced += sound ? 1 : 0;
            }
            changed.notify_all();
            if (!sound) {
                return;
            }
        }
        end = DrainStream(inflater, most);
    }
    const uint8_t* Next()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return damaged || produced > consumed; });
        return produced > consumed ? ring.data() + (consumed % kRingRows) * rowBytes : nullptr;
    }
    void Done()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++consumed;
        }
        changed.notify_all();
    }
    StreamEnd Finish()
    {
        worker.join();
        return end;
    }
};

// A PNG of a form DecodesByRows takes, a row at a time from rows (inflated here or aside): its
// filter undone, its pixels handed to the receiver; then the rest of the stream to its end, as stb
// would, refused where it unpacks to more than stb would hold.
template <class FilteredRows>
bool DecodePngRowsFrom(FilteredRows& filteredRows, const PngForm& form, RowContent content, const PictureRows& rows,
                       std::string* error)
{
    const bool deep = form.depth == 16;
    const std::size_t sampleBytes = deep ? 2 : 1;
    const std::size_t channels = static_cast<std::size_t>(StoredSamples(form.colorType));
    const std::size_t bpp = channels * sampleBytes;
    const std::size_t width = form.width;
    const std::size_t rowBytes = width * bpp;
    std::vector<uint8_t> above(rowBytes, 0);
    std::vector<uint8_t> row(rowBytes);
    std::vector<PixelColor> colors(content == RowContent::kColors ? width : 0);
    std::vector<uint16_t> first(content == RowContent::kFirstChannel || deep ? width : 0);
    // Grey (and grey with alpha) has one sample for all three channels.
    const std::size_t greenAt = (channels < 3 ? 0 : 1) * sampleBytes;
    const std::size_t blueAt = (channels < 3 ? 0 : 2) * sampleBytes;
    const auto corrupt = [&] {
        *error = std::string(kNotReadablePng) + kCorruptPng;
        return false;
    };
    for (uint32_t y = 0; y < form.height; ++y) {
        const uint8_t* filtered = filteredRows.Next();
        constexpr uint8_t kFilters = 5;
        if (filtered == nullptr || filtered[0] >= kFilters) {
            return corrupt();
        }
        UnfilterRow(filtered[0], filtered + 1, above.data(), row.data(), rowBytes, bpp);
        filteredRows.Done();
        // A 16-bit sample's top byte comes first: the colours keep it, as stb's conversion does.
        if (!colors.empty()) {
            for (std::size_t x = 0; x < width; ++x) {
                const uint8_t* pixel = row.data() + x * bpp;
                colors[x] = static_cast<PixelColor>(pixel[0]) | (static_cast<PixelColor>(pixel[greenAt]) << 8) |
                            (static_cast<PixelColor>(pixel[blueAt]) << 16);
            }
        }
        if (!first.empty()) {
            for (std::size_t x = 0; x < width; ++x) {
                const uint8_t* pixel = row.data() + x * bpp;
                first[x] = deep ? static_cast<uint16_t>((pixel[0] << 8) | pixel[1]) : pixel[0];
            }
        }
        if (!rows.row(static_cast<int>(y), colors.empty() ? nullptr : colors.data(), first.empty() ? nullptr : first.data())) {
            *error = kStopped;
            return false;
        }
        above.swap(row);
    }
    switch (filteredRows.Finish()) {
    case StreamEnd::kSound:
        return true;
    case StreamEnd::kTooMuch:
        *error = std::string(kNotReadablePng) + "its compressed data unpack to more than its pixels take";
        return false;
    default:
        return corrupt();
    }
}

// The rows inflated on the caller's thread, or with aside on a thread of their own.
bool DecodePngRows(const ByteSource& source, const PngForm& form, RowContent content, const PictureRows& rows,
                   bool aside, std::string* error)
{
    if (!rows.begin(static_cast<int>(form.width), static_cast<int>(form.height), form.depth == 16)) {
        *error = kStopped;
        return false;
    }
    PixelDataReading reading{&source, &form.pixelChunks};
    const std::size_t filteredRowBytes = RowBytes(form, form.width);
    const uint64_t most = 2 * std::max(RawBytes(form), form.compressedBytes) + kStbSmallAllocation;
    if (aside) {
        RowsInflatedAside filteredRows(reading, filteredRowBytes, form.height, most);
        return DecodePngRowsFrom(filteredRows, form, content, rows, error);
    }
    RowsInflatedHere filteredRows(reading, filteredRowBytes, most);
    return DecodePngRowsFrom(filteredRows, form, content, rows, error);
}

// A PNG: its chunks walked and its sizes checked, then its rows decoded into the picture where
// the rows' decoder takes its form, else stb's read.
bool ReadPng(const ByteSource& source, int minSide, int maxSide, Picture* picture, std::string* error)
{
    PngForm form;
    if (!CheckPngForm(source, minSide, maxSide, &form, error)) {
        return false;
    }
    if (!DecodesByRows(form)) {
        return ReadPngThroughStb(source, form, picture, error);
    }
    Picture read;
    PictureRows rows;
    rows.begin = [&read](int width, int height, bool deep) {
        read.width = width;
        read.height = height;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        read.pixels.resize(count);
        read.deepFirst.resize(deep ? count : 0);
        return true;
    };
    rows.row = [&read](int y, const PixelColor* colors, const uint16_t* firstChannel) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width);
        std::copy(colors, colors + read.width, read.pixels.begin() + static_cast<std::ptrdiff_t>(at));
        if (firstChannel != nullptr) {
            std::copy(firstChannel, firstChannel + read.width, read.deepFirst.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return true;
    };
    if (!DecodePngRows(source, form, RowContent::kColors, rows, false, error)) {
        return false;
    }
    *picture = std::move(read);
    return true;
}

// stb within the allowance, then the pixels as 0x00BBGGRR (grey as all three channels), and a
// 16-bit picture's first channel whole.
bool ReadPngThroughStb(const ByteSource& source, const PngForm& form, Picture* picture, std::string* error)
{
    // stb's first guess of the inflated size, which it doubles while an interlaced picture needs more.
    const uint64_t guess = static_cast<uint64_t>(form.height) *
                           ((static_cast<uint64_t>(form.width) * form.depth + kBitsPerByte - 1) / kBitsPerByte *
                                StoredSamples(form.colorType) + 1);
    stbAllowance = static_cast<std::size_t>(std::max({2 * std::max(guess, RawBytes(form)), DecodedBytes(form),
                                                     2 * form.compressedBytes}) + kStbSmallAllocation);
    stbAskedTooMuch = false;
    stbi__g_failure_reason = nullptr; // a reason left from an earlier picture is not this one's
    StbReading reading{&source, &form.leftOut, 0};
    const stbi_io_callbacks callbacks = {StbRead, StbSkip, StbAtEnd};
    int width = 0;
    int height = 0;
    int channels = 0;
    // 16-bit samples are read whole; stb would otherwise keep only their top bytes.
    const bool deep = form.depth == 16;
    void* samples = deep ? static_cast<void*>(stbi_load_16_from_callbacks(&callbacks, &reading, &width, &height, &channels, 0))
                         : static_cast<void*>(stbi_load_from_callbacks(&callbacks, &reading, &width, &height, &channels, 0));
    stbAllowance = 0;
    const char* reason = stbi_failure_reason();
    if (samples == nullptr || width != static_cast<int>(form.width) || height != static_cast<int>(form.height) ||
        channels < 1 || channels > static_cast<int>(kMapPixelBytes)) {
        stbi_image_free(samples);
        *error = kNotReadablePng + (stbAskedTooMuch ? "its compressed data unpack to more than its pixels take"
                         : samples != nullptr ? "the decoder handed back another picture than the header declares"
                         : reason != nullptr  ? PrintableText(reason)
                                              : std::string("the decoder gave no reason"));
        return false;
    }
    picture->width = width;
    picture->height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    picture->pixels.resize(count);
    picture->deepFirst.clear();
    if (deep) {
        picture->deepFirst.resize(count);
    }
    // Grey (and grey with alpha) has one sample for all three channels.
    const auto stride = static_cast<std::size_t>(channels);
    const std::size_t greenAt = channels < 3 ? 0 : 1;
    const std::size_t blueAt = channels < 3 ? 0 : 2;
    const auto* narrow = static_cast<const unsigned char*>(samples);
    const auto* wide = static_cast<const uint16_t*>(samples);
    // A 16-bit sample's top byte, as stb's own conversion to 8 bits gives it.
    constexpr int kTopByteShift = 8;
    const auto sample = [&](std::size_t at) {
        return deep ? static_cast<PixelColor>(wide[at] >> kTopByteShift) : static_cast<PixelColor>(narrow[at]);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t pixel = i * stride;
        picture->pixels[i] = sample(pixel) | (sample(pixel + greenAt) << 8) | (sample(pixel + blueAt) << 16);
        if (deep) {
            picture->deepFirst[i] = wide[pixel];
        }
    }
    stbi_image_free(samples);
    return true;
}

// Which reader a picture's first bytes choose.
enum class PictureKind { kBitmap, kPng, kNeither };

// The kind of picture the source holds by its first bytes; kNeither, with the reason in error,
// for anything else.
PictureKind KindOfPicture(const ByteSource& source, std::string* error)
{
    uint8_t head[kSignatureBytes] = {};
    const auto headCount = static_cast<std::size_t>(std::min<uint64_t>(source.size, kSignatureBytes));
    if (!source.readAt(source.context, 0, head, headCount)) {
        *error = "the file cannot be read";
        return PictureKind::kNeither;
    }
    if (BeginsWithBitmapSignature(head, headCount)) {
        return PictureKind::kBitmap;
    }
    if (headCount >= sizeof(kPngSignature) && std::equal(kPngSignature, kPngSignature + sizeof(kPngSignature), head)) {
        return PictureKind::kPng;
    }
    const char* lookalike = FormatFromSignature(head, headCount);
    *error = std::string("not a Windows bitmap or a PNG picture") + (lookalike != nullptr ? std::string(": it is ") + lookalike : "");
    return PictureKind::kNeither;
}

// A picture read whole, handed out a row at a time as ReadPictureRows promises.
bool HandOutRows(const Picture& picture, RowContent content, const PictureRows& rows, std::string* error)
{
    const bool deep = !picture.deepFirst.empty();
    if (!rows.begin(picture.width, picture.height, deep)) {
        *error = kStopped;
        return false;
    }
    const auto width = static_cast<std::size_t>(picture.width);
    std::vector<uint16_t> first(content == RowContent::kFirstChannel && !deep ? width : 0);
    constexpr PixelColor kRed = 0xFFu;
    for (int y = 0; y < picture.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        const PixelColor* colors = content == RowContent::kColors ? picture.pixels.data() + at : nullptr;
        const uint16_t* samples = deep ? picture.deepFirst.data() + at : nullptr;
        if (!first.empty()) {
            for (std::size_t x = 0; x < width; ++x) {
                first[x] = static_cast<uint16_t>(picture.pixels[at + x] & kRed);
            }
            samples = first.data();
        }
        if (!rows.row(y, colors, samples)) {
            *error = kStopped;
            return false;
        }
    }
    return true;
}

} // namespace

// The PNG forms the rows' decoder takes row by row; any other picture read whole, then handed out.
bool ReadPictureRowsFrom(const ByteSource& source, int minSide, int maxSide, RowContent content,
                         const PictureRows& rows, std::string* error, int threads)
{
    Picture picture;
    switch (KindOfPicture(source, error)) {
    case PictureKind::kBitmap:
        if (!ReadBitmap(source, minSide, maxSide, &picture, error)) {
            return false;
        }
        break;
    case PictureKind::kPng: {
        PngForm form;
        if (!CheckPngForm(source, minSide, maxSide, &form, error)) {
            return false;
        }
        if (DecodesByRows(form)) {
            return DecodePngRows(source, form, content, rows, threads > 1, error);
        }
        if (!ReadPngThroughStb(source, form, &picture, error)) {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    return HandOutRows(picture, content, rows, error);
}

// Opened as a regular file, then read row by row through a byte source over it.
bool ReadPictureRows(const std::string& path, int minSide, int maxSide, RowContent content, const PictureRows& rows,
                     std::string* error, int threads)
{
    OpenedFile file;
    FileProblem problem;
    if (!OpenRegularFile(path, &file, &problem)) {
        *error = FileProblemText(problem);
        return false;
    }
    return ReadPictureRowsFrom(FileByteSource(file), minSide, maxSide, content, rows, error, threads);
}

// The first bytes choose the reader.
bool ReadPictureFrom(const ByteSource& source, int minSide, int maxSide, Picture* picture, std::string* error)
{
    switch (KindOfPicture(source, error)) {
    case PictureKind::kBitmap:
        return ReadBitmap(source, minSide, maxSide, picture, error);
    case PictureKind::kPng:
        return ReadPng(source, minSide, maxSide, picture, error);
    default:
        return false;
    }
}

// Opened as a regular file; the first bytes choose the form checked.
bool ProbePictureFile(const std::string& path, int minSide, int maxSide, int* width, int* height, std::string* error)
{
    OpenedFile file;
    FileProblem problem;
    if (!OpenRegularFile(path, &file, &problem)) {
        *error = FileProblemText(problem);
        return false;
    }
    const ByteSource source = FileByteSource(file);
    switch (KindOfPicture(source, error)) {
    case PictureKind::kBitmap: {
        BmpForm form;
        if (!CheckBitmapForm(source, minSide, maxSide, &form, error)) {
            return false;
        }
        *width = form.width;
        *height = form.height;
        return true;
    }
    case PictureKind::kPng: {
        PngForm form;
        if (!CheckPngForm(source, minSide, maxSide, &form, error)) {
            return false;
        }
        *width = static_cast<int>(form.width);
        *height = static_cast<int>(form.height);
        return true;
    }
    default:
        return false;
    }
}

// Opened as a regular file, then read through a byte source over it.
bool ReadPictureFile(const std::string& path, int minSide, int maxSide, Picture* picture, std::string* error)
{
    OpenedFile file;
    FileProblem problem;
    if (!OpenRegularFile(path, &file, &problem)) {
        *error = FileProblemText(problem);
        return false;
    }
    return ReadPictureFrom(FileByteSource(file), minSide, maxSide, picture, error);
}

// stb's writer, rows from the top.
bool WritePngFile(const std::string& path, const uint8_t* pixels, int width, int height, int channels)
{
    // The last argument is the distance in bytes between row starts: the rows must be packed
    // without padding.
    return stbi_write_png(path.c_str(), width, height, channels, pixels, width * channels) != 0;
}

namespace {

// A PNG chunk's CRC-32 (the polynomial PNG and zlib use), over its type and data.
uint32_t ChunkCrc(const uint8_t* bytes, std::size_t count, uint32_t crc)
{
    constexpr uint32_t kPolynomial = 0xEDB88320u;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch. Bits leave from the low end, which is why
            // the constant is in its reflected form.
            crc = (crc >> 1) ^ (kPolynomial & (0u - (crc & 1u)));
        }
    }
    return crc;
}

// Appends one chunk: its length, type, data and CRC.
void AppendChunk(std::string& file, const char type[4], const uint8_t* data, std::size_t count)
{
    auto appendWord = [&file](uint32_t word) {
        // Most significant byte first, as PNG requires: 13 is written as 00 00 00 0D.
        for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>((word >> shift) & 0xFFu);
    };
    appendWord(static_cast<uint32_t>(count));
    // The CRC covers the type and data but not the length, so the start of the type is remembered.
    // It is an offset because the appends below may move the string's buffer.
    const std::size_t typeAt = file.size();
    file.append(type, 4);
    if (count > 0) file.append(reinterpret_cast<const char*>(data), count);
    const auto* checked = reinterpret_cast<const uint8_t*>(file.data() + typeAt);
    // The CRC starts from all ones and is inverted at the end; ChunkCrc leaves both to its caller.
    // The value is computed before appendWord grows the string that checked points into.
    appendWord(ChunkCrc(checked, count + 4, 0xFFFFFFFFu) ^ 0xFFFFFFFFu);
}

} // namespace

// Rows filtered with the filter that leaves the smallest sum of magnitudes (as most encoders
// choose), deflated by stb's compressor, written in one go.
bool WritePng16File(const std::string& path, const uint16_t* samples, int width, int height)
{
    constexpr int kBytesPerSample = 2;
    constexpr int kFilterCount = 5;  // none, sub, up, average, Paeth
    constexpr uint8_t kGreyColourType = 0;
    constexpr uint8_t kBitDepth = 16;
    constexpr int kCompressionQuality = 8;
    // Checked before the casts to size_t, where a negative side would turn into a huge one.
    if (width <= 0 || height <= 0) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBytesPerSample;
    // Each row has one extra byte in front for its filter number: 3 x 2 samples take 2 * (6 + 1) =
    // 14 bytes.
    std::vector<uint8_t> raw(static_cast<std::size_t>(height) * (rowBytes + 1));
    // previous starts as zeros because PNG treats the row above the first one as all zero.
    std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes), trial(rowBytes), best(rowBytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint16_t sample = samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            // PNG stores samples high byte first, whatever the machine's order: 0x1234 becomes 12
            // 34.
            current[2 * static_cast<std::size_t>(x)] = static_cast<uint8_t>(sample >> 8);
            current[2 * static_cast<std::size_t>(x) + 1] = static_cast<uint8_t>(sample & 0xFFu);
        }
        // Any real sum is below this, so filter 0 is accepted first and best is filled for every
        // row. The strict comparison below keeps the lower filter number on a tie.
        uint64_t bestSum = UINT64_MAX;
        int bestFilter = 0;
        for (int filter = 0; filter < kFilterCount; ++filter) {
            uint64_t sum = 0;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // The left neighbour is one whole sample back, two bytes, so high bytes are
                // predicted from high bytes and low from low. Before the first sample it counts as
                // 0.
                const int left = i >= kBytesPerSample ? current[i - kBytesPerSample] : 0;
                const int up = previous[i];
                const int upLeft = i >= kBytesPerSample ? previous[i - kBytesPerSample] : 0;
                int predicted = 0;
                switch (filter) {
                case 1: predicted = left; break;
                case 2: predicted = up; break;
                case 3: predicted = (left + up) / 2; break;
                case 4: {
                    // Paeth picks the neighbour nearest to left + up - upLeft. With left 10, up 20
                    // and upLeft 12 the estimate is 18, the distances are 8, 2 and 6, and up wins.
                    // Ties must go to left, then up, then upLeft, or a decoder would predict
                    // differently.
                    const int estimate = left + up - upLeft;
                    const int toLeft = std::abs(estimate - left);
                    const int toUp = std::abs(estimate - up);
                    const int toUpLeft = std::abs(estimate - upLeft);
                    predicted = (toLeft <= toUp && toLeft <= toUpLeft) ? left : (toUp <= toUpLeft ? up : upLeft);
                    break;
                }
                default: break;
                }
                // The difference wraps modulo 256, and the decoder's addition wraps back: 3 - 5 is
                // stored as 254.
                trial[i] = static_cast<uint8_t>(current[i] - predicted);
                // Read as signed, 254 counts as 2, so small differences in either direction are
                // cheap.
                sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(trial[i])));
            }
            if (sum < bestSum) {
                bestSum = sum;
                bestFilter = filter;
                // The swap saves a copy; what trial receives is overwritten in full by the next
                // filter.
                best.swap(trial);
            }
        }
        uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
        row[0] = static_cast<uint8_t>(bestFilter);
        std::copy(best.begin(), best.end(), row + 1);
        // The next row is predicted from this row's unfiltered bytes, so current is kept, not
        // best. The old buffer is refilled completely at the top of the loop.
        previous.swap(current);
    }
    // stb takes the length as an int, so a larger size must not reach the cast below.
    if (raw.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    int deflatedSize = 0;
    unsigned char* deflated = stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &deflatedSize, kCompressionQuality);
    if (deflated == nullptr) return false;
    std::string file(reinterpret_cast<const char*>(kPngSignature), sizeof(kPngSignature));
    // Width and height, high byte first, then bit depth and colour type. The closing zeros select
    // deflate, the standard filter set and no interlacing.
    const uint8_t header[13] = {
        static_cast<uint8_t>(width >> 24), static_cast<uint8_t>(width >> 16), static_cast<uint8_t>(width >> 8),
        static_cast<uint8_t>(width), static_cast<uint8_t>(height >> 24), static_cast<uint8_t>(height >> 16),
        static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height), kBitDepth, kGreyColourType, 0, 0, 0};
    AppendChunk(file, "IHDR", header, sizeof(header));
    AppendChunk(file, "IDAT", deflated, static_cast<std::size_t>(deflatedSize));
    STBIW_FREE(deflated);
    AppendChunk(file, "IEND", nullptr, 0);
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the state
    // returned below.
    stream.close();
    return static_cast<bool>(stream);
}
