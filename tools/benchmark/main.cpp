// benchmark: runs each program's start-up and laps of its own frames, each program in a process
// of its own, and reports in one run a table for people and a JSON file for machines: start-up,
// per-frame phases (median and 90th percentile), points, the batched bound and peak memory.
// It reports; it does not judge. This file holds the command line; the runs are in run.cpp, the
// measuring in measure.cpp and fast_path.cpp, the table and the JSON in report.cpp.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gorsk/command_line.h"
#include "tools/benchmark/run.h"
#include "tools/benchmark/shimmer.h"
#include "tools/programs/known_programs.h"

namespace {

// Exit codes: reported, a program could not be measured (a command line not understood: kUsageExitCode).
constexpr int kExitReported = 0;
constexpr int kExitFailed = 1;
// Bounds of the lap length and of the start-up repeats.
constexpr int kMostFrames = 100000;
constexpr int kMostRepeats = 1000;
// Starts of each big pair of maps unless --repeats says.
constexpr int kBigMapsStarts = 5;

constexpr const char* kUsage =
    "usage: gorsk-benchmark --maps FOLDER [--json FILE] [--frames N] [--repeats N]\n"
    "                 [--offscreen | --window] [--program voxelscape|paintscape|flyscape]\n"
    "       gorsk-benchmark --maps FOLDER --shimmer\n"
    "       gorsk-benchmark --big-maps FOLDER [--repeats N] [--json FILE]\n"
    "       gorsk-benchmark --help | --version\n"
    "\n"
    "Runs each program's start-up (without the Fullscreen? question) and laps of N frames\n"
    "(default 360) over the maps in FOLDER, prints a table and writes FILE (default\n"
    "benchmark.json). --window uses a real window on $DISPLAY (the default when DISPLAY is set),\n"
    "--offscreen an off-screen one. Start-up pieces are run --repeats times (default 15).\n"
    "Then flyscape's fast path in one window: voxelscape's frame, flyscape's classic frame of the\n"
    "same position and its free view at 1280 x 720, distance 2000, side by side over the lap; then\n"
    "in a 640 x 480 and a 1280 x 720 window the free view against a textbook flyer (one thread, a\n"
    "ray per column, one streaming-texture quad) at distances 750 and 2000, the two in turn, and the\n"
    "ways of putting a frame in memory on the window. --program names one program (flyscape: the\n"
    "fast path and the comparisons alone).\n"
    "--shimmer measures no time but how much flyscape's far terrain shimmers: over a lap of\n"
    "the programs' path, the share of the band around the horizon whose pixels change\n"
    "strongly between two free-view frames one 2-cell step forward apart, level of detail on\n"
    "and off, and for a picture without aliasing (each pixel the mean of 4 x 4 rays).\n"
    "--big-maps measures how fast flyscape starts on big maps: it writes into FOLDER the pairs\n"
    "it lacks (4096 x 4096 and 8192 x 8192 PNG maps, 8-bit and 16-bit heights, smooth ground\n"
    "and noisy ground that does not compress), then starts flyscape over each N times (default\n"
    "5), a process a start, the pairs in turn, on $DISPLAY as a person starts it, and reports the\n"
    "time until the first picture of the maps is on the window and the peak resident memory by\n"
    "then.\n";

// What the command line asks for.
struct Request {
    BenchmarkSettings settings;
    std::string mapsFolder;
    std::string jsonPath = "benchmark.json";
    std::vector<const ProgramDescription*> programs; // measured one by one: those that draw through a sink
    bool fastPath = true;                            // flyscape's fast path against voxelscape
    bool shimmer = false;                            // the shimmer figure alone
    std::string bigMapsFolder;                       // flyscape's start over big maps alone, where they go
    bool repeatsGiven = false;
};

// The whole text as a decimal integer in 1..most; false for anything else.
bool ParseCount(const std::string& text, int most, int* value)
{
    return ParseWhole(text, value) && *value >= 1 && *value <= most;
}

// Fills request from argv; false, with the reason in error, when anything is missing or wrong.
bool ParseRequest(int argc, char** argv, Request* request, std::string* error)
{
    bool programChosen = false;
    const char* display = std::getenv("DISPLAY");
    request->settings.offscreen = display == nullptr || display[0] == '\0';
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--shimmer") {
            request->shimmer = true;
            continue;
        }
        if (argument == "--offscreen" || argument == "--window") {
            request->settings.offscreen = argument == "--offscreen";
            continue;
        }
        if (i + 1 >= argc) {
            *error = argument + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        bool valid = true;
        if (argument == "--maps") {
            request->mapsFolder = value;
        } else if (argument == "--big-maps") {
            request->bigMapsFolder = value;
        } else if (argument == "--json") {
            request->jsonPath = value;
        } else if (argument == "--frames") {
            valid = ParseCount(value, kMostFrames, &request->settings.frames);
        } else if (argument == "--repeats") {
            valid = ParseCount(value, kMostRepeats, &request->settings.repeats);
            request->repeatsGiven = true;
        } else if (argument == "--program") {
            const ProgramDescription* program = FindProgram(value);
            valid = program != nullptr;
            request->programs.clear();
            request->fastPath = valid && !program->drawsThroughSink;
            if (valid && program->drawsThroughSink) {
                request->programs = {program};
            }
            programChosen = true;
        } else {
            *error = "unknown option: " + argument;
            return false;
        }
        if (!valid) {
            *error = "bad value for " + argument + ": " + value;
            return false;
        }
    }
    if (request->mapsFolder.empty() && request->bigMapsFolder.empty()) {
        *error = "--maps is needed";
        return false;
    }
    if (!programChosen) {
        for (const ProgramDescription* program : KnownPrograms()) {
            if (program->drawsThroughSink) {
                request->programs.push_back(program);
            }
        }
    }
    return true;
}

// flyscape's starts over big maps, printed and written; the exit code.
int MeasureBigMaps(const Request& request)
{
    std::vector<BigMapsFigures> all;
    std::string error;
    const double loadBefore = LoadAverage();
    if (!RunBigMaps(request.bigMapsFolder, request.repeatsGiven ? request.settings.repeats : kBigMapsStarts, &all,
                    &error)) {
        std::fprintf(stderr, "gorsk-benchmark: %s\n", error.c_str());
        return kExitFailed;
    }
    PrintBigMaps(all, loadBefore, LoadAverage());
    if (!WriteBigMapsJson(all, request.jsonPath)) {
        std::fprintf(stderr, "gorsk-benchmark: cannot write %s\n", request.jsonPath.c_str());
        return kExitFailed;
    }
    std::printf("figures written to %s\n", request.jsonPath.c_str());
    return kExitReported;
}

} // namespace

int main(int argc, char** argv)
{
    if (AnswerToolHelpOrVersion(argc, argv, "gorsk-benchmark", kUsage)) {
        return 0;
    }
    Request request;
    std::string error;
    if (!ParseRequest(argc, argv, &request, &error)) {
        std::fprintf(stderr, "gorsk-benchmark: %s; see --help\n", error.c_str());
        return kUsageExitCode;
    }
    if (!request.bigMapsFolder.empty()) {
        return MeasureBigMaps(request);
    }
    if (request.shimmer) {
        ShimmerFigures shimmer;
        if (!MeasureShimmer(request.mapsFolder, &shimmer, &error)) {
            std::fprintf(stderr, "gorsk-benchmark: %s\n", error.c_str());
            return kExitFailed;
        }
        PrintShimmer(request.mapsFolder, shimmer);
        return kExitReported;
    }
    request.settings.mapsFolder = request.mapsFolder.c_str();
    BenchmarkReport report;
    if (!RunBenchmark(request.programs, request.fastPath, request.settings, &report, &error)) {
        std::fprintf(stderr, "gorsk-benchmark: %s\n", error.c_str());
        return kExitFailed;
    }
    PrintReport(report);
    if (!WriteJsonReport(report, request.jsonPath)) {
        std::fprintf(stderr, "gorsk-benchmark: cannot write %s\n", request.jsonPath.c_str());
        return kExitFailed;
    }
    std::printf("figures written to %s\n", request.jsonPath.c_str());
    return kExitReported;
}
