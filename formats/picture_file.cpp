// Picture files read and written whole: our own Windows-bitmap reader over a file stream, and the
// PNG reader and writer from stb (Debian's libstb-dev), compiled here so the Windows build has them
// too.
#include "formats/picture_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "formats/bmp_decode.h"
#include "formats/file_signature.h"

// Only what is needed of stb: PNG, from files, without its own assertions.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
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

// Bytes per pixel stb hands out and takes: red, green, blue, alpha.
constexpr int kRgbaChannels = 4;
// The bytes of a PNG file's signature.
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads from the stream the context points at; false on any short read.
bool ReadStreamAt(const void* context, uint64_t offset, uint8_t* out, std::size_t count)
{
    // The context is the address of a std::ifstream. The const has to come off because seeking and
    // reading change the stream's state.
    auto& stream = *static_cast<std::ifstream*>(const_cast<void*>(context));
    // An earlier read that ran short leaves the fail bit set, and seekg does nothing while it is
    // set. Without the clear, one short read would make the later ones fail too.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(offset));
    stream.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    // gcount is the number of bytes really delivered. A request for zero bytes therefore succeeds,
    // which lets an empty file get as far as the signature checks.
    return static_cast<std::size_t>(stream.gcount()) == count;
}

// "W x H pixels, fewer than N on a side" or "... more than N ...", or "" when both sides fit.
std::string SideComplaint(int width, int height, int minSide, int maxSide)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels, ";
    // The lower bound is tested first, so a 1 x 5000 picture with bounds 2..4096 is reported as
    // fewer than 2, not as more than 4096.
    if (width < minSide || height < minSide) {
        return size + "fewer than " + std::to_string(minSide) + " on a side";
    }
    if (width > maxSide || height > maxSide) {
        return size + "more than " + std::to_string(maxSide) + " on a side";
    }
    return "";
}

// A bitmap through our reader: the form first, then the pixels.
bool ReadBitmap(std::ifstream& stream, uint64_t size, int minSide, int maxSide, Picture* picture, std::string* error)
{
    ByteSource source;
    source.readAt = ReadStreamAt;
    source.context = &stream;
    source.size = size;
    BmpForm form;
    BmpResult result = ReadBmpForm(source, &form);
    if (result.status == BmpStatus::kOk) {
        *error = SideComplaint(form.width, form.height, minSide, maxSide);
        // DecodeBmp keeps only the top-left maxSide x maxSide pixels, so an oversized bitmap would
        // come back cropped rather than refused. Stopping here means the stored sides equal the
        // declared ones.
        if (!error->empty()) {
            return false;
        }
    }
    BmpPicture decoded;
    // A failed header skips the decode and falls through to the check below, so both stages share
    // one error message.
    if (result.status == BmpStatus::kOk) {
        result = DecodeBmp(source, maxSide, &decoded);
    }
    if (result.status != BmpStatus::kOk) {
        *error = std::string("not a readable Windows bitmap: ") + result.reason;
        return false;
    }
    picture->width = decoded.storedWidth;
    picture->height = decoded.storedHeight;
    picture->pixels = std::move(decoded.pixels);
    return true;
}

// A PNG through stb: the size from its header first, then the pixels as RGBA.
bool ReadPng(const std::string& path, int minSide, int maxSide, Picture* picture, std::string* error)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info(path.c_str(), &width, &height, &channels) == 0) {
        *error = std::string("not a readable PNG picture: ") + stbi_failure_reason();
        return false;
    }
    *error = SideComplaint(width, height, minSide, maxSide);
    if (!error->empty()) {
        return false;
    }
    // Asking for four channels makes stb convert grey, palette and RGB pictures to RGBA, so the
    // loop below handles one layout; channels still receives the file's own count. The buffer
    // belongs to stb and goes back through stbi_image_free.
    unsigned char* rgba = stbi_load(path.c_str(), &width, &height, &channels, kRgbaChannels);
    if (rgba == nullptr) {
        *error = std::string("not a readable PNG picture: ") + stbi_failure_reason();
        return false;
    }
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
        const unsigned char* pixel = rgba + i * kRgbaChannels;
        // Red goes in the lowest byte and alpha is dropped: bytes 12 34 56 FF (hex) become
        // 0x00563412, the same layout the bitmap reader gives.
        picture->pixels[i] = static_cast<PixelColor>(pixel[0]) | (static_cast<PixelColor>(pixel[1]) << 8) |
                             (static_cast<PixelColor>(pixel[2]) << 16);
    }
    stbi_image_free(rgba);
    return true;
}

} // namespace

// The first bytes choose the reader.
bool ReadPictureFile(const std::string& path, int minSide, int maxSide, Picture* picture, std::string* error)
{
    // Opening at the end makes tellg below return the file's size; ReadStreamAt seeks for itself,
    // so the starting position does not matter to it.
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream) {
        *error = "the file cannot be opened";
        return false;
    }
    const auto size = static_cast<uint64_t>(stream.tellg());
    uint8_t head[kSignatureBytes] = {};
    // ReadStreamAt fails on a short read, so a 5-byte file must be asked for 5 bytes, not 12. The
    // checks below get headCount and so do not match on the zero padding.
    const std::size_t headCount = size < kSignatureBytes ? static_cast<std::size_t>(size) : kSignatureBytes;
    if (!ReadStreamAt(&stream, 0, head, headCount)) {
        *error = "the file cannot be read";
        return false;
    }
    if (BeginsWithBitmapSignature(head, headCount)) {
        return ReadBitmap(stream, size, minSide, maxSide, picture, error);
    }
    if (headCount >= sizeof(kPngSignature) && std::equal(kPngSignature, kPngSignature + sizeof(kPngSignature), head)) {
        // stb opens the file by its path, so this stream is no longer needed.
        stream.close();
        return ReadPng(path, minSide, maxSide, picture, error);
    }
    const char* lookalike = FormatFromSignature(head, headCount);
    *error = std::string("not a Windows bitmap or a PNG picture") + (lookalike != nullptr ? std::string(": it is ") + lookalike : "");
    return false;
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
