// The capture tool's frames: each drawn by the program's own frame procedures, read back from the
// window before it is presented, then written through the project's one PNG writer or libwebp's
// animation encoder.
#include "tools/capture/frames.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "formats/picture_file.h"
#include "gorsk/gorsk.h"

namespace {

// Bytes per pixel of a still: red, green, blue.
constexpr int kRgbChannels = 3;

// Flight steps of frames before the given one, without drawing them.
void SkipTo(const CaptureRequest& request, int frame, int* nextFrame)
{
    for (; *nextFrame < frame; ++*nextFrame) {
        request.program.step(request.input);
    }
}

// Shows, on a terminal only, how far a lap has got: one line rewritten in place after each frame.
struct LapProgress {
    bool shown = false;                            // standard error is a terminal
    int total = 0;                                 // frames the lap draws
    int done = 0;                                  // frames drawn so far
    std::chrono::steady_clock::time_point started; // when the first frame began
};

// Progress for a lap of total frames; silent unless standard error is a terminal.
LapProgress BeginLapProgress(int total)
{
    LapProgress progress;
    progress.shown = isatty(STDERR_FILENO) != 0;
    progress.total = total;
    progress.started = std::chrono::steady_clock::now();
    return progress;
}

// One more frame done: "frame K of N, about S s left", the time left from the mean so far.
void StepLapProgress(LapProgress& progress)
{
    ++progress.done;
    if (!progress.shown) {
        return;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - progress.started).count();
    const double left = elapsed / progress.done * (progress.total - progress.done);
    std::fprintf(stderr, "\rcapture: frame %d of %d, about %.0f s left   ", progress.done, progress.total, left);
    if (progress.done == progress.total) {
        std::fputs("\n", stderr);
    }
    std::fflush(stderr);
}

// Ends the progress line early (a failure follows on a line of its own).
void AbandonLapProgress(const LapProgress& progress)
{
    if (progress.shown && progress.done > 0 && progress.done < progress.total) {
        std::fputs("\n", stderr);
    }
}

} // namespace

// Skipped to the frame, drawn, read back, presented, written.
bool CaptureStill(const CaptureRequest& request, std::string* error)
{
    int nextFrame = 1;
    SkipTo(request, request.frame, &nextFrame);
    DrawProgramFrame(request.program, request.input);
    const RgbImage image = ReadBackWindow();
    FinishFrame();
    if (!WritePngFile(request.output, image.pixels.data(), image.width, image.height, kRgbChannels)) {
        *error = "cannot write " + request.output;
        return false;
    }
    return true;
}

// Frames first..last, every step-th drawn and added, the others flown past; then the file.
bool CaptureLap(const CaptureRequest& request, std::string* error)
{
    Animation animation;
    if (!BeginAnimation(animation, request.program.width, request.program.height, request.animation,
                        error)) {
        return false;
    }
    LapProgress progress = BeginLapProgress((request.last - request.first) / request.step + 1);
    int nextFrame = 1;
    for (int frame = request.first; frame <= request.last; frame += request.step) {
        SkipTo(request, frame, &nextFrame);
        DrawProgramFrame(request.program, request.input);
        ++nextFrame;
        const RgbImage image = ReadBackWindow();
        FinishFrame();
        if (!AddAnimationFrame(animation, image, error)) {
            AbandonLapProgress(progress);
            AbandonAnimation(animation);
            return false;
        }
        StepLapProgress(progress);
    }
    return FinishAnimation(animation, request.output, error);
}
