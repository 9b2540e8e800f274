// Reading the window back: the back buffer's pixels as rows of red, green and blue bytes from the
// top, the one way F12's screenshots, the capture tool's frames and the OpenGL tests read it.
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "gorsk/gorsk.h"
#include "gorsk/window_frame.h"

namespace {

// Bytes per RGB pixel, and the row alignment that packs rows without padding.
constexpr std::size_t kRgbBytes = 3;
constexpr GLint kPackedRows = 1;
// OpenGL's initial pack alignment, restored after each read.
constexpr GLint kDefaultPackAlignment = 4;

} // namespace

// glReadPixels (which waits for the drawing) from the bottom row up, then turned top row first; the
// window's frame in memory while it stands for the window.
RgbImage ReadBackRegion(int32_t x, int32_t y, int32_t width, int32_t height)
{
    FlushPoints();
    if (PictureInMemory()) {
        return ReadWindowFrame(x, y, width, height);
    }
    RgbImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kRgbBytes;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(image.height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, kPackedRows);
    glReadPixels(x, Screen().height - y - image.height, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, kDefaultPackAlignment);
    image.pixels.resize(bottomUp.size());
    for (int row = 0; row < image.height; ++row) {
        const std::size_t from = static_cast<std::size_t>(image.height - 1 - row) * rowBytes;
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * rowBytes));
    }
    return image;
}

// The region that is the whole client area.
RgbImage ReadBackWindow()
{
    return ReadBackRegion(0, 0, Screen().width, Screen().height);
}
