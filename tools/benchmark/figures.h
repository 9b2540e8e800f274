// What every measurement of the benchmark shares: clocks on the wall and in CPU time, the median
// and 90th percentile of a sample, the median ratio of interleaved pairs, and the peak memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// The median and 90th percentile of one figure over a lap (or over repeated runs).
struct Spread {
    double median = 0.0;
    double p90 = 0.0;
};

// Milliseconds between two instants.
double Milliseconds(Clock::time_point from, Clock::time_point to);

// The CPU time this thread has used, in milliseconds: unlike the clock on the wall it does not
// grow while other processes have the processor.
double ThreadCpuMilliseconds();

// The CPU time of the whole process so far, every thread (OpenGL's rasteriser threads too), in
// milliseconds.
double ProcessCpuMilliseconds();

// The median (mean of the middle two for an even count) and the nearest-rank 90th percentile.
Spread SpreadOf(std::vector<double> values);

// The median over the positions of numerators[i] / denominators[i] (positions with a zero
// denominator left out); 0 when none is left.
double PairedRatio(const std::vector<double>& numerators, const std::vector<double>& denominators);

// The process's peak resident set size in kiB, 0 when /proc does not tell.
int64_t PeakResidentKib();

// Copies text into a fixed field, cut to fit and always terminated.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}
