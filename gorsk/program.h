// One program as the toolkit, its frame loop and the companion tools see it: each program
// describes itself once (name, window, title, help, set-up from a maps folder, one step of its
// flight, the terrain it draws, what follows the terrain), and the start-up, the frame loop,
// capture and benchmark all run it from that description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gorsk/gorsk.h"
#include "gorsk/point_sink.h"

// What one frame's step is given: the input the frame loop read before the step.
struct FrameInput {
    int32_t mouseRow = kNoMouseRow; // the cursor's row in the client area (ReadMouseY)
};

// Everything the toolkit and the tools need to know of one program.
struct ProgramDescription {
    const char* name = "";        // "voxelscape": the tools' program argument and --version
    int32_t width = 0;            // the window's client size
    int32_t height = 0;
    const char* title = "";       // the window's and the "Fullscreen?" question's caption
    const char* description = ""; // what --help says of this program in particular
    bool mouseRowSteers = false;  // the step reads FrameInput::mouseRow
    bool drawsThroughSink = true; // drawTerrain draws every point through its sink (else into a frame of its own)
    // The scene, once the window and its OpenGL context exist: projection, the maps of mapsFolder
    // ("" for the current folder, as the programs read them), camera, colours.
    void (*setUp)(const char* mapsFolder) = nullptr;
    // One step of the flight for the frame's input.
    void (*step)(const FrameInput& input) = nullptr;
    // The frame's terrain under the projection it is drawn with (which this call sets): into the
    // toolkit's points when sink is null (the program's own path, direct calls), else into *sink.
    void (*drawTerrain)(const PointSink* sink) = nullptr;
    // What follows the terrain before the frame is presented (capture and composite); null if nothing.
    void (*finishPicture)() = nullptr;
    // For the tools: options a tool does not know itself ("--path", "FILE", ...), given to the
    // program before its window opens; it may change its copy of the description (the window size,
    // whether the mouse row steers). False, with the reason in error, for options it does not take.
    // Null: the program takes no options.
    bool (*configure)(ProgramDescription& program, const std::vector<std::string>& options, std::string* error) =
        nullptr;
};

// The whole start-up of a program: platform, --help or -h and --version or -v (answered here,
// exit code 0), the credit message, the "Fullscreen?" question (answered in advance by --windowed
// or --fullscreen), the window, then the scene from the current folder. Only the first parameter
// is read, as for "info". Ends the program where a
// refused full-screen mode was chosen.
void StartProgram(const ProgramDescription& program, int argc, char** argv);

// One pass of the frame loop: clear, the Escape test (false, nothing presented, when Escape ended
// the loop), the step with the mouse row, the terrain into the toolkit's points, what follows it,
// then present, one event and a 1 ms pause.
bool RunProgramFrame(const ProgramDescription& program);

// One frame as the loop draws it, without the Escape test and the presentation: clear, the step
// for input, the terrain into the toolkit's points, what follows it. For tools that read the
// frame back before presenting it with FinishFrame.
void DrawProgramFrame(const ProgramDescription& program, const FrameInput& input);

// The frame's picture alone, from where the flight stands: the terrain (into the toolkit's points
// when sink is null, else into *sink), then what follows it. No clear and no step.
void DrawProgramPicture(const ProgramDescription& program, const PointSink* sink = nullptr);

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
