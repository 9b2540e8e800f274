// The benchmark's report: a table for people on standard output and a JSON file for machines,
// both from the same figures, with the machine they were measured on and its load.
#pragma once

#include <string>
#include <vector>

#include "gorsk/program.h"
#include "tools/benchmark/fast_path.h"
#include "tools/benchmark/measure.h"
#include "tools/benchmark/versus.h"

// The machine's load average before the first program is measured and after the last.
struct MachineLoad {
    double start = 0.0;
    double end = 0.0;
};

// Everything one run reports: the programs measured in order with their figures, the fast path's
// (measured or not), the free view against the reference renderer, how the run was made and on what machine.
struct BenchmarkReport {
    std::vector<const ProgramDescription*> programs;
    std::vector<ProgramFigures> figures; // one per program, in the same order
    FastPathFigures fastPath;
    std::vector<VersusFigures> versus; // the free view against the reference, one per window size
    BenchmarkSettings settings;
    std::string processor;
    MachineLoad load;
};

// The first "model name" of /proc/cpuinfo, or "unknown processor".
std::string ProcessorName();

// The machine's load average over the last minute, from /proc/loadavg; 0 when it cannot be read.
double LoadAverage();

// The table: one column pair (median, 90th percentile) per program, then the fast path's section.
void PrintReport(const BenchmarkReport& report);

// Every figure as JSON into path; false when the file cannot be written.
bool WriteJsonReport(const BenchmarkReport& report, const std::string& path);
