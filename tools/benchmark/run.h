// Running the benchmark: every measurement in a child process of its own (its own window, OpenGL
// context and memory high-water mark), the machine's load before the first and after the last,
// all gathered into one report.
#pragma once

#include <string>
#include <vector>

#include "gorsk/program.h"
#include "tools/benchmark/big_maps.h"
#include "tools/benchmark/report.h"

// Measures each program, then flyscape's fast path when asked, each in a child process, into
// report (settings and the machine included). False, with "what: why" in error, at the first
// measurement that could not be made; the ones after it are not run.
bool RunBenchmark(const std::vector<const ProgramDescription*>& programs, bool fastPath,
                  const BenchmarkSettings& settings, BenchmarkReport* report, std::string* error);

// Writes the big pairs of maps missing under folder, then starts flyscape over every pair repeats
// times, a child process a start, the pairs in an order that turns from round to round, into all
// (a pair each, in BigMapsPairs' order). False, with "what: why" in error, at the first pair that
// could not be written or start that could not be measured.
bool RunBigMaps(const std::string& folder, int repeats, std::vector<BigMapsFigures>* all, std::string* error);
