// Measures one program in the process that runs it. Every lap flies the program's own frames
// through its own procedures; only the split lap adds glFinish between the phases so each phase's
// OpenGL work is charged to it, and the batched lap swaps the renderer's point calls for one
// vertex-array draw of the same points.
#include "tools/benchmark/measure.h"

#include <GL/gl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "tools/benchmark/counting.h"
#include "voxelscape/voxelscape.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds in a second, nanoseconds in a millisecond.
constexpr double kMsPerSecond = 1000.0;
constexpr double kNsPerMs = 1.0e6;
// The share of a sorted sample at or below its 90th percentile.
constexpr double kNinetiethShare = 0.9;
// paintscape plots its landscape into a square of this many units (its SetOrtho2D before the
// renderer), which the batched lap sets the same way.
constexpr int32_t kLandscapeSquare = 512;
// The pause FinishFrame makes after the event pump, in milliseconds.
constexpr int kFramePauseMs = 1;
// Coordinates and colour channels per recorded point.
constexpr GLint kPositionComponents = 2;
constexpr GLint kColorComponents = 4;
// The /proc line that holds the peak resident set size, in kiB.
constexpr const char* kPeakResidentLabel = "VmHWM:";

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

// Copies text into a fixed field, cut to fit and always terminated.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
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

// The renderer of the program alone, for its current flight and horizon, with counting
// stand-ins; returns the points it plotted (recorded too when record is non-null).
int64_t CountFrame(Program program, RecordedPoints* record)
{
    StartCounting(record);
    if (program == Program::kVoxelscape) {
        const VoxelscapeState& state = Voxelscape();
        CountingRenderVoxels(state.maps, state.flight.cameraX, state.flight.cameraY, state.flight.viewAngle,
                             state.horizon);
    } else {
        const PaintscapeState& state = Paintscape();
        CountingRenderLandscape(state.maps, state.flight.cameraX, state.flight.cameraY, state.flight.viewAngle,
                                state.horizon);
    }
    return CountedPoints();
}

// The program's own drawing of the terrain alone, with its projection: no capture, no composite.
void DrawTerrain(Program program)
{
    if (program == Program::kVoxelscape) {
        DrawVoxelscapeTerrain();
    } else {
        DrawPaintscapeLandscape();
    }
}

// The recorded points in one glDrawArrays call, under the projection the renderer draws with.
void DrawTerrainBatched(Program program, const RecordedPoints& points)
{
    if (program == Program::kPaintscape) {
        SetOrtho2D(kLandscapeSquare, kLandscapeSquare);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(kPositionComponents, GL_INT, 0, points.positions.data());
    glColorPointer(kColorComponents, GL_FLOAT, 0, points.colors.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.positions.size() / kPositionComponents));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Repeated runs of the start-up pieces: map reading in the maps folder, paintscape's texture.
void MeasureStartupPieces(Program program, const BenchmarkSettings& settings, ProgramFigures& figures)
{
    std::error_code failure;
    const std::filesystem::path before = std::filesystem::current_path(failure);
    std::vector<double> reading;
    std::vector<double> texture;
    if (chdir(settings.mapsFolder) == 0) {
        for (int i = 0; i < settings.repeats; ++i) {
            TerrainMaps maps;
            const Clock::time_point start = Clock::now();
            LoadTerrainMaps(maps);
            reading.push_back(Milliseconds(start, Clock::now()));
        }
    }
    if (!before.empty() && chdir(before.c_str()) != 0) {
        std::fprintf(stderr, "benchmark: cannot return to %s\n", before.c_str());
    }
    for (int i = 0; program == Program::kPaintscape && i < settings.repeats; ++i) {
        const Clock::time_point start = Clock::now();
        const GLuint name = static_cast<GLuint>(CreateFrameTexture());
        glFinish();
        texture.push_back(Milliseconds(start, Clock::now()));
        glDeleteTextures(1, &name);
    }
    figures.mapReading = SpreadOf(reading);
    figures.textureBuilding = SpreadOf(texture);
}

// The frame loop as the program runs it; false when Escape was pressed in the window.
bool RunPlainLap(Program program, int frames, ProgramFigures& figures)
{
    std::vector<double> frameTimes;
    const Clock::time_point lapStart = Clock::now();
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        ClearScreen();
        if (EscapePressed() != 0) {
            return false;
        }
        StepProgramFlight(program, kDefaultMouseRow);
        DrawProgramFrame(program);
        FinishFrame();
        frameTimes.push_back(Milliseconds(start, Clock::now()));
    }
    figures.framesPerSecond = frames * kMsPerSecond / Milliseconds(lapStart, Clock::now());
    figures.frame = SpreadOf(frameTimes);
    return true;
}

// The frame split by glFinish: terrain issued, finished (the clear before it is finished with
// it), capture and composite, swap. When batched, the terrain is drawn from the recorded points
// of the same frame instead.
// Returns false when Escape was pressed in the window.
bool RunSplitLap(Program program, int frames, bool batched, ProgramFigures& figures)
{
    std::vector<double> issue;
    std::vector<double> glWork;
    std::vector<double> drawing;
    std::vector<double> composite;
    std::vector<double> swap;
    std::vector<double> whole;
    RecordedPoints points;
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        ClearScreen();
        if (EscapePressed() != 0) {
            return false;
        }
        StepProgramFlight(program, kDefaultMouseRow);
        const Clock::time_point stepped = Clock::now();
        Clock::time_point issueStart = stepped;
        if (batched) {
            CountFrame(program, &points);
            issueStart = Clock::now();
            DrawTerrainBatched(program, points);
        } else {
            DrawTerrain(program);
        }
        const Clock::time_point issued = Clock::now();
        glFinish();
        const Clock::time_point drawn = Clock::now();
        if (program == Program::kPaintscape) {
            CompositeCapturedFrame();
            glFinish();
        }
        const Clock::time_point composited = Clock::now();
        FlipScreen();
        const Clock::time_point swapped = Clock::now();
        PollWindowEvent();
        SleepMilliseconds(kFramePauseMs);
        const Clock::time_point end = Clock::now();
        issue.push_back(Milliseconds(issueStart, issued));
        glWork.push_back(Milliseconds(issued, drawn));
        drawing.push_back(Milliseconds(issueStart, drawn));
        composite.push_back(Milliseconds(drawn, composited));
        swap.push_back(Milliseconds(composited, swapped));
        // Recording the batched points is not part of the frame they stand in for.
        whole.push_back(Milliseconds(start, end) - Milliseconds(stepped, issueStart));
    }
    if (batched) {
        figures.batchedDraw = SpreadOf(drawing);
        figures.batchedFrame = SpreadOf(whole);
        return true;
    }
    figures.issue = SpreadOf(issue);
    figures.glWork = SpreadOf(glWork);
    figures.pointsDraw = SpreadOf(drawing);
    if (program == Program::kPaintscape) {
        figures.composite = SpreadOf(composite);
    }
    figures.swap = SpreadOf(swap);
    figures.frameSplit = SpreadOf(whole);
    return true;
}

// The renderer alone with counting stand-ins over a lap of the program's own flight steps,
// timed in CPU time of this thread.
void RunCountingLap(Program program, int frames, ProgramFigures& figures)
{
    std::vector<double> cpu;
    std::vector<double> points;
    for (int i = 0; i < frames; ++i) {
        StepProgramFlight(program, kDefaultMouseRow);
        const double start = ThreadCpuMilliseconds();
        const int64_t plotted = CountFrame(program, nullptr);
        cpu.push_back(ThreadCpuMilliseconds() - start);
        points.push_back(static_cast<double>(plotted));
        figures.pointsMax = std::max(figures.pointsMax, plotted);
    }
    figures.rendererCpu = SpreadOf(cpu);
    figures.points = SpreadOf(points);
}

// One frame drawn both ways from the same flight position; true when the pictures are equal.
bool BatchedDrawsTheSamePicture(Program program)
{
    ClearScreen();
    StepProgramFlight(program, kDefaultMouseRow);
    DrawProgramFrame(program);
    const RgbImage real = ReadBackFrame(program);
    RecordedPoints points;
    CountFrame(program, &points);
    ClearScreen();
    DrawTerrainBatched(program, points);
    if (program == Program::kPaintscape) {
        CompositeCapturedFrame();
    }
    const RgbImage batched = ReadBackFrame(program);
    FinishFrame();
    return real.pixels == batched.pixels;
}

} // namespace

// Start-up, the plain lap, the split lap, the counting lap, the batched lap, the picture check.
ProgramFigures MeasureProgram(Program program, const BenchmarkSettings& settings)
{
    ProgramFigures figures;
    figures.offscreen = settings.offscreen;
    figures.frames = settings.frames;
    figures.repeats = settings.repeats;
    if (settings.offscreen) {
        UseOffscreenVideo();
    }
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!StartProgramWithoutQuestion(program, "benchmark", settings.mapsFolder, &error)) {
        CopyText(figures.failure, error);
        return figures;
    }
    figures.startupTotal = Milliseconds(start, Clock::now());
    CopyText(figures.renderer, RendererDescription());

    const int frames = settings.frames;
    if (!RunPlainLap(program, frames, figures)) {
        CopyText(figures.failure, "Escape was pressed");
        return figures;
    }
    figures.peakResidentKib = PeakResidentKib();
    MeasureStartupPieces(program, settings, figures);
    if (!RunSplitLap(program, frames, false, figures) || !RunSplitLap(program, frames, true, figures)) {
        CopyText(figures.failure, "Escape was pressed");
        return figures;
    }
    RunCountingLap(program, frames, figures);
    figures.batchedSamePicture = BatchedDrawsTheSamePicture(program);
    figures.measured = true;
    return figures;
}
