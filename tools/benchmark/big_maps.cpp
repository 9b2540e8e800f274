// Big maps: the benchmark writes its own pairs of pictures (through the project's own PNG writer,
// as gorsk-import writes them) and starts flyscape over each as a person does, timing the frames
// its loop puts on the window.
#include "tools/benchmark/big_maps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "flyscape/flyscape.h"
#include "formats/picture_file.h"
#include "gorsk/program.h"
#include "tools/benchmark/figures.h"

namespace {

// The sides measured.
constexpr int kSides[] = {4096, 8192};
// A start that has not shown its maps after this long is given up.
constexpr double kLongestStartSeconds = 60.0;
// Colour channels of the colour picture (red, green, blue).
constexpr int kColorChannels = 3;
// The largest 8-bit and 16-bit sample.
constexpr double kTopByte = 255.0;
constexpr double kTopSample = 65535.0;
// Smooth ground: waves this many across the map (the longest) and the height they stand.
constexpr double kLongestWaves = 3.0;
constexpr double kWaveGrowth = 2.7;
constexpr int kWaves = 5;
constexpr double kPi = 3.14159265358979323846;
constexpr double kKibPerMib = 1024.0;
constexpr double kMsPerSecond = 1000.0;

// A small fast generator of noise (xorshift), the same numbers on every run.
uint64_t NextNoise(uint64_t& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// Smooth ground's height at a cell, 0..1: a few waves across the map, each shorter and lower.
double SmoothHeight(int x, int y, int side)
{
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    double waves = kLongestWaves;
    for (int i = 0; i < kWaves; ++i) {
        const double u = 2.0 * kPi * waves * x / side;
        const double v = 2.0 * kPi * waves * y / side;
        sum += weight * std::sin(u + i) * std::cos(v * 0.8 + 2.0 * i);
        total += weight;
        weight *= 0.5;
        waves *= kWaveGrowth;
    }
    return 0.5 + 0.5 * sum / total;
}

// The pair's two pictures, written into folder: each pixel its own noise, or smooth waves with
// colours that follow the height.
bool WritePair(const std::filesystem::path& folder, const BigMapsPair& pair)
{
    const auto count = static_cast<std::size_t>(pair.side) * static_cast<std::size_t>(pair.side);
    std::vector<uint8_t> colors(count * kColorChannels);
    std::vector<uint8_t> narrow(pair.deep ? 0 : count);
    std::vector<uint16_t> wide(pair.deep ? count : 0);
    uint64_t noise = 0x9E3779B97F4A7C15ull;
    for (int y = 0; y < pair.side; ++y) {
        for (int x = 0; x < pair.side; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(pair.side) + static_cast<std::size_t>(x);
            const uint64_t random = NextNoise(noise);
            const double level = pair.noisy ? static_cast<double>(random & 0xFFFFu) / kTopSample : SmoothHeight(x, y, pair.side);
            if (pair.deep) {
                wide[at] = static_cast<uint16_t>(std::lround(level * kTopSample));
            } else {
                narrow[at] = static_cast<uint8_t>(std::lround(level * kTopByte));
            }
            for (int c = 0; c < kColorChannels; ++c) {
                const double tint = pair.noisy ? static_cast<double>((random >> (16 + 8 * c)) & 0xFFu) / kTopByte
                                               : 0.2 + 0.6 * level * (c + 1) / kColorChannels;
                colors[at * kColorChannels + static_cast<std::size_t>(c)] = static_cast<uint8_t>(std::lround(tint * kTopByte));
            }
        }
    }
    const std::string height = (folder / "height.png").string();
    const bool heightWritten = pair.deep ? WritePng16File(height, wide.data(), pair.side, pair.side)
                                         : WritePngFile(height, narrow.data(), pair.side, pair.side, 1);
    return heightWritten && WritePngFile((folder / "color.png").string(), colors.data(), pair.side, pair.side, kColorChannels);
}

// The median of a figure of the starts.
template <class Field>
double MedianOf(const std::vector<BigMapsStart>& starts, Field field)
{
    std::vector<double> values;
    for (const BigMapsStart& start : starts) {
        values.push_back(static_cast<double>(start.*field));
    }
    return SpreadOf(values).median;
}

// The least and the greatest of a figure of the starts.
template <class Field>
std::pair<double, double> RangeOf(const std::vector<BigMapsStart>& starts, Field field)
{
    double least = starts.empty() ? 0.0 : static_cast<double>(starts.front().*field);
    double most = least;
    for (const BigMapsStart& start : starts) {
        least = std::min(least, static_cast<double>(start.*field));
        most = std::max(most, static_cast<double>(start.*field));
    }
    return {least, most};
}

} // namespace

// Each side, 8-bit then 16-bit heights, smooth then noisy.
std::vector<BigMapsPair> BigMapsPairs()
{
    std::vector<BigMapsPair> pairs;
    for (const int side : kSides) {
        for (const bool deep : {false, true}) {
            for (const bool noisy : {false, true}) {
                pairs.push_back({side, deep, noisy});
            }
        }
    }
    return pairs;
}

// Side, ground, bits.
std::string BigMapsFolderName(const BigMapsPair& pair)
{
    return std::to_string(pair.side) + (pair.noisy ? "-noisy-" : "-smooth-") + (pair.deep ? "16" : "8");
}

// Written unless both are there.
bool WriteBigMaps(const std::string& folder, const BigMapsPair& pair, std::string* error)
{
    const std::filesystem::path where = std::filesystem::path(folder) / BigMapsFolderName(pair);
    std::error_code failure;
    if (std::filesystem::is_regular_file(where / "height.png", failure) &&
        std::filesystem::is_regular_file(where / "color.png", failure)) {
        return true;
    }
    std::filesystem::create_directories(where, failure);
    if (failure || !WritePair(where, pair)) {
        *error = "cannot write the maps into " + where.string();
        return false;
    }
    return true;
}

// The program's own start and frame loop, timed around.
BigMapsStart MeasureBigMapsStart(const std::string& folder)
{
    BigMapsStart start;
    const Clock::time_point begun = Clock::now();
    std::string programName = "flyscape";
    std::string mapsFolder = folder;
    char* argv[] = {programName.data(), mapsFolder.data(), nullptr};
    StartProgram(FlyscapeProgram(), 2, argv);
    bool firstFrame = true;
    while (RunProgramFrame(FlyscapeProgram())) {
        const double seconds = Milliseconds(begun, Clock::now()) / kMsPerSecond;
        if (firstFrame) {
            start.windowSeconds = seconds;
            firstFrame = false;
        }
        if (!AwaitingFirstMaps(Flyscape())) {
            start.firstPictureSeconds = seconds;
            start.peakResidentKib = PeakResidentKib();
            start.measured = true;
            return start;
        }
        if (seconds > kLongestStartSeconds) {
            break;
        }
    }
    CopyText(start.failure, "flyscape did not show the maps of " + folder);
    return start;
}

// A row a pair: first picture and window in seconds, peak memory in MiB.
void PrintBigMaps(const std::vector<BigMapsFigures>& all, double loadBefore, double loadAfter)
{
    std::printf("flyscape started over big maps: medians of %zu starts each, the range in brackets; load average %.1f "
                "at the start, %.1f at the end\n",
                all.empty() ? std::size_t{0} : all.front().starts.size(), loadBefore, loadAfter);
    std::printf("  %-20s %-26s %-22s %s\n", "maps", "first picture of them (s)", "window shown (s)", "peak memory (MiB)");
    for (const BigMapsFigures& figures : all) {
        const auto first = RangeOf(figures.starts, &BigMapsStart::firstPictureSeconds);
        const auto window = RangeOf(figures.starts, &BigMapsStart::windowSeconds);
        const auto peak = RangeOf(figures.starts, &BigMapsStart::peakResidentKib);
        std::printf("  %-20s %5.2f (%5.2f-%5.2f)        %5.3f (%5.3f-%5.3f)    %5.0f (%4.0f-%4.0f)\n",
                    BigMapsFolderName(figures.pair).c_str(), MedianOf(figures.starts, &BigMapsStart::firstPictureSeconds),
                    first.first, first.second, MedianOf(figures.starts, &BigMapsStart::windowSeconds), window.first,
                    window.second, MedianOf(figures.starts, &BigMapsStart::peakResidentKib) / kKibPerMib,
                    peak.first / kKibPerMib, peak.second / kKibPerMib);
    }
}

// One object a pair, each start's figures in lists.
bool WriteBigMapsJson(const std::vector<BigMapsFigures>& all, const std::string& path)
{
    std::ofstream out(path);
    out << "{\"big_maps\": [";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const BigMapsFigures& figures = all[i];
        out << (i == 0 ? "" : ", ") << "{\"maps\": \"" << BigMapsFolderName(figures.pair)
            << "\", \"side\": " << figures.pair.side << ", \"deep\": " << (figures.pair.deep ? "true" : "false")
            << ", \"noisy\": " << (figures.pair.noisy ? "true" : "false");
        const auto list = [&](const char* name, auto field, double scale) {
            out << ", \"" << name << "\": [";
            for (std::size_t s = 0; s < figures.starts.size(); ++s) {
                out << (s == 0 ? "" : ", ") << static_cast<double>(figures.starts[s].*field) * scale;
            }
            out << "]";
        };
        list("first_picture_seconds", &BigMapsStart::firstPictureSeconds, 1.0);
        list("window_seconds", &BigMapsStart::windowSeconds, 1.0);
        list("peak_resident_mib", &BigMapsStart::peakResidentKib, 1.0 / kKibPerMib);
        out << "}";
    }
    out << "]}\n";
    return static_cast<bool>(out);
}
