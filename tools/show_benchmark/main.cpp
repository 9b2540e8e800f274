// show-benchmark: the ways of putting a frame in memory on the window, measured on the backend it
// is built for (gorsk-benchmark measures them on SDL beside the renderers; this tool also runs
// where the benchmark is not built, such as Windows under Wine). For each window size, one window
// and the ways in turn; a table of medians and 90th percentiles on standard output.
#include <cstdio>

#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "tools/benchmark/showing.h"

namespace {

// The window sizes measured.
constexpr int kSizes[][2] = {{640, 480}, {1280, 720}};
constexpr int kScreenDepth = 32;
constexpr int kLabelWidth = 44;

constexpr const char* kUsage =
    "usage: gorsk-show-benchmark\n"
    "       gorsk-show-benchmark --help | --version\n"
    "\n"
    "Opens a 640 x 480 window, then a 1280 x 720 one, and in each shows a frame in memory 120 times\n"
    "each way in turn (a texture and a quad, glDrawPixels, the platform's own presentation; from\n"
    "rows and from columns); prints the median and 90th percentile of each way, in milliseconds.\n";

} // namespace

int main(int argc, char** argv)
{
    if (AnswerToolHelpOrVersion(argc, argv, "gorsk-show-benchmark", kUsage)) {
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "gorsk-show-benchmark: unknown option: %s; see --help\n", argv[1]);
        return kUsageExitCode;
    }
    PlatformInit(argc, argv);
    std::printf("the platform presents pixels itself: %s\n", PresentsPixels() ? "yes" : "no");
    for (const auto& size : kSizes) {
        OpenScreenAs(size[0], size[1], kScreenDepth, "gorsk-show-benchmark", false);
        Spread show[kShowWays];
        MeasureShowing(size[0], size[1], show);
        std::printf("showing a %d x %d frame in memory and presenting it, milliseconds   median        p90\n", size[0],
                    size[1]);
        for (int way = 0; way < kShowWays; ++way) {
            std::printf("  %-*s %10.3f %10.3f\n", kLabelWidth, kShowWayNames[way].label, show[way].median,
                        show[way].p90);
        }
    }
    std::fflush(stdout);
    EndProcess();
}
