// Running the benchmark: every measurement in a child process of its own (its own window, OpenGL
// context and memory high-water mark), the machine's load before the first and after the last,
// all gathered into one report.
#pragma once

#include <string>
#include <vector>

#include "gorsk/program.h"
#include "tools/benchmark/report.h"

// Measures each program, then flyscape's fast path when asked, each in a child process, into
// report (settings and the machine included). False, with "what: why" in error, at the first
// measurement that could not be made; the ones after it are not run.
bool RunBenchmark(const std::vector<const ProgramDescription*>& programs, bool fastPath,
                  const BenchmarkSettings& settings, BenchmarkReport* report, std::string* error);
