// Runs the programs' own start-up and frame procedures for the companion tools and reads the
// finished frame back. The order of every step is the program's; only the question is skipped
// (the windowed form is opened) and the Escape test is left to the caller.
#include "tools/capture/session.h"

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "voxelscape/voxelscape.h"

namespace {

// Bits per pixel the programs ask for; only a full-screen window would use it.
constexpr int32_t kScreenDepth = 32;
// Bytes per RGB pixel, and the row alignment that packs rows without padding.
constexpr std::size_t kRgbBytes = 3;
constexpr GLint kPackedRows = 1;
// OpenGL's initial pack alignment, restored after each read.
constexpr GLint kDefaultPackAlignment = 4;

} // namespace

// Only the two program names are known.
bool ParseProgramName(const std::string& name, Program* program)
{
    if (name == "voxelscape") {
        *program = Program::kVoxelscape;
        return true;
    }
    if (name == "paintscape") {
        *program = Program::kPaintscape;
        return true;
    }
    return false;
}

// The program's own name.
const char* ProgramName(Program program)
{
    return program == Program::kVoxelscape ? "voxelscape" : "paintscape";
}

// The program's window width.
int ProgramWidth(Program program)
{
    return program == Program::kVoxelscape ? kVoxelWidth : kPaintWidth;
}

// The program's window height.
int ProgramHeight(Program program)
{
    return program == Program::kVoxelscape ? kVoxelHeight : kPaintHeight;
}

// The off-screen driver is chosen before SDL video starts (it starts with the first window).
void UseOffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// Platform, toolkit, the windowed form, then the scene read from mapsFolder.
bool StartProgramWithoutQuestion(Program program, const char* toolName, const std::string& mapsFolder,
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
    const bool voxel = program == Program::kVoxelscape;
    OpenScreenAs(ProgramWidth(program), ProgramHeight(program), kScreenDepth, voxel ? kVoxelTitle : kPaintTitle,
                 false);
    if (Screen().window == nullptr || Screen().renderContext == nullptr) {
        *error = std::string("no OpenGL window could be made for ") + ProgramName(program);
        return false;
    }
    const std::filesystem::path before = std::filesystem::current_path(failure);
    if (chdir(mapsFolder.c_str()) != 0) {
        *error = "cannot enter the maps folder: " + mapsFolder;
        return false;
    }
    if (voxel) {
        SetUpVoxelscapeScene();
    } else {
        SetUpPaintscapeScene();
    }
    if (!before.empty() && chdir(before.c_str()) != 0) {
        *error = "cannot return to " + before.string();
        return false;
    }
    return true;
}

// The program's own flight step.
void StepProgramFlight(Program program, int32_t mouseRow)
{
    if (program == Program::kVoxelscape) {
        StepVoxelscapeFlight(mouseRow);
    } else {
        StepPaintscapeFlight();
    }
}

// The program's own drawing of the frame.
void DrawProgramFrame(Program program)
{
    if (program == Program::kVoxelscape) {
        DrawVoxelscapeTerrain();
    } else {
        DrawPaintscapeComposite();
    }
}

// Clear, flight step, drawing: the frame loop's pass up to the swap, Escape test aside.
void DrawWholeFrame(Program program, int32_t mouseRow)
{
    ClearScreen();
    StepProgramFlight(program, mouseRow);
    DrawProgramFrame(program);
}

// Reads the back buffer (glReadPixels waits for the drawing) and turns it top row first.
RgbImage ReadBackFrame(Program program)
{
    RgbImage image;
    image.width = ProgramWidth(program);
    image.height = ProgramHeight(program);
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
