// The benchmark's clocks and statistics.
#include "tools/benchmark/figures.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace {

// Milliseconds in a second, nanoseconds in a millisecond.
constexpr double kMsPerSecond = 1000.0;
constexpr double kNsPerMs = 1.0e6;
// The share of a sorted sample at or below its 90th percentile.
constexpr double kNinetiethShare = 0.9;
// The /proc line that holds the peak resident set size, in kiB.
constexpr const char* kPeakResidentLabel = "VmHWM:";

} // namespace

// Milliseconds between two instants.
double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The CPU time this thread has used, in milliseconds: unlike the clock on the wall it does not
// grow while other processes have the processor.
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * kMsPerSecond + static_cast<double>(now.tv_nsec) / kNsPerMs;
}

// The CPU time of the whole process so far, every thread (OpenGL's rasteriser threads too), in
// milliseconds.
double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * kMsPerSecond + static_cast<double>(now.tv_nsec) / kNsPerMs;
}

// The median (mean of the middle two for an even count) and the nearest-rank 90th percentile.
Spread SpreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty()) {
        return spread;
    }
    std::sort(values.begin(), values.end());
    const std::size_t count = values.size();
    spread.median = count % 2 == 1 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
    const auto rank = static_cast<std::size_t>(std::ceil(kNinetiethShare * static_cast<double>(count)));
    spread.p90 = values[std::max<std::size_t>(rank, 1) - 1];
    return spread;
}

// The median over the positions of numerators[i] / denominators[i] (positions with a zero
// denominator left out); 0 when none is left.
double PairedRatio(const std::vector<double>& numerators, const std::vector<double>& denominators)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(numerators.size(), denominators.size()); ++i) {
        if (denominators[i] > 0.0) {
            ratios.push_back(numerators[i] / denominators[i]);
        }
    }
    return SpreadOf(ratios).median;
}

// The process's peak resident set size in kiB, 0 when /proc does not tell.
int64_t PeakResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string label;
    while (status >> label) {
        if (label == kPeakResidentLabel) {
            int64_t kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}
