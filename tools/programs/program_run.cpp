// Runs the programs' own start-up, from their descriptions, for the companion tools. The order of
// every step is the program's; only the question is skipped (the windowed form is opened).
#include "tools/programs/program_run.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gorsk/gorsk.h"

namespace {

// Bits per pixel the programs ask for; only a full-screen window would use it.
constexpr int32_t kScreenDepth = 32;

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
