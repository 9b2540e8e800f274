// Build step: turns a program's own still (a PNG from the capture tool) into a square desktop icon:
// the middle square of the still, scaled down by averaging every source pixel it covers.
// Usage: make_icon STILL.png SIDE ICON.png
#include <png.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kChannels = 3; // RGB, no alpha
// Exit codes: written, a picture could not be read or written, wrong command line.
constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Icon sides accepted: from a toolbar icon to the largest common theme size.
constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 512;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb; // rows top-down, kChannels bytes a pixel
};

// The still as 8-bit RGB; false when it cannot be read.
bool ReadPicture(const char* path, Picture* picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

// The middle square of the picture, side x side: each icon pixel is the mean of the source pixels
// whose centres fall inside its share of the square (rounded to nearest).
Picture ScaledSquare(const Picture& source, int side)
{
    const int square = source.width < source.height ? source.width : source.height;
    const int left = (source.width - square) / 2;
    const int top = (source.height - square) / 2;
    Picture icon;
    icon.width = side;
    icon.height = side;
    icon.rgb.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * kChannels);
    for (int y = 0; y < side; ++y) {
        const int y0 = top + y * square / side;
        const int y1 = top + (y + 1) * square / side;
        for (int x = 0; x < side; ++x) {
            const int x0 = left + x * square / side;
            const int x1 = left + (x + 1) * square / side;
            long sums[kChannels] = {0, 0, 0};
            long count = 0;
            for (int sy = y0; sy < (y1 > y0 ? y1 : y0 + 1); ++sy) {
                for (int sx = x0; sx < (x1 > x0 ? x1 : x0 + 1); ++sx) {
                    const std::size_t at = (static_cast<std::size_t>(sy) * source.width + sx) * kChannels;
                    for (int c = 0; c < kChannels; ++c) {
                        sums[c] += source.rgb[at + c];
                    }
                    ++count;
                }
            }
            const std::size_t out = (static_cast<std::size_t>(y) * side + x) * kChannels;
            for (int c = 0; c < kChannels; ++c) {
                icon.rgb[out + c] = static_cast<png_byte>((sums[c] + count / 2) / count);
            }
        }
    }
    return icon;
}

// Writes the icon as an 8-bit RGB PNG; false on failure.
bool WritePicture(const char* path, const Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, picture.rgb.data(), 0, nullptr) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    int side = 0;
    const std::string sideText = argc == 4 ? argv[2] : "";
    const auto [end, failure] = std::from_chars(sideText.data(), sideText.data() + sideText.size(), side);
    if (argc != 4 || failure != std::errc() || end != sideText.data() + sideText.size() || side < kSmallestSide ||
        side > kLargestSide) {
        std::fprintf(stderr, "usage: make_icon STILL.png SIDE ICON.png (SIDE %d..%d)\n", kSmallestSide, kLargestSide);
        return kExitUsage;
    }
    Picture still;
    if (!ReadPicture(argv[1], &still) || still.width < side || still.height < side) {
        std::fprintf(stderr, "make_icon: cannot read %s as a picture of at least %d x %d\n", argv[1], side, side);
        return kExitFailed;
    }
    if (!WritePicture(argv[3], ScaledSquare(still, side))) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return kExitFailed;
    }
    return kExitWritten;
}
