// One program as the toolkit, its frame loop and the companion tools see it: each program
// describes itself once (name, window, title, help, its options, set-up from a maps folder, the
// events it takes, one step of its flight, the terrain it draws, what follows the terrain, its
// end), and the start-up, the frame loop, capture and benchmark all run it from that description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gorsk/gorsk.h"
#include "gorsk/point_sink.h"

// What one frame's step is given: what the frame loop read before the step. A tool that draws
// chosen frames gives a fixed mouse row and no time.
struct FrameInput {
    int32_t mouseRow = kNoMouseRow; // the cursor's row in the client area (ReadMouseY)
    float seconds = 0.0f;           // since the previous frame's step (the program's own loop); 0 for a tool
};

// Everything the toolkit and the tools need to know of one program.
struct ProgramDescription {
    const char* name = "";        // "voxelscape": the tools' program argument and --version
    int32_t width = 0;            // the window's client size
    int32_t height = 0;
    const char* title = "";       // the window's and the "Fullscreen?" question's caption
    // What --help says of this program in particular; for a program that reads its whole command
    // line (readCommandLine), the whole of its help.
    const char* description = "";
    bool mouseRowSteers = false;  // the step reads FrameInput::mouseRow
    bool drawsThroughSink = true; // drawTerrain draws every point through its sink (else into a frame of its own)
    // The program's own command line when it starts itself: every parameter after its path (--help
    // and --version answered already), read before any window exists; it may change its copy of the
    // description (the window size). 0 to go on; else the exit code to end with (kUsageExitCode
    // for a command line it does not understand), with the reason in error. Such a program opens
    // its window without the "Fullscreen?" question and shows no credit message. Null: only the
    // first parameter is read ("info", --windowed, --fullscreen) and the question comes first.
    int (*readCommandLine)(ProgramDescription& program, const std::vector<std::string>& parameters,
                           std::string* error) = nullptr;
    // For the tools: options a tool does not know itself ("--replay", "FILE", ...), given to the
    // program before its window opens; it may change its copy of the description (the window size,
    // whether the mouse row steers). False, with the reason in error, for options it does not take.
    // Null: the program takes no options.
    bool (*configure)(ProgramDescription& program, const std::vector<std::string>& options, std::string* error) =
        nullptr;
    // The scene, once the window and its OpenGL context exist: projection, the maps of mapsFolder
    // ("" for the current folder, or the maps its command line named), camera, colours.
    void (*setUp)(const char* mapsFolder) = nullptr;
    // After setUp, for the tools: why the program cannot fly the maps it was set up with, in one
    // line ("" when it can); a tool then ends as the program itself would. Null: the program flies
    // whatever it finds (the two programs fly flat white ground without their maps).
    std::string (*setUpRefusal)() = nullptr;
    // For a program flown by hand: each input event, oldest first, before the frame's step (its
    // window is resizable and takes input: StartInteractiveInput). False ends the run, as a close
    // request does; such a program is not ended by PollEscapeKey. Null: the program takes no events.
    bool (*event)(const InputEvent& event) = nullptr;
    // One step of the flight for the frame's input.
    void (*step)(const FrameInput& input) = nullptr;
    // The frame's terrain under the projection it is drawn with (which this call sets): into the
    // toolkit's points when sink is null (the program's own path, direct calls), else into *sink.
    void (*drawTerrain)(const PointSink* sink) = nullptr;
    // What follows the terrain before the frame is presented (capture and composite, an overlay);
    // null if nothing.
    void (*finishPicture)() = nullptr;
    // What the program closes when its run ends (a recording); null if nothing.
    void (*end)() = nullptr;
};

// The whole start-up of a program: platform, --help or -h and --version or -v (answered here,
// exit code 0), then, for a program that reads only its first parameter, the credit message, the
// "Fullscreen?" question (answered in advance by --windowed or --fullscreen) and the window; for a
// program that reads its whole command line, that command line (a refusal ends the program with
// its one line on stderr and its exit code) and its window without a question. Then interactive
// input for a program that takes events, and the scene from the current folder. Ends the program
// where a refused full-screen mode was chosen.
void StartProgram(const ProgramDescription& program, int argc, char** argv);

// One pass of the frame loop: for a program that takes events, every pending input event (false,
// nothing drawn, when one or a close request ends the run); the clear; for the others the Escape
// test (false, nothing presented, when Escape ended the loop); the step with the mouse row and the
// time since the previous step; the terrain into the toolkit's points; what follows it; then
// present and a 1 ms pause (with one event pumped for a program that takes none).
bool RunProgramFrame(const ProgramDescription& program);

// One frame as the loop draws it, without the Escape test and the presentation: clear, the step
// for input, the terrain into the toolkit's points, what follows it. For tools that read the
// frame back before presenting it with FinishFrame.
void DrawProgramFrame(const ProgramDescription& program, const FrameInput& input);

// The frame's picture alone, from where the flight stands: the terrain (into the toolkit's points
// when sink is null, else into *sink), then what follows it. No clear and no step.
void DrawProgramPicture(const ProgramDescription& program, const PointSink* sink = nullptr);

// The program's end: what it closes, then EndProcess (the end sequence, exit code 0).
[[noreturn]] void EndProgram(const ProgramDescription& program);

// The end of a program that found, with its window open, that it cannot do its job: what it
// closes, then the line on stderr after the program's name (also in a box captioned with its title
// when stderr is no terminal, where no one would read it), then the end sequence and exitCode.
[[noreturn]] void EndProgramWithFault(const ProgramDescription& program, const std::string& line, int exitCode);

// Calls draw(sink) with the toolkit's points when sink is null, else with *sink: how a program's
// drawTerrain hands one renderer, a template over its sink, either one.
template <class Draw>
void DrawIntoSink(const PointSink* sink, Draw draw)
{
    if (sink != nullptr) {
        PointSink given = *sink;
        draw(given);
    } else {
        ToolkitPoints toolkit;
        draw(toolkit);
    }
}
