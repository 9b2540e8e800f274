// libFuzzer entry for the flight-path reader and the free view it feeds: every input is read as a
// flight file's text; a refusal is one line naming the file and the line; every frame read lies
// within what a flight produces and is written back as a line that reads back as the same frame;
// the first frame is drawn as a replay draws it. The input's first bytes are also taken raw as a
// camera, no reader between, and drawn: the renderer is safe for any camera. Any broken promise
// aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "flyscape/camera.h"
#include "flyscape/flight_path.h"
#include "flyscape/fly_maps.h"
#include "flyscape/free_view.h"

namespace {

// Frames checked for writing back, of each input: enough to cover a few lines of every kind.
constexpr std::size_t kFramesChecked = 16;
// The small frame and maps the views are drawn into and over: every column takes the same code, so
// three (both edges and the middle) cover it.
constexpr int kFrameWidth = 3;
constexpr int kFrameHeight = 8;
constexpr int kMapSide = 64;
// A refusal is a line of a few words and a quoted word or two.
constexpr std::size_t kLongestRefusal = 400;
// The raw camera's bytes: x and y (double), altitude, heading and pitch (float), distance (float)
// and one byte of switches.
constexpr std::size_t kRawCameraBytes = 2 * sizeof(double) + 4 * sizeof(float) + 1;

// Stops the run when a promise does not hold.
void Require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// Hills of varied heights, made once.
const FlyMaps& Maps()
{
    static const FlyMaps maps = [] {
        std::vector<uint32_t> cells;
        for (int y = 0; y < kMapSide; ++y) {
            for (int x = 0; x < kMapSide; ++x) {
                cells.push_back(static_cast<uint32_t>((x * 7 + y * 13) % 256) << 24 | static_cast<uint32_t>(x * 4));
            }
        }
        FlyMaps made;
        MakeFlyMaps(kMapSide, kMapSide, std::move(cells), "fuzz", made);
        return made;
    }();
    return maps;
}

// The camera drawn over the maps into the small frame, lifted first as a replay lifts it.
void Draw(FreeCamera camera, const FreeViewSettings& settings)
{
    KeepAboveGround(camera, Maps(), settings);
    ColumnFrame frame;
    ResizeColumnFrame(frame, kFrameWidth, kFrameHeight);
    RenderFreeView(Maps(), camera, settings, frame);
}

// Two frames read from the same line hold the same numbers and switches.
bool SameFrame(const PathFrame& a, const PathFrame& b)
{
    return a.camera.x == b.camera.x && a.camera.y == b.camera.y && a.camera.altitude == b.camera.altitude &&
           a.camera.heading == b.camera.heading && a.camera.pitch == b.camera.pitch &&
           a.settings.distance == b.settings.distance && a.settings.levelOfDetail == b.settings.levelOfDetail &&
           a.settings.wrapEdges == b.settings.wrapEdges && a.settings.exaggeration == b.settings.exaggeration &&
           a.watercolour == b.watercolour;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size >= kRawCameraBytes) {
        FreeCamera camera;
        FreeViewSettings settings;
        std::memcpy(&camera.x, data, sizeof(double));
        std::memcpy(&camera.y, data + sizeof(double), sizeof(double));
        std::memcpy(&camera.altitude, data + 2 * sizeof(double), sizeof(float));
        std::memcpy(&camera.heading, data + 2 * sizeof(double) + sizeof(float), sizeof(float));
        std::memcpy(&camera.pitch, data + 2 * sizeof(double) + 2 * sizeof(float), sizeof(float));
        std::memcpy(&settings.distance, data + 2 * sizeof(double) + 3 * sizeof(float), sizeof(float));
        settings.wrapEdges = (data[kRawCameraBytes - 1] & 1u) != 0;
        settings.levelOfDetail = (data[kRawCameraBytes - 1] & 2u) != 0;
        Draw(camera, settings);
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<PathFrame> frames;
    std::string error;
    if (!ParseFlightPath(text, "f.path", &frames, &error)) {
        Require(frames.empty() && error.rfind("f.path", 0) == 0);
        Require(error.size() < kLongestRefusal && error.find('\n') == std::string::npos);
        return 0;
    }
    Require(!frames.empty());
    for (std::size_t i = 0; i < frames.size() && i < kFramesChecked; ++i) {
        const PathFrame& frame = frames[i];
        Require(std::fabs(frame.camera.x) <= kMostPosition && std::fabs(frame.camera.y) <= kMostPosition);
        Require(frame.camera.altitude >= 0.0f && frame.camera.altitude <= kMostAltitude);
        Require(frame.camera.heading >= 0.0f && frame.camera.heading < kOneTurn);
        Require(std::fabs(frame.camera.pitch) <= kMostPitch);
        Require(frame.settings.distance >= kLeastDrawDistance && frame.settings.distance <= kMostDrawDistance);
        const std::string line = PathLine(frame);
        std::vector<PathFrame> again;
        Require(ParseFlightPath(line, "line", &again, &error) && again.size() == 1);
        Require(SameFrame(again.front(), frame) && PathLine(again.front()) == line);
    }
    FreeViewSettings settings = frames.front().settings;
    Draw(frames.front().camera, settings);
    return 0;
}
