// Measures one program in the process that runs it. One lap flies the program's own frames
// through its own procedures, each frame four ways side by side: plain; split by glFinish so
// each phase's OpenGL work is charged to it; batched, with the renderer's points reaching OpenGL
// in one vertex-array call; and the renderer alone.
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
#include "gorsk/program.h"
#include "terrain/terrain.h"
#include "tools/benchmark/counting.h"
#include "tools/benchmark/figures.h"

namespace {

// Milliseconds in a second.
constexpr double kMsPerSecond = 1000.0;
// The pause FinishFrame makes after the event pump, in milliseconds.
constexpr int kFramePauseMs = 1;
// Coordinates and colour channels per recorded point.
constexpr GLint kPositionComponents = 2;
constexpr GLint kColorComponents = 4;

// The program's terrain alone into a counting sink (which sets its projection as the real one
// does); returns the points it plotted (recorded too when record is non-null).
int64_t CountFrame(const ProgramDescription& program, RecordedPoints* record)
{
    PointCounter counter;
    StartCounting(counter, record);
    const PointSink sink = CountingPoints(counter);
    program.drawTerrain(&sink);
    return counter.points;
}

// The recorded points in one glDrawArrays call, under the projection the terrain set.
void DrawRecordedPoints(const RecordedPoints& points)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(kPositionComponents, GL_INT, 0, points.positions.data());
    glColorPointer(kColorComponents, GL_FLOAT, 0, points.colors.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.positions.size() / kPositionComponents));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Repeated runs of the start-up pieces: the maps of the folder into the grids, and the program's
// whole scene set-up (maps included), finished by OpenGL.
void MeasureStartupPieces(const ProgramDescription& program, const BenchmarkSettings& settings,
                          ProgramFigures& figures)
{
    std::vector<double> reading;
    std::vector<double> scene;
    for (int i = 0; i < settings.repeats; ++i) {
        TerrainMaps maps;
        const Clock::time_point start = Clock::now();
        LoadTerrainMapsIn(maps, settings.mapsFolder);
        reading.push_back(Milliseconds(start, Clock::now()));
    }
    for (int i = 0; i < settings.repeats; ++i) {
        const Clock::time_point start = Clock::now();
        program.setUp(settings.mapsFolder);
        glFinish();
        scene.push_back(Milliseconds(start, Clock::now()));
    }
    figures.mapReading = SpreadOf(reading);
    figures.sceneSetUp = SpreadOf(scene);
}

// The ways one frame is run in the interleaved lap.
enum class Way {
    kPlain,    // as the program runs it
    kSplit,    // with glFinish between the phases
    kBatched,  // split, with the renderer's points in one vertex-array call
    kCounting, // the renderer alone with counting stand-ins
};
// How many ways each flight position is run.
constexpr int kWays = 4;

// What the interleaved lap collects: one entry per flight position for each figure, so entry i
// of every list belongs to position i.
struct LapSamples {
    std::vector<double> frame, frameCpu;
    std::vector<double> issue, glWork, pointsDraw, composite, swap, frameSplit;
    std::vector<double> batchedDraw, batchedFrame;
    std::vector<double> rendererCpu, points;
    int64_t pointsMax = 0;
    RecordedPoints recorded; // the batched frame's points; kept so its storage is reused
};

// The frame as the program's loop runs it (its flight step, a few sums, was taken before every
// way), timed on the wall and in the process's CPU time. False when Escape was pressed.
bool RunPlainFrame(const ProgramDescription& program, LapSamples& samples)
{
    const double cpuStart = ProcessCpuMilliseconds();
    const Clock::time_point start = Clock::now();
    ClearScreen();
    if (EscapePressed() != 0) {
        return false;
    }
    DrawProgramPicture(program);
    FinishFrame();
    samples.frame.push_back(Milliseconds(start, Clock::now()));
    samples.frameCpu.push_back(ProcessCpuMilliseconds() - cpuStart);
    return true;
}

// The frame split by glFinish: terrain issued, finished (the clear before it is finished with
// it), capture and composite, swap. When batched, the renderer runs in full with recording
// stand-ins and its points reach OpenGL in one call; the rest of the frame is the same.
// False when Escape was pressed in the window.
bool RunSplitFrame(const ProgramDescription& program, bool batched, LapSamples& samples)
{
    const Clock::time_point start = Clock::now();
    ClearScreen();
    if (EscapePressed() != 0) {
        return false;
    }
    const Clock::time_point issueStart = Clock::now();
    if (batched) {
        CountFrame(program, &samples.recorded);
        DrawRecordedPoints(samples.recorded);
    } else {
        program.drawTerrain(nullptr);
    }
    const Clock::time_point issued = Clock::now();
    glFinish();
    const Clock::time_point drawn = Clock::now();
    if (program.finishPicture != nullptr) {
        program.finishPicture();
        glFinish();
    }
    const Clock::time_point composited = Clock::now();
    FlipScreen();
    const Clock::time_point swapped = Clock::now();
    PollWindowEvent();
    SleepMilliseconds(kFramePauseMs);
    const Clock::time_point end = Clock::now();
    if (batched) {
        samples.batchedDraw.push_back(Milliseconds(issueStart, drawn));
        samples.batchedFrame.push_back(Milliseconds(start, end));
        return true;
    }
    samples.issue.push_back(Milliseconds(issueStart, issued));
    samples.glWork.push_back(Milliseconds(issued, drawn));
    samples.pointsDraw.push_back(Milliseconds(issueStart, drawn));
    samples.composite.push_back(Milliseconds(drawn, composited));
    samples.swap.push_back(Milliseconds(composited, swapped));
    samples.frameSplit.push_back(Milliseconds(start, end));
    return true;
}

// The renderer alone with the counting sink, timed in this thread's CPU time.
void RunCountingFrame(const ProgramDescription& program, LapSamples& samples)
{
    const double start = ThreadCpuMilliseconds();
    const int64_t plotted = CountFrame(program, nullptr);
    samples.rendererCpu.push_back(ThreadCpuMilliseconds() - start);
    samples.points.push_back(static_cast<double>(plotted));
    samples.pointsMax = std::max(samples.pointsMax, plotted);
}

// One lap of the program's flight: at every position the flight takes its step once, then the
// position is drawn each of the four ways, the first way rotating from one position to the next.
// False when Escape was pressed in the window.
bool RunInterleavedLap(const ProgramDescription& program, int frames, ProgramFigures& figures)
{
    LapSamples samples;
    FrameInput input;
    input.mouseRow = kDefaultMouseRow;
    for (int position = 0; position < frames; ++position) {
        program.step(input);
        for (int turn = 0; turn < kWays; ++turn) {
            bool carriedOn = true;
            switch (static_cast<Way>((position + turn) % kWays)) {
            case Way::kPlain:
                carriedOn = RunPlainFrame(program, samples);
                break;
            case Way::kSplit:
                carriedOn = RunSplitFrame(program, false, samples);
                break;
            case Way::kBatched:
                carriedOn = RunSplitFrame(program, true, samples);
                break;
            case Way::kCounting:
                RunCountingFrame(program, samples);
                break;
            }
            if (!carriedOn) {
                return false;
            }
        }
    }
    double plainTotal = 0.0;
    for (const double milliseconds : samples.frame) {
        plainTotal += milliseconds;
    }
    figures.framesPerSecond = plainTotal > 0.0 ? frames * kMsPerSecond / plainTotal : 0.0;
    figures.frame = SpreadOf(samples.frame);
    figures.frameCpu = SpreadOf(samples.frameCpu);
    figures.issue = SpreadOf(samples.issue);
    figures.glWork = SpreadOf(samples.glWork);
    figures.pointsDraw = SpreadOf(samples.pointsDraw);
    if (program.finishPicture != nullptr) {
        figures.composite = SpreadOf(samples.composite);
    }
    figures.swap = SpreadOf(samples.swap);
    figures.frameSplit = SpreadOf(samples.frameSplit);
    figures.batchedDraw = SpreadOf(samples.batchedDraw);
    figures.batchedFrame = SpreadOf(samples.batchedFrame);
    figures.rendererCpu = SpreadOf(samples.rendererCpu);
    figures.points = SpreadOf(samples.points);
    figures.pointsMax = samples.pointsMax;
    figures.pointsDrawRatio = PairedRatio(samples.pointsDraw, samples.batchedDraw);
    figures.wholeFrameRatio = PairedRatio(samples.frameSplit, samples.batchedFrame);
    figures.splitOverPlain = PairedRatio(samples.frameSplit, samples.frame);
    figures.ownCodeShare = PairedRatio(samples.rendererCpu, samples.frameCpu);
    return true;
}

// One frame drawn both ways from the same flight position; true when the pictures are equal.
bool BatchedDrawsTheSamePicture(const ProgramDescription& program)
{
    FrameInput input;
    input.mouseRow = kDefaultMouseRow;
    DrawProgramFrame(program, input);
    const RgbImage real = ReadBackWindow();
    RecordedPoints points;
    ClearScreen();
    CountFrame(program, &points);
    DrawRecordedPoints(points);
    if (program.finishPicture != nullptr) {
        program.finishPicture();
    }
    const RgbImage batched = ReadBackWindow();
    FinishFrame();
    return real.pixels == batched.pixels;
}

} // namespace

// Start-up, the interleaved lap, the start-up pieces, the picture check.
ProgramFigures MeasureProgram(const ProgramDescription& program, const BenchmarkSettings& settings)
{
    ProgramFigures figures;
    figures.composites = program.finishPicture != nullptr;
    figures.offscreen = settings.offscreen;
    figures.frames = settings.frames;
    figures.repeats = settings.repeats;
    if (settings.offscreen) {
        UseOffscreenVideo();
    }
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!StartProgramWithoutQuestion(program, "gorsk-benchmark", settings.mapsFolder, &error)) {
        CopyText(figures.failure, error);
        return figures;
    }
    figures.startupTotal = Milliseconds(start, Clock::now());
    CopyText(figures.renderer, RendererDescription());

    if (!RunInterleavedLap(program, settings.frames, figures)) {
        CopyText(figures.failure, "Escape was pressed");
        return figures;
    }
    figures.peakResidentKib = PeakResidentKib();
    MeasureStartupPieces(program, settings, figures);
    figures.batchedSamePicture = BatchedDrawsTheSamePicture(program);
    figures.measured = true;
    return figures;
}
