// flyscape's fast path against voxelscape, measured side by side. At every position of the lap
// both programs take their flight step once; then voxelscape's frame, flyscape's classic frame
// and its free frame run one after another in an order that rotates, each timed from its clear to
// the end of its tail with OpenGL finished before the swap.
#include "tools/benchmark/fast_path.h"

#include <GL/gl.h>

#include <cstddef>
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
// The frames of each way of showing a frame in memory.
constexpr int kShowRepeats = 60;
// The three ways of the lap, and the five of showing a frame.
constexpr int kLapWays = 3;
constexpr int kShowWays = 5;
// glPixelZoom's vertical factor that draws a frame's first row at the top of the window.
constexpr float kRowsDownward = -1.0f;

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

// The five ways of showing a 1280 x 720 frame, each in turn, kShowRepeats times: a texture's
// sub-image and a quad from rows, the same from columns (transposed by the quad), glDrawPixels
// of rows as they lie (bottom row first), of rows drawn downward from the top as a frame of the
// free view would be, and of a frame of columns transposed into rows first.
void MeasureShowing(FastPathFigures& figures)
{
    const std::vector<uint32_t> pixels(static_cast<std::size_t>(kFreeWidth) * kFreeHeight, 0xFF8040C0u);
    std::vector<uint32_t> transposed(pixels.size());
    const int32_t rows = CreatePictureTexture(kFreeWidth, kFreeHeight);
    const int32_t columns = CreatePictureTexture(kFreeHeight, kFreeWidth);
    SetScreenSize(kFreeWidth, kFreeHeight);
    SetOrtho2D(kFreeWidth, kFreeHeight);
    const float w = static_cast<float>(kFreeWidth);
    const float h = static_cast<float>(kFreeHeight);
    std::vector<double> times[kShowWays];
    for (int repeat = 0; repeat < kShowRepeats; ++repeat) {
        for (int turn = 0; turn < kShowWays; ++turn) {
            const int way = (repeat + turn) % kShowWays;
            const Clock::time_point start = Clock::now();
            if (way == 0) {
                UploadPicture(rows, pixels.data(), kFreeWidth, kFreeHeight, kFreeWidth);
                DrawPicture(rows, kFreeWidth, kFreeHeight, false, 0.0f, 0.0f, w, h, 1.0f);
            } else if (way == 1) {
                UploadPicture(columns, pixels.data(), kFreeHeight, kFreeWidth, kFreeHeight);
                DrawPicture(columns, kFreeWidth, kFreeHeight, true, 0.0f, 0.0f, w, h, 1.0f);
            } else if (way == 2) {
                glRasterPos2i(0, kFreeHeight);
                glDrawPixels(kFreeWidth, kFreeHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            } else {
                const uint32_t* shown = pixels.data();
                if (way == 4) {
                    for (std::size_t x = 0; x < static_cast<std::size_t>(kFreeWidth); ++x) {
                        for (std::size_t y = 0; y < static_cast<std::size_t>(kFreeHeight); ++y) {
                            transposed[y * kFreeWidth + x] = pixels[x * kFreeHeight + y];
                        }
                    }
                    shown = transposed.data();
                }
                glRasterPos2i(0, 0);
                glPixelZoom(1.0f, kRowsDownward);
                glDrawPixels(kFreeWidth, kFreeHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown);
                glPixelZoom(1.0f, 1.0f);
            }
            glFinish();
            times[way].push_back(Milliseconds(start, Clock::now()));
        }
    }
    figures.showRows = SpreadOf(times[0]);
    figures.showColumns = SpreadOf(times[1]);
    figures.drawPixels = SpreadOf(times[2]);
    figures.drawPixelsDownward = SpreadOf(times[3]);
    figures.drawPixelsTransposed = SpreadOf(times[4]);
    const GLuint names[] = {static_cast<GLuint>(rows), static_cast<GLuint>(columns)};
    glDeleteTextures(2, names);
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
    MeasureShowing(figures);
    figures.peakResidentKib = PeakResidentKib();
    figures.measured = true;
    return figures;
}
