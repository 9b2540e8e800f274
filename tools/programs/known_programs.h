// Every program the companion tools and the test drivers can run, by its description: the one
// place that lists them, so no tool branches on which program it runs.
#pragma once

#include <string>
#include <vector>

#include "gorsk/program.h"

// Every known program, in a fixed order.
const std::vector<const ProgramDescription*>& KnownPrograms();

// The program of that name, or null.
const ProgramDescription* FindProgram(const std::string& name);

// The known programs' names, "a, b or c", for messages.
std::string KnownProgramNames();
