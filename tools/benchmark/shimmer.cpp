// The shimmer figure: pairs of free-view frames one 2-cell step forward apart, along the programs'
// closed path flown as the autopilot flies it, compared over the band of far terrain around the
// horizon.
#include "tools/benchmark/shimmer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "flyscape/camera.h"
#include "flyscape/fly_maps.h"
#include "flyscape/flyscape.h"
#include "flyscape/free_view.h"
#include "terrain/flight.h"

namespace {

// The frames: the free view's size and draw distance the speed figures use too.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kDistance = 2000.0f;
// Places along one lap of the programs' path (360 of its frames), evenly spread.
constexpr int kPositions = 36;
constexpr int kPathFramesPerLap = 360;
// The step forward between the two frames of a pair, in cells.
constexpr double kStepForward = 2.0;
// The band: this share of the frame's height either side of the horizon row.
constexpr int kBandShareOfHeight = 24;
// A pixel changes strongly when one of its channels changes by at least this much.
constexpr int kStrongChange = 16;
constexpr uint32_t kByte = 0xFFu;
constexpr uint32_t kOpaque = 0xFF000000u;
// The picture without aliasing: each pixel the mean of this many rays across and rows down, level
// of detail off (every step one cell, every cell read at full size).
constexpr int kSupersampling = 4;

// The largest change of a channel between two pixel words.
int Change(uint32_t p, uint32_t q)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((p >> shift) & kByte) - static_cast<int>((q >> shift) & kByte)));
    }
    return most;
}

// The band's pixels of the pair that show terrain in either frame, how many of them change
// strongly, and how many change strongly from each of the first frame's pixels around them too
// (what a feature moving by a pixel, as terrain does when the camera flies, does not do).
void CompareBands(const ColumnFrame& a, const ColumnFrame& b, uint32_t sky, int firstRow, int lastRow, long* counted,
                  long* changed, long* changedAround)
{
    const auto at = [&a](int column, int rowFromTop) {
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(a.height) +
               static_cast<std::size_t>(a.height - 1 - rowFromTop);
    };
    for (int column = 0; column < a.width; ++column) {
        for (int rowFromTop = firstRow; rowFromTop <= lastRow; ++rowFromTop) {
            const uint32_t p = a.pixels[at(column, rowFromTop)];
            const uint32_t q = b.pixels[at(column, rowFromTop)];
            if (p == sky && q == sky) {
                continue;
            }
            ++*counted;
            if (Change(p, q) < kStrongChange) {
                continue;
            }
            ++*changed;
            int least = Change(p, q);
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    const int c = std::clamp(column + dc, 0, a.width - 1);
                    const int r = std::clamp(rowFromTop + dr, 0, a.height - 1);
                    least = std::min(least, Change(a.pixels[at(c, r)], q));
                }
            }
            *changedAround += least >= kStrongChange ? 1 : 0;
        }
    }
}

// The frame of samples x samples times the size made small again: each pixel the mean of the
// samples x samples it stands for, channel by channel, rounded to the nearest.
void MeanDown(const ColumnFrame& large, int samples, ColumnFrame& frame)
{
    const int count = samples * samples;
    for (int column = 0; column < frame.width; ++column) {
        for (int row = 0; row < frame.height; ++row) {
            int sums[3] = {0, 0, 0};
            for (int across = 0; across < samples; ++across) {
                const std::size_t first = static_cast<std::size_t>(column * samples + across) * static_cast<std::size_t>(large.height) +
                                          static_cast<std::size_t>(row * samples);
                for (int down = 0; down < samples; ++down) {
                    const uint32_t pixel = large.pixels[first + static_cast<std::size_t>(down)];
                    for (int c = 0; c < 3; ++c) {
                        sums[c] += static_cast<int>((pixel >> (8 * c)) & kByte);
                    }
                }
            }
            uint32_t mean = kOpaque;
            for (int c = 0; c < 3; ++c) {
                mean |= static_cast<uint32_t>((sums[c] + count / 2) / count) << (8 * c);
            }
            frame.pixels[static_cast<std::size_t>(column) * static_cast<std::size_t>(frame.height) + static_cast<std::size_t>(row)] = mean;
        }
    }
}

// The mean shares over the lap for one setting of the level of detail, frames drawn samples x
// samples times the size and made small again: of the band's pixels that change strongly, and of
// those that change strongly from their neighbours too.
void LapShares(const FlyMaps& maps, bool levelOfDetail, int samples, double* share, double* shareAround)
{
    FreeViewSettings settings;
    settings.distance = kDistance;
    settings.levelOfDetail = levelOfDetail;
    settings.threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    ColumnFrame before;
    ColumnFrame after;
    ResizeColumnFrame(before, kWidth, kHeight);
    ResizeColumnFrame(after, kWidth, kHeight);
    ColumnFrame largeBefore;
    ColumnFrame largeAfter;
    if (samples > 1) {
        ResizeColumnFrame(largeBefore, kWidth * samples, kHeight * samples);
        ResizeColumnFrame(largeAfter, kWidth * samples, kHeight * samples);
    }
    const int band = kHeight / kBandShareOfHeight;
    Flight flight;
    double sum = 0.0;
    double aroundSum = 0.0;
    for (int position = 0; position < kPositions; ++position) {
        for (int step = 0; step < kPathFramesPerLap / kPositions; ++step) {
            AdvanceFlight(flight);
        }
        const FreeCamera camera = CameraOnPath(flight, maps, kAutopilotHeight, settings);
        FreeCamera moved = camera;
        moved.x += kStepForward * std::sin(camera.heading);
        moved.y += kStepForward * std::cos(camera.heading);
        KeepAboveGround(moved, maps, settings);
        if (samples > 1) {
            RenderFreeView(maps, camera, settings, largeBefore);
            RenderFreeView(maps, moved, settings, largeAfter);
            MeanDown(largeBefore, samples, before);
            MeanDown(largeAfter, samples, after);
        } else {
            RenderFreeView(maps, camera, settings, before);
            RenderFreeView(maps, moved, settings, after);
        }
        const int horizon = kHeight / 2;
        long counted = 0;
        long changed = 0;
        long changedAround = 0;
        CompareBands(before, after, settings.sky | kOpaque, horizon - band, horizon + band - 1, &counted, &changed,
                     &changedAround);
        aroundSum += counted == 0 ? 0.0 : static_cast<double>(changedAround) / static_cast<double>(counted);
        sum += counted == 0 ? 0.0 : static_cast<double>(changed) / static_cast<double>(counted);
    }
    *share = sum / kPositions;
    *shareAround = aroundSum / kPositions;
}

} // namespace

// The folder's maps, then a lap with the level of detail on, one with it off and one without
// aliasing.
bool MeasureShimmer(const std::string& mapsFolder, ShimmerFigures* figures, std::string* error)
{
    std::string heightPath;
    std::string colorPath;
    FlyMaps maps;
    if (!FindMapsInFolder(mapsFolder, &heightPath, &colorPath, error) || !LoadFlyMaps(heightPath, colorPath, maps, error)) {
        return false;
    }
    figures->positions = kPositions;
    figures->width = kWidth;
    figures->height = kHeight;
    figures->distance = kDistance;
    figures->bandRows = kHeight / kBandShareOfHeight;
    figures->strongChange = kStrongChange;
    figures->supersampling = kSupersampling;
    LapShares(maps, true, 1, &figures->detailOn, &figures->detailOnAround);
    LapShares(maps, false, 1, &figures->detailOff, &figures->detailOffAround);
    LapShares(maps, false, kSupersampling, &figures->withoutAliasing, &figures->withoutAliasingAround);
    return true;
}

// A few lines.
void PrintShimmer(const std::string& mapsFolder, const ShimmerFigures& figures)
{
    std::printf("shimmer over %s: %d pairs of %d x %d frames %.0f cells deep, 2 cells apart, along the programs' path;\n"
                "share of the band %d rows either side of the horizon changing by %d or more in a channel\n",
                mapsFolder.c_str(), figures.positions, figures.width, figures.height, static_cast<double>(figures.distance),
                figures.bandRows, figures.strongChange);
    std::printf("                       changed   changed from every neighbour too\n"
                "  level of detail on   %5.1f %%   %5.1f %%\n  level of detail off  %5.1f %%   %5.1f %%\n",
                100.0 * figures.detailOn, 100.0 * figures.detailOnAround, 100.0 * figures.detailOff,
                100.0 * figures.detailOffAround);
    std::printf("  without aliasing     %5.1f %%   %5.1f %%   (each pixel the mean of %d x %d rays, level of detail off:\n"
                "                                           how much the picture itself changes as the camera moves)\n",
                100.0 * figures.withoutAliasing, 100.0 * figures.withoutAliasingAround, figures.supersampling,
                figures.supersampling);
}
