// The free view and the textbook flyer side by side: the same maps (each reads the folder's two
// pictures), the same camera on the programs' path, the same window, distance and field of view.
// Each frame is what the flyer's own loop does for it: clear, fill, show, present; the 1 ms pause
// of the programs' frame tail is left out of both.
#include "tools/benchmark/versus.h"

#include <string>
#include <vector>

#include "flyscape/camera.h"
#include "flyscape/flyscape.h"
#include "gorsk/gorsk.h"
#include "gorsk/program.h"
#include "tools/benchmark/reference.h"
#include "tools/benchmark/showing.h"
#include "tools/programs/program_run.h"

namespace {

// The two ways of drawing a position.
constexpr int kWays = 2;
// The columns the free view steps side by side, with AVX2 and without.
constexpr int kWideLanes = 8;
constexpr int kNarrowLanes = 4;

// What one way's frames at one distance collect, one entry per position.
struct WaySamples {
    std::vector<double> frame;
    std::vector<double> fill;
    std::vector<double> show;
    std::vector<double> present;
};

// One frame of a flyer as its loop runs it: clear, fill, show, present (the window server has taken
// it, the event pump has run once); the parts recorded. No glFinish is added: what OpenGL does for a frame it presents is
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
    PollWindowEvent();
    const Clock::time_point end = Clock::now();
    samples.frame.push_back(Milliseconds(start, end));
    samples.fill.push_back(Milliseconds(start, filled));
    samples.show.push_back(Milliseconds(filled, shown));
    samples.present.push_back(Milliseconds(shown, end));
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
    figures.lanes = WideColumnLanes() ? kWideLanes : kNarrowLanes;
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
            frame.camera = CameraOnPath(fly.flight, fly.maps, kAutopilotHeight, frame.settings);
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
    MeasureShowing(width, height, figures.show);
    figures.measured = true;
    return figures;
}
