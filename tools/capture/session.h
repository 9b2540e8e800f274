// A run of either program for the companion tools: the program's own start-up without the
// "Fullscreen?" question and its own frame procedures, in an off-screen or a real window, with the
// finished picture read back from the back buffer just before the frame is presented.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Program {
    kVoxelscape,
    kPaintscape,
};

// A picture as rows of red, green, blue bytes, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 3 bytes
};

// The mouse row a tool hands voxelscape when none is chosen: horizon 30, as paintscape's.
constexpr int32_t kDefaultMouseRow = 30;

// "voxelscape" or "paintscape" to the program; false for any other name.
bool ParseProgramName(const std::string& name, Program* program);

// The program's name, and its window's client size.
const char* ProgramName(Program program);
int ProgramWidth(Program program);
int ProgramHeight(Program program);

// Makes the next window an off-screen one (SDL's off-screen video driver, OpenGL through Mesa's
// EGL): nothing is shown and no display is needed. Call before StartProgramWithoutQuestion.
void UseOffscreenVideo();

// The program's start-up with the question answered "windowed": platform (told toolName as the
// program's name, and no parameter), toolkit, its window with a current OpenGL context, then its
// scene with height.bmp and color.bmp of mapsFolder (the working directory is restored
// afterwards). False, with the reason in error, when mapsFolder is not a folder or no window or
// context could be made.
bool StartProgramWithoutQuestion(Program program, const char* toolName, const std::string& mapsFolder,
                                 std::string* error);

// The flight step of one frame, as the program's frame takes it; voxelscape's horizon comes from
// mouseRow (-1 outside the window, rows below 86 give 86), paintscape ignores it.
void StepProgramFlight(Program program, int32_t mouseRow);

// The drawing of one frame after its flight step, up to the swap: voxelscape's terrain, or
// paintscape's landscape, capture and composite. The picture is left in the back buffer.
void DrawProgramFrame(Program program);

// One frame as the program's loop runs it, without the Escape test and the swap: ClearScreen,
// the flight step, the drawing. Present it with FinishFrame.
void DrawWholeFrame(Program program, int32_t mouseRow);

// The window's back buffer, waited for and read as RGB rows, top row first.
RgbImage ReadBackFrame(Program program);

// The OpenGL renderer and version strings of the current context.
std::string RendererDescription();
