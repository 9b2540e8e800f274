// Running a program from its description: the start-up every program shares, the options it
// answers before any window exists, and the pass of the frame loop.
#include "gorsk/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gorsk/gorsk.h"
#include "gorsk/command_line.h"

namespace {

// Bits per pixel of the full-screen display mode.
constexpr int32_t kFullScreenDepth = 32;
constexpr const char* kWindowedOption = "--windowed";
constexpr const char* kFullScreenOption = "--fullscreen";
// What every program's help says after its own description.
constexpr const char* kHelpOptions =
    "It asks \"Fullscreen?\" first; only Escape ends it (the window's close box is ignored).\n"
    "\n"
    "  info          show the toolkit's credit message first\n"
    "  --windowed    answer the question with No: a centred window\n"
    "  --fullscreen  answer the question with Yes: full screen in a mode of the window's size\n"
    "  -h, --help    show this help\n"
    "  -v, --version show the version\n"
    "\n"
    "Only the first parameter is read; every other one is ignored. A map that is missing or\n"
    "cannot be read gives flat or white ground, with one line saying why; gorsk-mapcheck tells\n"
    "what the programs make of a folder's maps.\n";

// How the question is answered.
enum class ScreenForm { kAsk, kWindowed, kFullScreen };

// Answers --help and --version (the process ends here), then says how the question is answered.
// Only the first parameter counts, as for "info"; every other one is ignored.
ScreenForm ReadProgramOptions(const ProgramDescription& program)
{
    const char* first = FirstProgramParameter();
    const std::string usage = std::string("Usage: ") + program.name +
                              " [info | --windowed | --fullscreen | -h | --help | -v | --version]\n\n" +
                              program.description + kHelpOptions;
    if (AnswerHelpOrVersion(1, &first, program.name, usage.c_str())) {
        std::exit(std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    if (std::strcmp(first, kWindowedOption) == 0) {
        return ScreenForm::kWindowed;
    }
    return std::strcmp(first, kFullScreenOption) == 0 ? ScreenForm::kFullScreen : ScreenForm::kAsk;
}

} // namespace

// Platform, options, credit message, question and window, then the scene of the current folder.
void StartProgram(const ProgramDescription& program, int argc, char** argv)
{
    PlatformInit(argc, argv);
    const ScreenForm form = ReadProgramOptions(program);
    ToolkitInit();
    if (form == ScreenForm::kAsk) {
        OpenScreen(program.width, program.height, kFullScreenDepth, program.title);
    } else {
        OpenScreenAs(program.width, program.height, kFullScreenDepth, program.title, form == ScreenForm::kFullScreen);
    }
    program.setUp("");
}

// Clear, Escape test, step, picture, then the frame's tail.
bool RunProgramFrame(const ProgramDescription& program)
{
    ClearScreen();
    if (EscapePressed() != 0) {
        return false;
    }
    FrameInput input;
    input.mouseRow = ReadMouseY();
    program.step(input);
    DrawProgramPicture(program);
    FinishFrame();
    return true;
}

// Clear, step, picture.
void DrawProgramFrame(const ProgramDescription& program, const FrameInput& input)
{
    ClearScreen();
    program.step(input);
    DrawProgramPicture(program);
}

// Terrain, then what follows it.
void DrawProgramPicture(const ProgramDescription& program, const PointSink* sink)
{
    program.drawTerrain(sink);
    if (program.finishPicture != nullptr) {
        program.finishPicture();
    }
}
