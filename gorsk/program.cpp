// Running a program from its description: the start-up every program shares, the options it
// answers before any window exists, the pass of the frame loop and the end.
#include "gorsk/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"

namespace {

// Bits per pixel of the full-screen display mode.
constexpr int32_t kFullScreenDepth = 32;
// Pause after each frame of a program that takes events, in milliseconds (FinishFrame's for the
// others).
constexpr int kFramePauseMs = 1;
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
    "cannot be read gives flat or white ground, with one line saying why (in a box too where\n"
    "nobody reads standard error); gorsk-mapcheck tells what the programs make of a folder's\n"
    "maps.\n";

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

// The whole command line, help and version first; a refusal ends the process with its line (and
// its box, where nobody reads standard error).
// Returns the description as the command line configured it (its window size).
ProgramDescription ReadWholeCommandLine(const ProgramDescription& program)
{
    std::vector<std::string> parameters;
    std::vector<const char*> words;
    for (int i = 0; i < ProgramParameterCount(); ++i) {
        parameters.emplace_back(ProgramParameter(i));
        words.push_back(ProgramParameter(i));
    }
    if (AnswerHelpOrVersion(static_cast<int>(words.size()), words.data(), program.name, program.description)) {
        std::exit(std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    ProgramDescription configured = program;
    std::string error;
    const int exitCode = program.readCommandLine(configured, parameters, &error);
    if (exitCode != EXIT_SUCCESS) {
        TellPerson(error + (exitCode == kUsageExitCode ? "; see --help" : ""));
        std::exit(exitCode);
    }
    return configured;
}

// What the frame loop keeps between frames.
struct LoopState {
    double lastStep = 0.0; // SecondsNow at the previous step (or the start)
} loop;

// Seconds since the previous step.
float SecondsSinceLastStep()
{
    const double now = SecondsNow();
    const double seconds = now - loop.lastStep;
    loop.lastStep = now;
    return static_cast<float>(seconds);
}

// Every pending input event to the program, then the recorded window events; false when an event
// or a close request ends the run.
bool HandProgramEvents(const ProgramDescription& program)
{
    InputEvent event;
    while (TakeInputEvent(&event)) {
        if (!program.event(event)) {
            return false;
        }
    }
    bool closeRequested = false;
    int32_t code = kWindowEventNone;
    while (TakeRecordedEvent(&code)) {
        closeRequested = closeRequested || code == kWindowEventClose;
    }
    return !closeRequested;
}

} // namespace

// Platform, options, (credit message and question) and window, input, then the scene.
void StartProgram(const ProgramDescription& program, int argc, char** argv)
{
    PlatformInit(argc, argv);
    if (program.readCommandLine != nullptr) {
        const ProgramDescription configured = ReadWholeCommandLine(program);
        OpenScreenAs(configured.width, configured.height, kFullScreenDepth, configured.title, false);
    } else {
        const ScreenForm form = ReadProgramOptions(program);
        ToolkitInit();
        if (form == ScreenForm::kAsk) {
            OpenScreen(program.width, program.height, kFullScreenDepth, program.title);
        } else {
            OpenScreenAs(program.width, program.height, kFullScreenDepth, program.title,
                         form == ScreenForm::kFullScreen);
        }
    }
    if (program.event != nullptr) {
        StartInteractiveInput();
    }
    program.setUp("");
    loop.lastStep = SecondsNow();
}

// Events (or the Escape test), clear, step, picture, then the frame's tail.
bool RunProgramFrame(const ProgramDescription& program)
{
    const bool takesEvents = program.event != nullptr;
    if (takesEvents && !HandProgramEvents(program)) {
        return false;
    }
    ClearScreen();
    if (!takesEvents && EscapePressed() != 0) {
        return false;
    }
    FrameInput input;
    input.mouseRow = ReadMouseY();
    input.seconds = SecondsSinceLastStep();
    program.step(input);
    DrawProgramPicture(program);
    // A program that takes events takes its window events with them: the tail pumps none.
    if (takesEvents) {
        FlipScreen();
        SleepMilliseconds(kFramePauseMs);
    } else {
        FinishFrame();
    }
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

// Its own end first, then the platform's.
void EndProgram(const ProgramDescription& program)
{
    if (program.end != nullptr) {
        program.end();
    }
    EndProcess();
}

// Its own end, the line where it is read, then the platform's end with the code.
void EndProgramWithFault(const ProgramDescription& program, const std::string& line, int exitCode)
{
    if (program.end != nullptr) {
        program.end();
    }
    std::fprintf(stderr, "%s: %s\n", ProgramName(), line.c_str());
    std::fflush(stderr);
    if (!StandardErrorIsTerminal()) {
        ShowMessage(line.c_str(), program.title);
    }
    EndProcessWithCode(exitCode);
}
