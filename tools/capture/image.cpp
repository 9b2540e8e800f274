// Animations through libwebp's animation encoder, each frame imported as RGB and given the same
// display time.
#include "tools/capture/image.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <memory>

namespace {

// Bytes per RGB pixel.
constexpr int kRgbBytes = 3;
// An animation loop count of 0 means "repeat forever".
constexpr int kLoopForever = 0;

// Writes the whole buffer to path; false when the file cannot be written completely.
bool WriteWholeFile(const std::string& path, const uint8_t* bytes, std::size_t size)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    if (std::fwrite(bytes, 1, size, file.get()) != size) {
        return false;
    }
    return std::fflush(file.get()) == 0;
}

} // namespace

// An encoder with default key-frame spacing, looping forever.
bool BeginAnimation(Animation& animation, int width, int height, const AnimationSettings& settings,
                    std::string* error)
{
    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options) == 0) {
        *error = "libwebp does not match its headers";
        return false;
    }
    options.anim_params.loop_count = kLoopForever;
    animation = Animation{};
    animation.encoder = WebPAnimEncoderNew(width, height, &options);
    if (animation.encoder == nullptr) {
        *error = "cannot start a WebP animation";
        return false;
    }
    animation.settings = settings;
    animation.width = width;
    animation.height = height;
    return true;
}

// Imports the RGB rows and hands them to the encoder at the animation's current time.
bool AddAnimationFrame(Animation& animation, const RgbImage& image, std::string* error)
{
    if (image.width != animation.width || image.height != animation.height) {
        *error = "frame size differs from the animation's";
        return false;
    }
    WebPConfig config;
    if (WebPConfigInit(&config) == 0) {
        *error = "libwebp does not match its headers";
        return false;
    }
    config.lossless = animation.settings.lossless ? 1 : 0;
    config.quality = animation.settings.quality;
    WebPPicture picture;
    if (WebPPictureInit(&picture) == 0) {
        *error = "libwebp does not match its headers";
        return false;
    }
    picture.use_argb = 1;
    picture.width = image.width;
    picture.height = image.height;
    if (WebPPictureImportRGB(&picture, image.pixels.data(), image.width * kRgbBytes) == 0) {
        *error = "out of memory importing a frame";
        WebPPictureFree(&picture);
        return false;
    }
    const bool added = WebPAnimEncoderAdd(animation.encoder, &picture, animation.elapsedMs, &config) != 0;
    WebPPictureFree(&picture);
    if (!added) {
        *error = std::string("cannot encode a frame: ") + WebPAnimEncoderGetError(animation.encoder);
        return false;
    }
    animation.elapsedMs += animation.settings.frameDelayMs;
    ++animation.frameCount;
    return true;
}

// The closing timestamp fixes the last frame's duration; then the file is assembled and written.
bool FinishAnimation(Animation& animation, const std::string& path, std::string* error)
{
    bool written = false;
    WebPData data;
    WebPDataInit(&data);
    if (WebPAnimEncoderAdd(animation.encoder, nullptr, animation.elapsedMs, nullptr) == 0 ||
        WebPAnimEncoderAssemble(animation.encoder, &data) == 0) {
        *error = std::string("cannot assemble the animation: ") + WebPAnimEncoderGetError(animation.encoder);
    } else if (!WriteWholeFile(path, data.bytes, data.size)) {
        *error = "cannot write " + path;
    } else {
        written = true;
    }
    WebPDataClear(&data);
    AbandonAnimation(animation);
    return written;
}

// The encoder and everything it holds are released.
void AbandonAnimation(Animation& animation)
{
    if (animation.encoder != nullptr) {
        WebPAnimEncoderDelete(animation.encoder);
        animation.encoder = nullptr;
    }
}
