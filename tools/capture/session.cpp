// Runs the programs' own start-up and frame procedures, from their descriptions, for the
// companion tools and reads the finished frame back. The order of every step is the program's;
// only the question is skipped (the windowed form is opened) and the Escape test is left to the
// caller.
#include "tools/capture/session.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gorsk/gorsk.h"

namespace {

// Bits per pixel the programs ask for; only a full-screen window would use it.
constexpr int32_t kScreenDepth = 32;
// Bytes per RGB pixel, and the row alignment that packs rows without padding.
constexpr std::size_t kRgbBytes = 3;
constexpr GLint kPackedRows = 1;
// OpenGL's initial pack alignment, restored after each read.
constexpr GLint kDefaultPackAlignment = 4;

} // namespace

// The off-screen driver is chosen before SDL video starts (it starts with the first window).
void UseOffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// Platform, toolkit, the windowed form, then the scene read from mapsFolder.
bool StartProgramWithoutQuestion(const ProgramDescription& program, const char* toolName, const std::string& mapsFolder,
                                 std::string* error)
{
    std::error_code failure;
    if (!std::filesystem::is_directory(mapsFolder, failure)) {
        *error = "maps folder not found: " + mapsFolder;
        return false;
    }
    // Only the tool's name: no "info" parameter, so no credit message.
    std::string programName = toolName;
    char* arguments[] = {programName.data(), nullptr};
    PlatformInit(1, arguments);
    ToolkitInit();
    OpenScreenAs(program.width, program.height, kScreenDepth, program.title, false);
    if (Screen().window == nullptr || Screen().renderContext == nullptr) {
        *error = std::string("no OpenGL window could be made for ") + program.name;
        return false;
    }
    program.setUp(mapsFolder.c_str());
    *error = program.setUpRefusal != nullptr ? program.setUpRefusal() : "";
    return error->empty();
}

// Reads the back buffer (glReadPixels waits for the drawing) and turns it top row first.
RgbImage ReadBackFrame(const ProgramDescription& program)
{
    RgbImage image;
    image.width = program.width;
    image.height = program.height;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kRgbBytes;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(image.height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, kPackedRows);
    glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, kDefaultPackAlignment);
    image.pixels.resize(bottomUp.size());
    for (int row = 0; row < image.height; ++row) {
        const std::size_t from = static_cast<std::size_t>(image.height - 1 - row) * rowBytes;
        const std::size_t to = static_cast<std::size_t>(row) * rowBytes;
        std::copy(bottomUp.begin() + static_cast<std::ptrdiff_t>(from),
                  bottomUp.begin() + static_cast<std::ptrdiff_t>(from + rowBytes),
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return image;
}

// "renderer, version" of the current context, or "" without one.
std::string RendererDescription()
{
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    if (renderer == nullptr || version == nullptr) {
        return "";
    }
    return std::string(reinterpret_cast<const char*>(renderer)) + ", OpenGL " +
           reinterpret_cast<const char*>(version);
}
