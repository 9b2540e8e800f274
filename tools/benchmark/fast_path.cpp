// flyscape's fast path against voxelscape, measured side by side. At every position of the lap
// both programs take their flight step once; then voxelscape's frame, flyscape's classic frame
// and its free frame run one after another in an order that rotates, each timed from its clear to
// the end of its tail with OpenGL finished before the swap.
#include "tools/benchmark/fast_path.h"

#include <GL/gl.h>

#include <string>
#include <vector>

#include "flyscape/camera.h"
#include "flyscape/flyscape.h"
#include "gorsk/gorsk.h"
#include "gorsk/program.h"
#include "tools/programs/program_run.h"
#include "voxelscape/voxelscape.h"

namespace {

// The free view's window and draw distance the issue of speed is about.
constexpr int32_t kFreeWidth = 1280;
constexpr int32_t kFreeHeight = 720;
constexpr float kFreeDistance = 2000.0f;
// The three ways of the lap.
constexpr int kLapWays = 3;

// One whole frame of voxelscape in its own 640 x 480 corner of the window.
double VoxelscapeFrame()
{
    SetScreenSize(kVoxelWidth, kVoxelHeight);
    SetOrtho2D(kVoxelWidth, kVoxelHeight);
    PointSize(kVoxelPointSize);
    ClearColor(kVoxelSkyRed, kVoxelSkyGreen, kVoxelSkyBlue, kVoxelSkyAlpha);
    const Clock::time_point start = Clock::now();
    ClearScreen();
    VoxelscapeProgram().drawTerrain(nullptr);
    glFinish();
    FinishFrame();
    return Milliseconds(start, Clock::now());
}

// One whole classic frame of flyscape in the same corner; its fill and show timed on the way.
double ClassicFrame(FlyscapeState& fly, std::vector<double>& fills, std::vector<double>& shows)
{
    SetScreenSize(kVoxelWidth, kVoxelHeight);
    const Clock::time_point start = Clock::now();
    ClearScreen();
    FillClassicVoxels(fly.classic, fly.classicMaps, fly.flight, fly.horizon);
    const Clock::time_point filled = Clock::now();
    ShowClassicVoxels(fly.classic);
    glFinish();
    const Clock::time_point shown = Clock::now();
    FinishFrame();
    fills.push_back(Milliseconds(start, filled));
    shows.push_back(Milliseconds(filled, shown));
    return Milliseconds(start, Clock::now());
}

// One whole free frame over the whole window; its fill and show timed on the way.
double FreeFrame(FlyscapeState& fly, std::vector<double>& fills, std::vector<double>& shows)
{
    SetScreenSize(kFreeWidth, kFreeHeight);
    const Clock::time_point start = Clock::now();
    ClearScreen();
    FillFreeView(fly, kFreeWidth, kFreeHeight);
    const Clock::time_point filled = Clock::now();
    ShowFreeView(fly);
    glFinish();
    const Clock::time_point shown = Clock::now();
    FinishFrame();
    fills.push_back(Milliseconds(start, filled));
    shows.push_back(Milliseconds(filled, shown));
    return Milliseconds(start, Clock::now());
}

} // namespace

// One window of the free view's size; voxelscape's and flyscape's scenes over the same maps.
FastPathFigures MeasureFastPath(const BenchmarkSettings& settings)
{
    FastPathFigures figures;
    figures.frames = settings.frames;
    figures.freeWidth = kFreeWidth;
    figures.freeHeight = kFreeHeight;
    figures.freeDistance = kFreeDistance;
    figures.offscreen = settings.offscreen;
    if (settings.offscreen) {
        UseOffscreenVideo();
    }
    ProgramDescription window = FlyscapeProgram();
    window.width = kFreeWidth;
    window.height = kFreeHeight;
    std::string error;
    if (!StartProgramWithoutQuestion(window, "gorsk-benchmark", settings.mapsFolder, &error)) {
        CopyText(figures.failure, error);
        return figures;
    }
    CopyText(figures.renderer, RendererDescription());
    VoxelscapeProgram().setUp(settings.mapsFolder);
    FlyscapeState& fly = Flyscape();
    fly.settings.threads = ProcessorCount();
    figures.threads = fly.settings.threads;
    FrameInput input;
    input.mouseRow = kDefaultMouseRow;
    std::vector<double> voxelscape;
    std::vector<double> classic;
    std::vector<double> free;
    std::vector<double> classicFills;
    std::vector<double> classicShows;
    std::vector<double> freeFills;
    std::vector<double> freeShows;
    for (int position = 0; position < settings.frames; ++position) {
        VoxelscapeProgram().step(input);
        FlyscapeProgram().step(input);
        // The free camera on the programs' path, as the autopilot flies it.
        PathFrame frame = FrameOf(fly);
        frame.settings.distance = kFreeDistance;
        frame.settings.levelOfDetail = true;
        frame.camera = CameraOnPath(fly.flight, fly.maps, kAutopilotHeight, frame.settings);
        ApplyFrame(fly, frame);
        for (int turn = 0; turn < kLapWays; ++turn) {
            if (EscapePressed() != 0) {
                CopyText(figures.failure, "Escape was pressed");
                return figures;
            }
            switch ((position + turn) % kLapWays) {
            case 0:
                voxelscape.push_back(VoxelscapeFrame());
                break;
            case 1:
                classic.push_back(ClassicFrame(fly, classicFills, classicShows));
                break;
            default:
                free.push_back(FreeFrame(fly, freeFills, freeShows));
                break;
            }
        }
    }
    figures.voxelscapeFrame = SpreadOf(voxelscape);
    figures.classicFrame = SpreadOf(classic);
    figures.freeFrame = SpreadOf(free);
    figures.classicFill = SpreadOf(classicFills);
    figures.classicShow = SpreadOf(classicShows);
    figures.freeFill = SpreadOf(freeFills);
    figures.freeShow = SpreadOf(freeShows);
    figures.voxelscapeOverClassic = PairedRatio(voxelscape, classic);
    figures.freeOverClassic = PairedRatio(free, classic);
    figures.peakResidentKib = PeakResidentKib();
    figures.measured = true;
    return figures;
}
