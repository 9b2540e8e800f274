// The signatures of the formats a renamed map file usually turns out to be.
#include "formats/file_signature.h"

#include <cstring>

namespace {

// A format told by the bytes at offset.
struct Signature {
    std::size_t offset;
    const char* bytes;
    std::size_t length;
    const char* name;
};

const Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n", 8, "a PNG picture"},
    {0, "\xFF\xD8\xFF", 3, "a JPEG picture"},
    {0, "GIF8", 4, "a GIF picture"},
    {0, "II*\0", 4, "a TIFF picture"},
    {0, "MM\0*", 4, "a TIFF picture"},
    {8, "WEBP", 4, "a WebP picture"},
    {0, "qoif", 4, "a QOI picture"},
    {0, "8BPS", 4, "a Photoshop document"},
    {0, "DDS ", 4, "a DDS texture"},
    {0, "\0\0\1\0", 4, "a Windows icon"},
    {0, "\0\0\2\0", 4, "a Windows cursor"},
    {0, "BA", 2, "an OS/2 bitmap array"},
    {0, "P6", 2, "a PPM picture"},
    {0, "P5", 2, "a PGM picture"},
    {0, "P3", 2, "a PPM picture"},
    {0, "P2", 2, "a PGM picture"},
};

} // namespace

// "BM" in the first two bytes.
bool BeginsWithBitmapSignature(const uint8_t* head, std::size_t count)
{
    return count >= 2 && head[0] == 'B' && head[1] == 'M';
}

// The first signature that matches in full, or null.
const char* FormatFromSignature(const uint8_t* head, std::size_t count)
{
    if (BeginsWithBitmapSignature(head, count)) {
        return nullptr;
    }
    for (const Signature& signature : kSignatures) {
        if (count >= signature.offset + signature.length &&
            std::memcmp(head + signature.offset, signature.bytes, signature.length) == 0) {
            return signature.name;
        }
    }
    return nullptr;
}
