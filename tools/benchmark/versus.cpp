// The free view and the textbook flyer side by side: the same maps (each reads the folder's two
// pictures), the same camera on the programs' path, the same window, distance and field of view.
// Each frame is what the flyer's own loop does for it: clear, fill, show, present; the 1 ms pause
// of the programs' frame tail is left out of both.
#include "tools/benchmark/versus.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flyscape/camera.h"
#include "flyscape/flyscape.h"
#include "gorsk/gorsk.h"
#include "gorsk/program.h"
#include "tools/benchmark/reference.h"
#include "tools/programs/program_run.h"

namespace {

// The two ways of drawing a position.
constexpr int kWays = 2;

// What one way's frames at one distance collect, one entry per position.
struct WaySamples {
    std::vector<double> frame;
    std::vector<double> fill;
    std::vector<double> show;
    std::vector<double> present;
};

// Returns once the window server has taken everything sent to it (the size asked of it comes
// after the frame): its share of a presentation is charged to the frame that sent it, not to the
// frame the server would otherwise work beside on a machine of few processors.
void AwaitWindowServer()
{
    int width = 0;
    int height = 0;
    WindowClientSize(Screen().window, &width, &height);
}

// One frame of a flyer as its loop runs it: clear, fill, show, present (and the window server has
// taken it); the parts recorded. No glFinish is added: what OpenGL does for a frame it presents is
// done by the buffer swap, which needs the picture.
template <class Fill, class Show>
void TimeFrame(WaySamples& samples, Fill fill, Show show)
{
    const Clock::time_point start = Clock::now();
    ClearScreen();
    fill();
    const Clock::time_point filled = Clock::now();
    show();
    const Clock::time_point shown = Clock::now();
    FlipScreen();
    AwaitWindowServer();
    const Clock::time_point end = Clock::now();
    PollWindowEvent();
    samples.frame.push_back(Milliseconds(start, end));
    samples.fill.push_back(Milliseconds(start, filled));
    samples.show.push_back(Milliseconds(filled, shown));
    samples.present.push_back(Milliseconds(shown, end));
}

// How many times each way of showing a frame is run.
constexpr int kShowRepeats = 120;
// glPixelZoom's vertical factor that draws a frame's first row at the top of the window.
constexpr float kRowsDownward = -1.0f;

// The ways of showing a width x height frame, each in turn: the toolkit's texture route and its
// memory route (the platform's own), each from rows and from columns, and glDrawPixels of rows as
// they lie (bottom row first) and of columns transposed into rows first (the top row first, drawn
// downward). Each is timed to the end of its presentation.
void MeasureShowing(int width, int height, VersusFigures& figures)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<uint32_t> rows(count);
    std::vector<uint32_t> columns(count);
    std::vector<uint32_t> transposed(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        columns[i] = rows[(i % static_cast<std::size_t>(height)) * static_cast<std::size_t>(width) +
                          i / static_cast<std::size_t>(height)];
    }
    std::vector<double> times[kShowWays];
    for (int repeat = 0; repeat < kShowRepeats; ++repeat) {
        for (int turn = 0; turn < kShowWays; ++turn) {
            const int way = (repeat + turn) % kShowWays;
            const Clock::time_point start = Clock::now();
            switch (way) {
            case 0:
            case 1:
                ChoosePictureRoute(kRouteTexture);
                ShowPicture(way == 0 ? rows.data() : columns.data(), width, height,
                            way == 0 ? kPictureRows : kPictureColumns);
                break;
            case 2:
                SetOrtho2D(width, height);
                glRasterPos2i(0, height);
                glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
                break;
            case 3:
                for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
                    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
                        transposed[(static_cast<std::size_t>(height) - 1 - y) * static_cast<std::size_t>(width) + x] =
                            columns[x * static_cast<std::size_t>(height) + y];
                    }
                }
                SetOrtho2D(width, height);
                glRasterPos2i(0, 0);
                glPixelZoom(1.0f, kRowsDownward);
                glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, transposed.data());
                glPixelZoom(1.0f, 1.0f);
                break;
            default:
                ChoosePictureRoute(kRouteMemory);
                ShowPicture(way == 4 ? rows.data() : columns.data(), width, height,
                            way == 4 ? kPictureRows : kPictureColumns);
                break;
            }
            FlipScreen();
            AwaitWindowServer();
            times[way].push_back(Milliseconds(start, Clock::now()));
            PollWindowEvent();
        }
    }
    ChoosePictureRoute(kRouteFastest);
    for (int way = 0; way < kShowWays; ++way) {
        figures.show[way] = SpreadOf(times[way]);
    }
}

} // namespace

// flyscape's window at the size, the reference's maps from the same folder, then the lap.
VersusFigures MeasureVersusReference(const BenchmarkSettings& settings, int width, int height)
{
    VersusFigures figures;
    figures.width = width;
    figures.height = height;
    figures.frames = settings.frames;
    if (settings.offscreen) {
        UseOffscreenVideo();
    }
    ProgramDescription window = FlyscapeProgram();
    window.width = width;
    window.height = height;
    std::string error;
    if (!StartProgramWithoutQuestion(window, "gorsk-benchmark", settings.mapsFolder, &error)) {
        CopyText(figures.failure, error);
        return figures;
    }
    ReferenceMaps referenceMaps;
    if (!LoadReferenceMaps(settings.mapsFolder, referenceMaps, &error)) {
        CopyText(figures.failure, "the reference cannot read the maps: " + error);
        return figures;
    }
    ReferenceFrame reference;
    FlyscapeState& fly = Flyscape();
    fly.settings.threads = ProcessorCount();
    figures.threads = fly.settings.threads;
    FrameInput input;
    input.mouseRow = kDefaultMouseRow;
    WaySamples free[kVersusDistanceCount];
    WaySamples textbook[kVersusDistanceCount];
    SetScreenSize(width, height);
    for (int position = 0; position < settings.frames; ++position) {
        FlyscapeProgram().step(input);
        for (int d = 0; d < kVersusDistanceCount; ++d) {
            PathFrame frame = FrameOf(fly);
            frame.settings.distance = kVersusDistances[d];
            frame.settings.levelOfDetail = true;
            frame.camera = CameraOnPath(fly.flight, fly.maps, kAutopilotHeight, frame.settings.wrapEdges);
            frame.watercolour = false;
            ApplyFrame(fly, frame);
            for (int turn = 0; turn < kWays; ++turn) {
                if (EscapePressed() != 0) {
                    CopyText(figures.failure, "Escape was pressed");
                    return figures;
                }
                if ((position + d + turn) % kWays == 0) {
                    TimeFrame(free[d], [&] { FillFreeView(fly, width, height); }, [&] { ShowFreeView(fly); });
                } else {
                    TimeFrame(
                        textbook[d],
                        [&] {
                            RenderReference(referenceMaps, fly.camera, fly.settings.distance, fly.settings.fieldOfView,
                                            fly.settings.sky, width, height, reference);
                        },
                        [&] { ShowReference(reference); });
                }
            }
        }
    }
    for (int d = 0; d < kVersusDistanceCount; ++d) {
        figures.freeFrame[d] = SpreadOf(free[d].frame);
        figures.freeFill[d] = SpreadOf(free[d].fill);
        figures.freeShow[d] = SpreadOf(free[d].show);
        figures.freePresent[d] = SpreadOf(free[d].present);
        figures.referencePresent[d] = SpreadOf(textbook[d].present);
        figures.referenceFrame[d] = SpreadOf(textbook[d].frame);
        figures.referenceFill[d] = SpreadOf(textbook[d].fill);
        figures.referenceShow[d] = SpreadOf(textbook[d].show);
        figures.freeOverReference[d] = PairedRatio(free[d].frame, textbook[d].frame);
    }
    MeasureShowing(width, height, figures);
    figures.measured = true;
    return figures;
}
