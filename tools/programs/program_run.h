// A run of any program for the companion tools (capture and benchmark) and the tests, from its
// description: the program's own start-up without the "Fullscreen?" question, then its own frame
// procedures, in an off-screen or a real window.
#pragma once

#include <cstdint>
#include <string>

#include "gorsk/program.h"
#include "tools/programs/known_programs.h"

// The mouse row a tool hands voxelscape when none is chosen: horizon 30, as paintscape's.
constexpr int32_t kDefaultMouseRow = 30;

// Makes the next window an off-screen one (SDL's off-screen video driver, OpenGL through Mesa's
// EGL): nothing is shown and no display is needed. Call before StartProgramWithoutQuestion.
void UseOffscreenVideo();

// The program's start-up with the question answered "windowed": platform (told toolName as the
// program's name, and no parameter), toolkit, its window with a current OpenGL context, then its
// scene with height.bmp and color.bmp of mapsFolder. False, with the reason in error, when
// mapsFolder is not a folder, no window or context could be made, or the program refuses the maps
// (its setUpRefusal).
bool StartProgramWithoutQuestion(const ProgramDescription& program, const char* toolName, const std::string& mapsFolder,
                                 std::string* error);

// The OpenGL renderer and version strings of the current context.
std::string RendererDescription();
