// The program's name and parameters, kept once for every backend: each backend's PlatformInit
// cuts them from what its system hands the process, and the contract's FirstProgramParameter,
// ProgramParameterCount, ProgramParameter and ProgramName (platform.h) read them here.
#pragma once

#include <string>
#include <vector>

// Remembers the name messages begin with ("" gives a fallback name) and the parameters after
// the program's path.
void RememberProgramParameters(const std::string& name, const std::vector<std::string>& parameters);

// Remembers a C runtime's argv: the last '/'-separated part of argv[0] as the name, argv[1] on as
// the parameters.
void RememberProgramArguments(int argc, char** argv);
