// The benchmark's runs: a child process per measurement, its figures (plain data) coming back
// through a pipe, and the machine's load around them all.
#include "tools/benchmark/run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace {

// The window sizes the free view is measured against the reference in.
constexpr int kVersusSizes[][2] = {{640, 480}, {1280, 720}};

// The child's exit codes: its figures were sent, or they were not.
constexpr int kChildReported = 0;
constexpr int kChildFailed = 1;

// measure() run in a child process, its figures sent back through a pipe; where the child ends
// early, empty figures whose failure says so. Figures is plain data with a char array failure.
template <class Figures, class Measure>
Figures MeasureInChild(Measure measure)
{
    Figures figures;
    int channel[2];
    if (pipe(channel) != 0) {
        std::snprintf(figures.failure, sizeof(figures.failure), "no pipe");
        return figures;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Figures measured = measure();
        const bool sent = write(channel[1], &measured, sizeof(measured)) == static_cast<ssize_t>(sizeof(measured));
        _exit(sent ? kChildReported : kChildFailed);
    }
    close(channel[1]);
    std::size_t received = 0;
    auto* bytes = reinterpret_cast<char*>(&figures);
    while (child > 0 && received < sizeof(figures)) {
        const ssize_t got = read(channel[0], bytes + received, sizeof(figures) - received);
        if (got <= 0) {
            break;
        }
        received += static_cast<std::size_t>(got);
    }
    close(channel[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    if (received != sizeof(figures)) {
        figures = Figures{};
        std::snprintf(figures.failure, sizeof(figures.failure), "the measuring process ended early");
    }
    return figures;
}

} // namespace

// The programs one by one, then the fast path, each in a child; the load around them.
bool RunBenchmark(const std::vector<const ProgramDescription*>& programs, bool fastPath,
                  const BenchmarkSettings& settings, BenchmarkReport* report, std::string* error)
{
    report->programs = programs;
    report->settings = settings;
    report->load.start = LoadAverage();
    for (const ProgramDescription* program : programs) {
        report->figures.push_back(
            MeasureInChild<ProgramFigures>([&] { return MeasureProgram(*program, settings); }));
        if (!report->figures.back().measured) {
            *error = std::string(program->name) + ": " + report->figures.back().failure;
            return false;
        }
    }
    if (fastPath) {
        report->fastPath = MeasureInChild<FastPathFigures>([&] { return MeasureFastPath(settings); });
        if (!report->fastPath.measured) {
            *error = std::string("flyscape's fast path: ") + report->fastPath.failure;
            return false;
        }
        for (const auto& size : kVersusSizes) {
            report->versus.push_back(MeasureInChild<VersusFigures>(
                [&] { return MeasureVersusReference(settings, size[0], size[1]); }));
            if (!report->versus.back().measured) {
                *error = std::string("the free view against the reference: ") + report->versus.back().failure;
                return false;
            }
        }
    }
    report->load.end = LoadAverage();
    report->processor = ProcessorName();
    return true;
}

// Pairs written in a child (the parent stays small, so each start's memory is its own), then the
// rounds.
bool RunBigMaps(const std::string& folder, int repeats, std::vector<BigMapsFigures>* all, std::string* error)
{
    struct Written {
        bool measured = false;
        char failure[160] = {};
    };
    const std::vector<BigMapsPair> pairs = BigMapsPairs();
    for (const BigMapsPair& pair : pairs) {
        std::printf("making the maps %s unless they are there\n", BigMapsFolderName(pair).c_str());
        std::fflush(stdout);
        const Written written = MeasureInChild<Written>([&] {
            Written result;
            std::string why;
            result.measured = WriteBigMaps(folder, pair, &why);
            CopyText(result.failure, why);
            return result;
        });
        if (!written.measured) {
            *error = BigMapsFolderName(pair) + ": " + written.failure;
            return false;
        }
        all->push_back({pair, {}});
    }
    for (int round = 0; round < repeats; ++round) {
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            BigMapsFigures& figures = (*all)[(i + static_cast<std::size_t>(round)) % pairs.size()];
            const std::string where = folder + "/" + BigMapsFolderName(figures.pair);
            figures.starts.push_back(MeasureInChild<BigMapsStart>([&] { return MeasureBigMapsStart(where); }));
            if (!figures.starts.back().measured) {
                *error = BigMapsFolderName(figures.pair) + ": " + figures.starts.back().failure;
                return false;
            }
        }
    }
    return true;
}
