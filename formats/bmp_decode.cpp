// The Windows-bitmap reader: header checks, palettes, channel masks, uncompressed rows and RLE
// streams, decoded into the top-left corner of a picture. Every read goes through a ByteSource
// and every loop is bounded by the declared size or by the bytes the source holds.
#include "formats/bmp_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kFileHeaderBytes = 14;       // "BM", file size, reserved, pixel offset
constexpr std::size_t kLeadBytes = 18;             // the file header and the info header's size field
constexpr std::size_t kLargestHeaderBytes = 124;   // BITMAPV5HEADER
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kInfoRgbHeaderBytes = 52;
constexpr uint32_t kInfoRgbaHeaderBytes = 56;
constexpr uint32_t kV4HeaderBytes = 108;
constexpr uint32_t kV5HeaderBytes = 124;
constexpr std::size_t kRgbMaskBytes = 12;          // masks after a 40-byte header for BI_BITFIELDS
constexpr std::size_t kRgbaMaskBytes = 16;         // masks after a 40-byte header for BI_ALPHABITFIELDS
constexpr uint32_t kCorePaletteEntryBytes = 3;     // blue, green, red
constexpr uint32_t kInfoPaletteEntryBytes = 4;     // blue, green, red, reserved
constexpr int kMaxPaletteEntries = 256;            // 2^8, the largest palette
constexpr uint32_t kRgb555Red = 0x7C00u;           // the default 16-bit layout, 5-5-5
constexpr uint32_t kRgb555Green = 0x03E0u;
constexpr uint32_t kRgb555Blue = 0x001Fu;
constexpr uint32_t kRgb888Red = 0x00FF0000u;       // the default 32-bit layout, 8-8-8 and an unused byte
constexpr uint32_t kRgb888Green = 0x0000FF00u;
constexpr uint32_t kRgb888Blue = 0x000000FFu;
constexpr int kChannelBits = 8;                    // bits of each channel in a PixelColor
constexpr int kGreenShift = 8;                     // PixelColor: 0x00BBGGRR
constexpr int kBlueShift = 16;
// Field offsets: in the file header, in the core header, and in the info header and its successors.
constexpr std::size_t kPixelOffsetField = 10;
constexpr std::size_t kCoreWidthField = 4;
constexpr std::size_t kCoreHeightField = 6;
constexpr std::size_t kCorePlanesField = 8;
constexpr std::size_t kCoreBitsField = 10;
constexpr std::size_t kWidthField = 4;
constexpr std::size_t kHeightField = 8;
constexpr std::size_t kPlanesField = 12;
constexpr std::size_t kBitsField = 14;
constexpr std::size_t kCompressionField = 16;
constexpr std::size_t kColorsUsedField = 32;
constexpr std::size_t kRedMaskField = 40;
constexpr std::size_t kGreenMaskField = 44;
constexpr std::size_t kBlueMaskField = 48;
constexpr uint64_t kRowAlignBits = 32;             // rows are padded to whole 4-byte words
constexpr uint64_t kRowAlignBytes = 4;
constexpr uint64_t kByteBits = 8;
constexpr std::size_t kStreamChunkBytes = 4096;    // RLE bytes fetched from the source at a time
constexpr uint8_t kRleEscape = 0;                  // a zero count starts an escape
constexpr uint8_t kRleEndOfLine = 0;
constexpr uint8_t kRleEndOfBitmap = 1;
constexpr uint8_t kRleDelta = 2;
constexpr uint8_t kLowNibble = 0x0F;
constexpr int kNibbleBits = 4;

// Where one channel sits in a 16- or 32-bit pixel word.
struct ChannelLayout {
    uint32_t mask = 0;
    int shift = 0; // position of the mask's lowest bit
    int bits = 0;  // width of the mask; 0 for an absent channel
};

// Everything one decode call works with; lives on that call's stack.
struct DecodeJob {
    BmpForm form;
    std::array<PixelColor, kMaxPaletteEntries> palette{};
    ChannelLayout red;
    ChannelLayout green;
    ChannelLayout blue;
    int storedWidth = 0;
    int storedHeight = 0;
    std::vector<PixelColor> pixels;
};

// Buffered sequential reading of an RLE stream.
struct StreamReader {
    const ByteSource* source = nullptr;
    uint64_t next = 0; // source offset of the next chunk
    uint64_t end = 0;  // source offset where the stream ends
    std::array<uint8_t, kStreamChunkBytes> chunk{};
    std::size_t fill = 0;
    std::size_t position = 0;
};

// Reads little-endian fields out of a header buffer.
uint16_t LittleEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// True when all count bytes at offset are read from the source.
bool ReadBytes(const ByteSource& source, uint64_t offset, uint8_t* out, std::size_t count)
{
    if (source.readAt == nullptr || offset > source.size || count > source.size - offset) {
        return false;
    }
    return source.readAt(source.context, offset, out, count);
}

// Copies from a memory source; the offsets were checked against its size.
bool ReadMemory(const void* context, uint64_t offset, uint8_t* out, std::size_t count)
{
    std::memcpy(out, static_cast<const uint8_t*>(context) + offset, count);
    return true;
}

// A result whose reason is a fixed sentence.
BmpResult Fail(BmpStatus status, const char* reason)
{
    return BmpResult{status, reason};
}

// The mask as a layout; false when its bits are not one contiguous run.
bool MakeLayout(uint32_t mask, ChannelLayout* layout)
{
    *layout = ChannelLayout{};
    if (mask == 0) {
        return true;
    }
    const int shift = std::countr_zero(mask);
    const uint32_t run = mask >> shift;
    if ((run & (run + 1)) != 0) {
        return false;
    }
    *layout = ChannelLayout{mask, shift, std::popcount(mask)};
    return true;
}

// The channel of a pixel word, aligned to the top of 8 bits (5 bits 0x1F give 0xF8).
uint32_t Channel8(uint32_t word, const ChannelLayout& layout)
{
    if (layout.bits == 0) {
        return 0;
    }
    const uint32_t value = (word & layout.mask) >> layout.shift;
    if (layout.bits >= kChannelBits) {
        return value >> (layout.bits - kChannelBits);
    }
    return value << (kChannelBits - layout.bits);
}

// A PixelColor from 8-bit channels.
PixelColor Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << kGreenShift) | (blue << kBlueShift);
}

// The colour of a palette index; black past the palette's end.
PixelColor PaletteColor(const DecodeJob& job, uint32_t index)
{
    return index < static_cast<uint32_t>(job.form.paletteSize) ? job.palette[index] : 0u;
}

// Checks the three channel masks: contiguous, inside the pixel word, not overlapping.
BmpResult CheckMasks(BmpForm& form, uint32_t red, uint32_t green, uint32_t blue)
{
    const uint32_t wordMask = form.bitsPerPixel == 32 ? 0xFFFFFFFFu : 0x0000FFFFu;
    ChannelLayout layout;
    if (!MakeLayout(red, &layout) || !MakeLayout(green, &layout) || !MakeLayout(blue, &layout)) {
        return Fail(BmpStatus::kMalformed, "a channel mask is not one run of bits");
    }
    if (((red | green | blue) & ~wordMask) != 0) {
        return Fail(BmpStatus::kMalformed, "a channel mask lies outside the pixel");
    }
    if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0) {
        return Fail(BmpStatus::kMalformed, "channel masks overlap");
    }
    form.redMask = red;
    form.greenMask = green;
    form.blueMask = blue;
    return BmpResult{};
}

// Reads the fields of the information header; checks sizes, planes, depth and compression.
BmpResult ReadInfoFields(const uint8_t* header, BmpForm& form)
{
    if (form.headerKind == BmpHeaderKind::kCore) {
        form.width = LittleEndian16(header + kCoreWidthField);
        form.height = LittleEndian16(header + kCoreHeightField);
        if (LittleEndian16(header + kCorePlanesField) != 1) {
            return Fail(BmpStatus::kMalformed, "planes is not 1");
        }
        form.bitsPerPixel = LittleEndian16(header + kCoreBitsField);
        form.compression = kBmpRgb;
        if (form.width == 0 || form.height == 0) {
            return Fail(BmpStatus::kMalformed, "width or height is zero");
        }
        if (form.bitsPerPixel != 1 && form.bitsPerPixel != 4 && form.bitsPerPixel != 8 && form.bitsPerPixel != 24) {
            return Fail(BmpStatus::kUnsupported, "bits per pixel is not 1, 4, 8 or 24 in a core header");
        }
        return BmpResult{};
    }
    const int32_t width = static_cast<int32_t>(LittleEndian32(header + kWidthField));
    const int32_t height = static_cast<int32_t>(LittleEndian32(header + kHeightField));
    if (LittleEndian16(header + kPlanesField) != 1) {
        return Fail(BmpStatus::kMalformed, "planes is not 1");
    }
    form.bitsPerPixel = LittleEndian16(header + kBitsField);
    form.compression = LittleEndian32(header + kCompressionField);
    if (width <= 0) {
        return Fail(BmpStatus::kMalformed, "width is not positive");
    }
    if (height == 0 || height == INT_MIN) {
        return Fail(BmpStatus::kMalformed, "height is zero or cannot be negated");
    }
    form.width = width;
    form.topDown = height < 0;
    form.height = height < 0 ? -height : height;
    const int bpp = form.bitsPerPixel;
    switch (form.compression) {
    case kBmpRgb:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
            return Fail(BmpStatus::kUnsupported, "bits per pixel is not 1, 4, 8, 16, 24 or 32");
        }
        return BmpResult{};
    case kBmpRle8:
        return bpp == 8 ? BmpResult{} : Fail(BmpStatus::kMalformed, "RLE8 needs 8 bits per pixel");
    case kBmpRle4:
        return bpp == 4 ? BmpResult{} : Fail(BmpStatus::kMalformed, "RLE4 needs 4 bits per pixel");
    case kBmpBitfields:
    case kBmpAlphaBitfields:
        return bpp == 16 || bpp == 32 ? BmpResult{} : Fail(BmpStatus::kMalformed, "bit fields need 16 or 32 bits per pixel");
    default:
        return Fail(BmpStatus::kUnsupported, "compression is not RGB, RLE8, RLE4 or bit fields");
    }
}

// Picks the channel masks: the header's, the ones after a 40-byte header, or the defaults.
BmpResult ReadMasks(const ByteSource& source, const uint8_t* header, BmpForm& form, uint64_t* masksEnd)
{
    *masksEnd = kFileHeaderBytes + form.headerSize;
    if (form.bitsPerPixel != 16 && form.bitsPerPixel != 32) {
        return BmpResult{};
    }
    if (form.compression == kBmpRgb) {
        if (form.bitsPerPixel == 16) {
            return CheckMasks(form, kRgb555Red, kRgb555Green, kRgb555Blue);
        }
        return CheckMasks(form, kRgb888Red, kRgb888Green, kRgb888Blue);
    }
    if (form.headerSize >= kInfoRgbHeaderBytes) {
        return CheckMasks(form, LittleEndian32(header + kRedMaskField), LittleEndian32(header + kGreenMaskField),
                          LittleEndian32(header + kBlueMaskField));
    }
    std::array<uint8_t, kRgbaMaskBytes> masks{};
    const std::size_t maskBytes = form.compression == kBmpAlphaBitfields ? kRgbaMaskBytes : kRgbMaskBytes;
    if (!ReadBytes(source, *masksEnd, masks.data(), maskBytes)) {
        return Fail(BmpStatus::kTruncated, "the channel masks run past the end of the file");
    }
    *masksEnd += maskBytes;
    return CheckMasks(form, LittleEndian32(masks.data()), LittleEndian32(masks.data() + 4), LittleEndian32(masks.data() + 8));
}

// Places the palette and the pixel data; checks that both (uncompressed pixels) lie in the file.
BmpResult PlacePixels(const ByteSource& source, const uint8_t* header, uint32_t pixelOffsetField, uint64_t paletteStart, BmpForm& form)
{
    const bool core = form.headerKind == BmpHeaderKind::kCore;
    const uint64_t entryBytes = core ? kCorePaletteEntryBytes : kInfoPaletteEntryBytes;
    uint64_t entries = 0;
    if (form.bitsPerPixel <= 8) {
        const uint64_t fullPalette = uint64_t{1} << form.bitsPerPixel;
        const uint64_t colorsUsed = core ? 0 : LittleEndian32(header + kColorsUsedField);
        entries = colorsUsed == 0 ? fullPalette : std::min(colorsUsed, fullPalette);
    }
    if (pixelOffsetField != 0) {
        if (pixelOffsetField < paletteStart) {
            return Fail(BmpStatus::kMalformed, "the pixel offset lies inside the headers");
        }
        entries = std::min(entries, (pixelOffsetField - paletteStart) / entryBytes);
    }
    if (paletteStart + entries * entryBytes > source.size) {
        return Fail(BmpStatus::kTruncated, "the palette runs past the end of the file");
    }
    form.paletteSize = static_cast<int>(entries);
    form.pixelOffset = pixelOffsetField != 0 ? pixelOffsetField : paletteStart + entries * entryBytes;
    if (form.pixelOffset >= source.size) {
        return Fail(BmpStatus::kTruncated, "the pixel data start at or past the end of the file");
    }
    if (form.compression == kBmpRle8 || form.compression == kBmpRle4) {
        return BmpResult{};
    }
    // Every row with its padding, except that the last row may end right after its pixels.
    const uint64_t rowBits = static_cast<uint64_t>(form.width) * static_cast<uint64_t>(form.bitsPerPixel);
    const uint64_t stride = (rowBits + kRowAlignBits - 1) / kRowAlignBits * kRowAlignBytes;
    const uint64_t lastRowBytes = (rowBits + kByteBits - 1) / kByteBits;
    const uint64_t available = source.size - form.pixelOffset;
    const uint64_t rowsBeforeLast = static_cast<uint64_t>(form.height) - 1;
    if (lastRowBytes > available || (rowsBeforeLast > 0 && stride > (available - lastRowBytes) / rowsBeforeLast)) {
        return Fail(BmpStatus::kTruncated, "the pixel rows run past the end of the file");
    }
    return BmpResult{};
}

// Reads the palette entries the form counts; they follow the headers (palettes come only with
// 8 bits per pixel or fewer, which have no masks).
bool ReadPalette(const ByteSource& source, DecodeJob& job)
{
    if (job.form.paletteSize == 0) {
        return true;
    }
    const bool core = job.form.headerKind == BmpHeaderKind::kCore;
    const std::size_t entryBytes = core ? kCorePaletteEntryBytes : kInfoPaletteEntryBytes;
    std::array<uint8_t, kMaxPaletteEntries * kInfoPaletteEntryBytes> bytes{};
    const uint64_t paletteStart = kFileHeaderBytes + job.form.headerSize;
    if (!ReadBytes(source, paletteStart, bytes.data(), static_cast<std::size_t>(job.form.paletteSize) * entryBytes)) {
        return false;
    }
    for (int i = 0; i < job.form.paletteSize; ++i) {
        const uint8_t* entry = bytes.data() + static_cast<std::size_t>(i) * entryBytes;
        job.palette[static_cast<std::size_t>(i)] = Rgb(entry[2], entry[1], entry[0]);
    }
    return true;
}

// Converts the first count pixels of one uncompressed row.
void ConvertRow(const DecodeJob& job, const uint8_t* row, int count, PixelColor* out)
{
    const int bpp = job.form.bitsPerPixel;
    for (int x = 0; x < count; ++x) {
        const std::size_t i = static_cast<std::size_t>(x);
        switch (bpp) {
        case 1:
            out[x] = PaletteColor(job, (row[i / 8] >> (7 - i % 8)) & 1u);
            break;
        case 4:
            out[x] = PaletteColor(job, i % 2 == 0 ? row[i / 2] >> kNibbleBits : row[i / 2] & kLowNibble);
            break;
        case 8:
            out[x] = PaletteColor(job, row[i]);
            break;
        case 16: {
            const uint32_t word = LittleEndian16(row + i * 2);
            out[x] = Rgb(Channel8(word, job.red), Channel8(word, job.green), Channel8(word, job.blue));
            break;
        }
        case 24:
            out[x] = Rgb(row[i * 3 + 2], row[i * 3 + 1], row[i * 3]);
            break;
        default: {
            const uint32_t word = LittleEndian32(row + i * 4);
            out[x] = Rgb(Channel8(word, job.red), Channel8(word, job.green), Channel8(word, job.blue));
            break;
        }
        }
    }
}

// Decodes the kept rows of an uncompressed pixel array, reading only their kept bytes.
BmpResult DecodeRows(const ByteSource& source, DecodeJob& job)
{
    const uint64_t bpp = static_cast<uint64_t>(job.form.bitsPerPixel);
    const uint64_t stride = (static_cast<uint64_t>(job.form.width) * bpp + kRowAlignBits - 1) / kRowAlignBits * kRowAlignBytes;
    const std::size_t keptBytes = static_cast<std::size_t>((static_cast<uint64_t>(job.storedWidth) * bpp + kByteBits - 1) / kByteBits);
    std::vector<uint8_t> row(keptBytes);
    for (int y = 0; y < job.storedHeight; ++y) {
        const uint64_t fileRow = job.form.topDown ? static_cast<uint64_t>(y) : static_cast<uint64_t>(job.form.height - 1 - y);
        if (!ReadBytes(source, job.form.pixelOffset + fileRow * stride, row.data(), keptBytes)) {
            return Fail(BmpStatus::kTruncated, "a pixel row could not be read");
        }
        ConvertRow(job, row.data(), job.storedWidth,
                   job.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(job.storedWidth));
    }
    return BmpResult{};
}

// The next stream byte; false at the end of the stream or when the source fails.
bool NextByte(StreamReader& reader, uint8_t* value)
{
    if (reader.position == reader.fill) {
        if (reader.next >= reader.end) {
            return false;
        }
        const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(kStreamChunkBytes, reader.end - reader.next));
        if (!ReadBytes(*reader.source, reader.next, reader.chunk.data(), count)) {
            return false;
        }
        reader.next += count;
        reader.fill = count;
        reader.position = 0;
    }
    *value = reader.chunk[reader.position++];
    return true;
}

// Stores one palette index at column x of stream row row when that pixel is kept.
void PutIndex(DecodeJob& job, int64_t x, int64_t row, uint32_t index)
{
    const int64_t y = job.form.topDown ? row : job.form.height - 1 - row;
    if (x < job.storedWidth && y >= 0 && y < job.storedHeight) {
        job.pixels[static_cast<std::size_t>(y * job.storedWidth + x)] = PaletteColor(job, index);
    }
}

// Decodes an RLE8 or RLE4 stream that runs from the pixel offset to the end of the file.
BmpResult DecodeRle(const ByteSource& source, DecodeJob& job)
{
    const bool fourBits = job.form.compression == kBmpRle4;
    const int64_t width = job.form.width;
    const int64_t height = job.form.height;
    StreamReader reader;
    reader.source = &source;
    reader.next = job.form.pixelOffset;
    reader.end = source.size;
    int64_t x = 0;   // clamped to the width: pixels past the right edge are dropped
    int64_t row = 0; // in stream order: 0 is the bottom row of a bottom-up picture
    for (;;) {
        uint8_t count = 0;
        uint8_t value = 0;
        if (!NextByte(reader, &count) || !NextByte(reader, &value)) {
            return Fail(BmpStatus::kTruncated, "the RLE data end before the end-of-bitmap mark");
        }
        if (count != kRleEscape) {
            // An encoded run: one index, or two alternating nibbles for RLE4.
            const int64_t kept = std::min<int64_t>(count, std::max<int64_t>(0, job.storedWidth - x));
            for (int64_t i = 0; i < kept; ++i) {
                const uint32_t index = !fourBits ? value : (i % 2 == 0 ? value >> kNibbleBits : value & kLowNibble);
                PutIndex(job, x + i, row, index);
            }
            x = std::min(x + count, width);
        } else if (value == kRleEndOfLine) {
            x = 0;
            ++row;
        } else if (value == kRleEndOfBitmap) {
            return BmpResult{};
        } else if (value == kRleDelta) {
            uint8_t right = 0;
            uint8_t down = 0;
            if (!NextByte(reader, &right) || !NextByte(reader, &down)) {
                return Fail(BmpStatus::kTruncated, "the RLE data end inside a delta");
            }
            x = std::min(x + right, width);
            row += down;
        } else {
            // An absolute run of value pixels, its bytes padded to an even count.
            const int pixelBytes = fourBits ? (value + 1) / 2 : value;
            uint8_t byte = 0;
            for (int i = 0; i < value; ++i) {
                if ((!fourBits || i % 2 == 0) && !NextByte(reader, &byte)) {
                    return Fail(BmpStatus::kTruncated, "the RLE data end inside an absolute run");
                }
                const uint32_t index = !fourBits ? byte : (i % 2 == 0 ? byte >> kNibbleBits : byte & kLowNibble);
                PutIndex(job, x + i, row, index);
            }
            if (pixelBytes % 2 != 0 && !NextByte(reader, &byte)) {
                return Fail(BmpStatus::kTruncated, "the RLE data end inside an absolute run");
            }
            x = std::min(x + value, width);
        }
        if (row >= height) {
            return BmpResult{};
        }
    }
}

} // namespace

// Reads past the end are refused by ReadBytes before they reach the buffer.
ByteSource MemoryByteSource(const uint8_t* bytes, std::size_t count)
{
    ByteSource source;
    source.readAt = ReadMemory;
    source.context = bytes;
    source.size = bytes != nullptr ? count : 0;
    return source;
}

// A fixed lower-case word for every status.
const char* BmpStatusName(BmpStatus status)
{
    switch (status) {
    case BmpStatus::kOk:
        return "ok";
    case BmpStatus::kNotBitmap:
        return "not-a-bitmap";
    case BmpStatus::kTruncated:
        return "truncated";
    case BmpStatus::kMalformed:
        return "malformed";
    case BmpStatus::kUnsupported:
        return "unsupported";
    }
    return "unknown";
}

// The signature first, then the header size, the fields, the masks and the pixel placement;
// the first fault found is the one reported.
BmpResult ReadBmpForm(const ByteSource& source, BmpForm* form)
{
    std::array<uint8_t, kLeadBytes> lead{};
    const bool leadRead = ReadBytes(source, 0, lead.data(), kLeadBytes);
    if (!leadRead && !ReadBytes(source, 0, lead.data(), 2)) {
        return Fail(BmpStatus::kNotBitmap, "the file is shorter than its signature");
    }
    if (lead[0] != 'B' || lead[1] != 'M') {
        return Fail(BmpStatus::kNotBitmap, "the file does not begin with \"BM\"");
    }
    if (!leadRead) {
        return Fail(BmpStatus::kTruncated, "the file header is incomplete");
    }
    BmpForm read;
    read.headerSize = LittleEndian32(lead.data() + kFileHeaderBytes);
    switch (read.headerSize) {
    case kCoreHeaderBytes:
        read.headerKind = BmpHeaderKind::kCore;
        break;
    case kInfoHeaderBytes:
        read.headerKind = BmpHeaderKind::kInfo;
        break;
    case kInfoRgbHeaderBytes:
        read.headerKind = BmpHeaderKind::kInfoRgb;
        break;
    case kInfoRgbaHeaderBytes:
        read.headerKind = BmpHeaderKind::kInfoRgba;
        break;
    case kV4HeaderBytes:
        read.headerKind = BmpHeaderKind::kV4;
        break;
    case kV5HeaderBytes:
        read.headerKind = BmpHeaderKind::kV5;
        break;
    default:
        return Fail(BmpStatus::kUnsupported, "the header size is not 12, 40, 52, 56, 108 or 124");
    }
    std::array<uint8_t, kLargestHeaderBytes> header{};
    if (!ReadBytes(source, kFileHeaderBytes, header.data(), read.headerSize)) {
        return Fail(BmpStatus::kTruncated, "the information header is incomplete");
    }
    BmpResult result = ReadInfoFields(header.data(), read);
    if (result.status != BmpStatus::kOk) {
        return result;
    }
    uint64_t paletteStart = 0;
    result = ReadMasks(source, header.data(), read, &paletteStart);
    if (result.status != BmpStatus::kOk) {
        return result;
    }
    result = PlacePixels(source, header.data(), LittleEndian32(lead.data() + kPixelOffsetField), paletteStart, read);
    if (result.status != BmpStatus::kOk) {
        return result;
    }
    *form = read;
    return BmpResult{};
}

// The picture is filled only once every kept pixel has been decoded.
BmpResult DecodeBmp(const ByteSource& source, int maxSide, BmpPicture* picture)
{
    *picture = BmpPicture{};
    DecodeJob job;
    BmpResult result = ReadBmpForm(source, &job.form);
    if (result.status != BmpStatus::kOk) {
        return result;
    }
    if (!ReadPalette(source, job)) {
        return Fail(BmpStatus::kTruncated, "the palette could not be read");
    }
    MakeLayout(job.form.redMask, &job.red);
    MakeLayout(job.form.greenMask, &job.green);
    MakeLayout(job.form.blueMask, &job.blue);
    const int side = std::max(maxSide, 1);
    job.storedWidth = std::min(job.form.width, side);
    job.storedHeight = std::min(job.form.height, side);
    job.pixels.assign(static_cast<std::size_t>(job.storedWidth) * static_cast<std::size_t>(job.storedHeight), 0u);
    const bool rle = job.form.compression == kBmpRle8 || job.form.compression == kBmpRle4;
    result = rle ? DecodeRle(source, job) : DecodeRows(source, job);
    if (result.status != BmpStatus::kOk) {
        return result;
    }
    picture->form = job.form;
    picture->storedWidth = job.storedWidth;
    picture->storedHeight = job.storedHeight;
    picture->pixels = std::move(job.pixels);
    return result;
}
