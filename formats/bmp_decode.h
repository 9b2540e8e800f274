// The Windows-bitmap reader behind the image store: every header and pixel layout that Windows
// itself loads, decoded from a source of bytes into 0x00BBGGRR pixels with the top-left first.
// Pure code over bytes (no files, no SDL), so it can be fed from memory and fuzzed.
//
// Decisions where the format leaves room:
// - Palette indices past the palette in the file give black (0x00000000).
// - Pixels an RLE stream skips (delta, early end of line, end of bitmap) are black, as they are
//   when Windows converts an RLE picture into a fresh display-format bitmap.
// - A channel narrower or wider than 8 bits (16-bit pictures, uncommon 32-bit masks) is aligned
//   to the top of the byte: a 5-bit value v becomes v << 3 (0x1F gives 0xF8, what GetPixel reports
//   for 5-5-5), a 6-bit value v << 2, a 10-bit value v >> 2.
// - A truncated picture is rejected as a whole: the pixel array must hold every row (the last row
//   may lack its padding) and an RLE stream must reach its end-of-bitmap mark (or move past the
//   last row) before its data end.
// - RLE runs are clipped at the right edge; a stream that moves past the last row is complete.
// - A top-down RLE stream (negative height) starts at the top row and moves downward.
// - An RLE stream runs from the pixel offset to the end of the data; biSizeImage is not used.
// - A palette count (clrUsed) above 2^bpp is cut to 2^bpp; a palette that the pixel offset cuts
//   short keeps the entries before the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/pixel.h"

// A random-access source of bytes: a file, or a buffer in memory.
struct ByteSource {
    // Copies count bytes starting at offset into out; false when any of them is missing.
    bool (*readAt)(const void* context, uint64_t offset, uint8_t* out, std::size_t count) = nullptr;
    const void* context = nullptr;
    uint64_t size = 0; // bytes the source holds
};

// A source over count bytes in memory; the bytes must outlive the source.
ByteSource MemoryByteSource(const uint8_t* bytes, std::size_t count);

// Which information header the file carries (by its size in bytes).
enum class BmpHeaderKind : uint8_t {
    kCore,     // 12: OS/2 BITMAPCOREHEADER, 3-byte palette entries
    kInfo,     // 40: BITMAPINFOHEADER
    kInfoRgb,  // 52: BITMAPINFOHEADER with red, green and blue masks
    kInfoRgba, // 56: BITMAPINFOHEADER with red, green, blue and alpha masks
    kV4,       // 108: BITMAPV4HEADER
    kV5,       // 124: BITMAPV5HEADER
};

// The compression field values this reader accepts.
constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;
constexpr uint32_t kBmpBitfields = 3;
constexpr uint32_t kBmpAlphaBitfields = 6;

// The picture as the file declares it, after every field has been checked.
struct BmpForm {
    BmpHeaderKind headerKind = BmpHeaderKind::kInfo;
    uint32_t headerSize = 0;
    int width = 0;          // declared columns, positive
    int height = 0;         // declared rows, positive whatever the sign in the file
    bool topDown = false;   // the file stores the top row first (negative height)
    int bitsPerPixel = 0;   // 1, 4, 8, 16, 24 or 32
    uint32_t compression = kBmpRgb;
    int paletteSize = 0;    // palette entries present in the file (0 above 8 bits per pixel)
    uint32_t redMask = 0;   // channel masks used for 16 and 32 bits per pixel (defaults for BI_RGB)
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint64_t pixelOffset = 0; // where the pixel data start in the file
};

// Why a file was refused; kOk when it was read.
enum class BmpStatus : uint8_t {
    kOk,
    kNotBitmap,   // does not begin with "BM"
    kTruncated,   // a header, the palette or the pixel data run past the end of the data
    kMalformed,   // a field holds a value no bitmap can have
    kUnsupported, // a well-formed variant that Windows does not load as a bitmap (JPEG, PNG, ...)
};

// A status with a short fixed sentence on the field at fault ("" for kOk).
struct BmpResult {
    BmpStatus status = BmpStatus::kOk;
    const char* reason = "";
};

// A decoded picture: the declared form and its top-left storedWidth x storedHeight pixels.
struct BmpPicture {
    BmpForm form;
    int storedWidth = 0;  // min(form.width, the stored side)
    int storedHeight = 0; // min(form.height, the stored side)
    std::vector<PixelColor> pixels; // rows from the top, 0x00BBGGRR, storedWidth per row
};

// One word naming a status, for reports.
const char* BmpStatusName(BmpStatus status);

// Reads and checks the headers, masks and palette placement, and that an uncompressed pixel
// array fits in the data; fills form only on kOk. Never reads more than the headers and masks.
BmpResult ReadBmpForm(const ByteSource& source, BmpForm* form);

// Decodes the picture, keeping its top-left maxSide x maxSide pixels (maxSide at least 1). On
// anything but kOk the picture is left empty (sizes 0, no pixels). Reads only the bytes of the
// rows it keeps (all of an RLE stream) and allocates only the kept pixels and one kept row.
BmpResult DecodeBmp(const ByteSource& source, int maxSide, BmpPicture* picture);
