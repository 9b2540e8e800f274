// benchmark: runs each program's start-up and laps of its own frames, each program in a process
// of its own, and reports in one run a table for people and a JSON file for machines: start-up,
// per-frame phases (median and 90th percentile), points, the batched bound and peak memory.
// It reports; it does not judge.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "gorsk/command_line.h"
#include "tools/benchmark/fast_path.h"
#include "tools/benchmark/measure.h"
#include "tools/capture/session.h"

namespace {

// Exit codes: reported, a program could not be measured (a command line not understood: kUsageExitCode).
constexpr int kExitReported = 0;
constexpr int kExitFailed = 1;
// Bounds of the lap length and of the start-up repeats.
constexpr int kMostFrames = 100000;
constexpr int kMostRepeats = 1000;
// kiB in a MiB.
constexpr double kKibPerMib = 1024.0;
// Width of the measure column of the table, and the indent of a measure under its heading.
constexpr int kLabelWidth = 44;
constexpr int kRowIndent = 2;
// Shares are shown in per cent.
constexpr double kPercent = 100.0;

constexpr const char* kUsage =
    "usage: gorsk-benchmark --maps FOLDER [--json FILE] [--frames N] [--repeats N]\n"
    "                 [--offscreen | --window] [--program voxelscape|paintscape|flyscape]\n"
    "       gorsk-benchmark --help | --version\n"
    "\n"
    "Runs each program's start-up (without the Fullscreen? question) and laps of N frames\n"
    "(default 360) over the maps in FOLDER, prints a table and writes FILE (default\n"
    "benchmark.json). --window uses a real window on $DISPLAY (the default when DISPLAY is set),\n"
    "--offscreen an off-screen one. Start-up pieces are run --repeats times (default 15).\n"
    "Then flyscape's fast path in one window: voxelscape's frame, flyscape's classic frame of the\n"
    "same position and its free view at 1280 x 720, distance 2000, side by side over the lap.\n"
    "--program names one program (flyscape: the fast path alone).\n";

// The machine's load average before the first program is measured and after the last.
struct MachineLoad {
    double start = 0.0;
    double end = 0.0;
};

// What the command line asks for.
struct Request {
    BenchmarkSettings settings;
    std::string mapsFolder;
    std::string jsonPath = "benchmark.json";
    std::vector<const ProgramDescription*> programs; // measured one by one: those that draw through a sink
    bool fastPath = true;                            // flyscape's fast path against voxelscape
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
        } else if (argument == "--json") {
            request->jsonPath = value;
        } else if (argument == "--frames") {
            valid = ParseCount(value, kMostFrames, &request->settings.frames);
        } else if (argument == "--repeats") {
            valid = ParseCount(value, kMostRepeats, &request->settings.repeats);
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
    if (request->mapsFolder.empty()) {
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

// Runs measure in a child process, so each measurement has its own window, context and memory
// high-water mark; the figures (plain data) come back through a pipe.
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
        _exit(sent ? kExitReported : kExitFailed);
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

// The first "model name" of /proc/cpuinfo, or "unknown processor".
std::string ProcessorName()
{
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) == 0) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos && colon + 2 <= line.size()) {
                return line.substr(colon + 2);
            }
        }
    }
    return "unknown processor";
}

// The machine's load average over the last minute, from /proc/loadavg; 0 when it cannot be read.
double LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double oneMinute = 0.0;
    loadavg >> oneMinute;
    return loadavg ? oneMinute : 0.0;
}

// One table row of median and 90th percentile per program; "-" where a figure does not apply (a
// composite's figure, for a program that does not composite).
void PrintSpreadRow(const char* label, const std::vector<ProgramFigures>& all, Spread ProgramFigures::*field,
                    bool compositeOnly = false)
{
    std::printf("  %-*s", kLabelWidth - kRowIndent, label);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Spread& spread = all[i].*field;
        if (compositeOnly && !all[i].composites) {
            std::printf(" %10s %10s", "-", "-");
        } else {
            std::printf(" %10.3f %10.3f", spread.median, spread.p90);
        }
    }
    std::printf("\n");
}

// One table row of a single figure per program.
void PrintValueRow(const char* label, const std::vector<double>& values, const char* format)
{
    std::printf("  %-*s", kLabelWidth - kRowIndent, label);
    for (const double value : values) {
        char text[32];
        std::snprintf(text, sizeof(text), format, value);
        std::printf(" %21s", text);
    }
    std::printf("\n");
}

// One row of a ratio per program, times scale.
void PrintRatioRow(const char* label, const std::vector<ProgramFigures>& all, double ProgramFigures::*field,
                   double scale, const char* format)
{
    std::vector<double> values;
    for (const ProgramFigures& figures : all) {
        values.push_back(figures.*field * scale);
    }
    PrintValueRow(label, values, format);
}

// One row of the fast path's section: median, 90th percentile.
void PrintFastRow(const char* label, const Spread& spread)
{
    std::printf("  %-*s %10.3f %10.3f\n", kLabelWidth - kRowIndent, label, spread.median, spread.p90);
}

// The fast path's section: flyscape against voxelscape in one window.
void PrintFastPath(const FastPathFigures& fast)
{
    std::printf("\nflyscape's fast path, %d positions each run three ways interleaved; the free view %d x %d at\n"
                "distance %.0f with level of detail on %d thread%s\n",
                fast.frames, fast.freeWidth, fast.freeHeight, static_cast<double>(fast.freeDistance), fast.threads,
                fast.threads == 1 ? "" : "s");
    std::printf("%-*s %10s %10s\n", kLabelWidth, "milliseconds unless noted", "median", "p90");
    PrintFastRow("voxelscape's whole frame (640 x 480)", fast.voxelscapeFrame);
    PrintFastRow("flyscape's classic frame, the same picture", fast.classicFrame);
    PrintFastRow("  its fill in memory", fast.classicFill);
    PrintFastRow("  its upload and quad, finished", fast.classicShow);
    PrintFastRow("flyscape's free frame (1280 x 720)", fast.freeFrame);
    PrintFastRow("  its fill in memory", fast.freeFill);
    PrintFastRow("  its upload and quad, finished", fast.freeShow);
    std::printf("  %-*s %10.2f\n", kLabelWidth - kRowIndent, "voxelscape / classic, whole frame (x)", fast.voxelscapeOverClassic);
    std::printf("  %-*s %10.2f\n", kLabelWidth - kRowIndent, "free / classic, whole frame (x)", fast.freeOverClassic);
    std::printf("showing a 1280 x 720 frame in memory, each way in turn\n");
    PrintFastRow("texture sub-image and a quad, rows", fast.showRows);
    PrintFastRow("the same, columns (transposed)", fast.showColumns);
    PrintFastRow("glDrawPixels, rows", fast.drawPixels);
    PrintFastRow("the same, drawn downward (zoom -1)", fast.drawPixelsDownward);
    PrintFastRow("the same, columns transposed first", fast.drawPixelsTransposed);
    std::printf("  %-*s %10.1f\n", kLabelWidth - kRowIndent, "peak resident memory (MiB)",
                static_cast<double>(fast.peakResidentKib) / kKibPerMib);
}

// The programs' table: one column pair (median, p90) per program.
void PrintProgramTable(const Request& request, const std::vector<ProgramFigures>& all)
{
    std::printf("%-*s", kLabelWidth, "");
    for (const ProgramDescription* program : request.programs) {
        std::printf(" %21s", program->name);
    }
    std::printf("\n%-*s", kLabelWidth, "milliseconds unless noted");
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::printf(" %10s %10s", "median", "p90");
    }
    std::printf("\nstart-up\n");
    PrintSpreadRow("reading both maps into the grids", all, &ProgramFigures::mapReading);
    PrintSpreadRow("setting up the scene, maps included", all, &ProgramFigures::sceneSetUp);
    std::vector<double> values;
    for (const ProgramFigures& figures : all) {
        values.push_back(figures.startupTotal);
    }
    PrintValueRow("total without the question (one run)", values, "%.1f");
    std::printf("per frame\n");
    PrintSpreadRow("renderer's own CPU time (counting sink)", all, &ProgramFigures::rendererCpu);
    PrintSpreadRow("issuing the drawing calls", all, &ProgramFigures::issue);
    PrintSpreadRow("until OpenGL has finished them", all, &ProgramFigures::glWork);
    PrintSpreadRow("capture and composite", all, &ProgramFigures::composite, true);
    PrintSpreadRow("buffer swap", all, &ProgramFigures::swap);
    PrintSpreadRow("whole frame, split by glFinish", all, &ProgramFigures::frameSplit);
    PrintSpreadRow("whole frame as the program runs it", all, &ProgramFigures::frame);
    PrintSpreadRow("its CPU time, whole process", all, &ProgramFigures::frameCpu);
    values.clear();
    for (const ProgramFigures& figures : all) {
        values.push_back(figures.framesPerSecond);
    }
    PrintValueRow("frames per second (plain frames)", values, "%.1f");
    values.clear();
    for (const ProgramFigures& figures : all) {
        values.push_back(figures.points.median);
    }
    PrintValueRow("points plotted per frame (median)", values, "%.0f");
    std::printf("batched bound: the renderer in full, its points from one vertex array in one call\n");
    PrintSpreadRow("real point calls, issued and finished", all, &ProgramFigures::pointsDraw);
    PrintSpreadRow("recorded, one glDrawArrays, finished", all, &ProgramFigures::batchedDraw);
    PrintSpreadRow("whole frame with the one call", all, &ProgramFigures::batchedFrame);
    std::printf("  %-*s", kLabelWidth - kRowIndent, "batched picture equals the real one");
    for (const ProgramFigures& figures : all) {
        std::printf(" %21s", figures.batchedSamePicture ? "yes" : "no");
    }
    std::printf("\nratios of interleaved pairs, median over the flight positions\n");
    PrintRatioRow("real / batched, drawing the points (x)", all, &ProgramFigures::pointsDrawRatio, 1.0, "%.2f");
    PrintRatioRow("real / batched, whole frame (x)", all, &ProgramFigures::wholeFrameRatio, 1.0, "%.2f");
    PrintRatioRow("split / plain, whole frame (x)", all, &ProgramFigures::splitOverPlain, 1.0, "%.2f");
    PrintRatioRow("own code share of the process CPU (%)", all, &ProgramFigures::ownCodeShare, kPercent, "%.2f");
    values.clear();
    for (const ProgramFigures& figures : all) {
        values.push_back(static_cast<double>(figures.peakResidentKib) / kKibPerMib);
    }
    PrintValueRow("peak resident memory (MiB)", values, "%.1f");
}

// The human table: one column pair (median, p90) per program, then the fast path's section.
void PrintTable(const Request& request, const std::vector<ProgramFigures>& all, const FastPathFigures& fast,
                const std::string& processor, const MachineLoad& load)
{
    const unsigned cpus = std::thread::hardware_concurrency();
    const int frames = all.empty() ? fast.frames : all.front().frames;
    const bool offscreen = all.empty() ? fast.offscreen : all.front().offscreen;
    const char* renderer = all.empty() ? fast.renderer : all.front().renderer;
    std::printf("gorsk-benchmark: %d flight positions, each frame run several ways interleaved, %s; %s; %u CPUs (%s)\n",
                frames, offscreen ? "off-screen window" : "real window", renderer, cpus, processor.c_str());
    std::printf("load average (1 min): %.2f at the start, %.2f at the end\n", load.start, load.end);
    if (std::max(load.start, load.end) > static_cast<double>(cpus)) {
        std::printf("warning: the load average exceeded the %u CPUs: times on the wall include waiting for the\n"
                    "         processor; the ratios of interleaved pairs hold better than the times\n",
                    cpus);
    }
    if (!all.empty()) {
        PrintProgramTable(request, all);
    }
    if (fast.measured) {
        PrintFastPath(fast);
    }
}

// A JSON string literal (the texts here need only quotes and backslashes escaped).
std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// {"median": m, "p90": p}
std::string JsonSpread(const Spread& spread)
{
    char text[96];
    std::snprintf(text, sizeof(text), "{\"median\": %.4f, \"p90\": %.4f}", spread.median, spread.p90);
    return text;
}

// A JSON number with enough digits for these figures.
std::string JsonNumber(double value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.4f", value);
    return text;
}

// The fast path's figures as a JSON object.
std::string JsonFastPath(const FastPathFigures& f)
{
    return "{\"free_width\": " + std::to_string(f.freeWidth) + ", \"free_height\": " + std::to_string(f.freeHeight) +
           ", \"free_distance\": " + JsonNumber(f.freeDistance) + ", \"threads\": " + std::to_string(f.threads) +
           ",\n    \"voxelscape_frame\": " + JsonSpread(f.voxelscapeFrame) + ", \"classic_frame\": " +
           JsonSpread(f.classicFrame) + ", \"classic_fill\": " + JsonSpread(f.classicFill) + ", \"classic_show\": " +
           JsonSpread(f.classicShow) + ",\n    \"free_frame\": " + JsonSpread(f.freeFrame) + ", \"free_fill\": " +
           JsonSpread(f.freeFill) + ", \"free_show\": " + JsonSpread(f.freeShow) +
           ",\n    \"voxelscape_over_classic\": " + JsonNumber(f.voxelscapeOverClassic) + ", \"free_over_classic\": " +
           JsonNumber(f.freeOverClassic) + ",\n    \"show_rows\": " + JsonSpread(f.showRows) + ", \"show_columns\": " +
           JsonSpread(f.showColumns) + ", \"draw_pixels\": " + JsonSpread(f.drawPixels) +
           ", \"draw_pixels_downward\": " + JsonSpread(f.drawPixelsDownward) +
           ", \"draw_pixels_transposed\": " + JsonSpread(f.drawPixelsTransposed) +
           ", \"peak_resident_kib\": " + std::to_string(f.peakResidentKib) + "}";
}

// The machine-readable report: the machine, every figure of every program, the fast path's.
bool WriteJson(const Request& request, const std::vector<ProgramFigures>& all, const FastPathFigures& fast,
               const std::string& processor, const MachineLoad& load)
{
    std::ofstream json(request.jsonPath);
    const char* renderer = all.empty() ? fast.renderer : all.front().renderer;
    const bool offscreen = all.empty() ? fast.offscreen : all.front().offscreen;
    json << "{\n  \"units\": \"milliseconds unless named otherwise\",\n";
    json << "  \"machine\": {\"processor\": " << JsonString(processor)
         << ", \"cpus\": " << std::thread::hardware_concurrency() << ", \"opengl\": " << JsonString(renderer)
         << ", \"window\": " << JsonString(offscreen ? "off-screen" : "real")
         << ", \"load_average_start\": " << JsonNumber(load.start) << ", \"load_average_end\": "
         << JsonNumber(load.end) << "},\n";
    json << "  \"frames_per_lap\": " << request.settings.frames << ",\n  \"startup_repeats\": "
         << request.settings.repeats << ",\n";
    json << "  \"fast_path\": " << (fast.measured ? JsonFastPath(fast) : std::string("null")) << ",\n";
    json << "  \"programs\": {\n";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ProgramFigures& f = all[i];
        json << "    " << JsonString(request.programs[i]->name) << ": {\n";
        json << "      \"startup\": {\"map_reading\": " << JsonSpread(f.mapReading)
             << ", \"scene_set_up\": " << JsonSpread(f.sceneSetUp)
             << ", \"total_without_question\": " << JsonNumber(f.startupTotal) << "},\n";
        json << "      \"frame\": {\"renderer_cpu\": " << JsonSpread(f.rendererCpu)
             << ", \"issue\": " << JsonSpread(f.issue) << ", \"opengl_finish\": " << JsonSpread(f.glWork)
             << ", \"capture_composite\": " << (f.composites ? JsonSpread(f.composite) : "null")
             << ", \"swap\": " << JsonSpread(f.swap) << ", \"whole_split\": " << JsonSpread(f.frameSplit)
             << ", \"whole\": " << JsonSpread(f.frame) << ", \"whole_process_cpu\": " << JsonSpread(f.frameCpu)
             << "},\n";
        json << "      \"frames_per_second\": " << JsonNumber(f.framesPerSecond) << ",\n";
        json << "      \"points_per_frame\": {\"median\": " << JsonNumber(f.points.median)
             << ", \"p90\": " << JsonNumber(f.points.p90) << ", \"max\": " << f.pointsMax << "},\n";
        json << "      \"batched\": {\"real_points_draw\": " << JsonSpread(f.pointsDraw)
             << ", \"one_call_draw\": " << JsonSpread(f.batchedDraw)
             << ", \"whole_split\": " << JsonSpread(f.batchedFrame)
             << ", \"same_picture\": " << (f.batchedSamePicture ? "true" : "false") << "},\n";
        json << "      \"ratios\": {\"real_over_batched_points_draw\": " << JsonNumber(f.pointsDrawRatio)
             << ", \"real_over_batched_whole_frame\": " << JsonNumber(f.wholeFrameRatio)
             << ", \"split_over_plain_whole_frame\": " << JsonNumber(f.splitOverPlain)
             << ", \"own_code_share_of_process_cpu\": " << JsonNumber(f.ownCodeShare) << "},\n";
        json << "      \"peak_resident_kib\": " << f.peakResidentKib << "\n";
        json << "    }" << (i + 1 < all.size() ? "," : "") << "\n";
    }
    json << "  }\n}\n";
    json.close();
    return !json.fail();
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
    request.settings.mapsFolder = request.mapsFolder.c_str();
    MachineLoad load;
    load.start = LoadAverage();
    std::vector<ProgramFigures> all;
    for (const ProgramDescription* program : request.programs) {
        all.push_back(MeasureInChild<ProgramFigures>([&] { return MeasureProgram(*program, request.settings); }));
        if (!all.back().measured) {
            std::fprintf(stderr, "gorsk-benchmark: %s: %s\n", program->name, all.back().failure);
            return kExitFailed;
        }
    }
    FastPathFigures fast;
    if (request.fastPath) {
        fast = MeasureInChild<FastPathFigures>([&] { return MeasureFastPath(request.settings); });
        if (!fast.measured) {
            std::fprintf(stderr, "gorsk-benchmark: flyscape's fast path: %s\n", fast.failure);
            return kExitFailed;
        }
    }
    load.end = LoadAverage();
    const std::string processor = ProcessorName();
    PrintTable(request, all, fast, processor, load);
    if (!WriteJson(request, all, fast, processor, load)) {
        std::fprintf(stderr, "gorsk-benchmark: cannot write %s\n", request.jsonPath.c_str());
        return kExitFailed;
    }
    std::printf("figures written to %s\n", request.jsonPath.c_str());
    return kExitReported;
}
