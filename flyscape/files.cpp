// flyscape's files: screenshots, recordings and the maps, each with its one line on stderr.
#include "flyscape/files.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "flyscape/flyscape.h"
#include "formats/picture_file.h"
#include "gorsk/gorsk.h"
#include "platform/platform.h"

#ifndef GORSK_INSTALLED_MAPS
#define GORSK_INSTALLED_MAPS ""
#endif

namespace {

// Bytes per pixel of a screenshot: red, green, blue.
constexpr int kRgbChannels = 3;
// What a recorded flight's file name ends with (in any case).
constexpr const char* kFlightEnding = ".path";

// The maps of a folder when it has both, else false.
bool MapsOf(const std::string& folder, std::string* heightPath, std::string* colorPath)
{
    std::string ignored;
    return FindMapsInFolder(folder, heightPath, colorPath, &ignored);
}

// "flyscape-YYYYMMDD-HHMMSS" of the local time now.
std::string TimeStampedName()
{
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    char name[64];
    std::strftime(name, sizeof(name), "flyscape-%Y%m%d-%H%M%S", &local);
    return name;
}

// A path in the shots folder for the stamp and ending, with "-2", "-3", ... where the name is taken.
std::string FreshPath(const std::string& folder, const std::string& ending)
{
    const std::string stem = TimeStampedName();
    std::filesystem::path path = std::filesystem::path(folder) / (stem + ending);
    std::error_code failure;
    for (int n = 2; std::filesystem::exists(path, failure); ++n) {
        path = std::filesystem::path(folder) / (stem + "-" + std::to_string(n) + ending);
    }
    return path.string();
}

// The grids as the programs read them, turned into free-view maps of 513 x 513 cells.
void FreeMapsFromGrids(const TerrainMaps& grids, FlyMaps& maps)
{
    const int side = grids.HeightMap.extent0;
    std::vector<uint32_t> cells(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const auto channel = [&](int c) { return static_cast<uint32_t>(grids.ColorMap(x, y, c)); };
            cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] =
                channel(0) | (channel(1) << 8) | (channel(2) << 16) | (static_cast<uint32_t>(grids.HeightMap(x, y)) << 24);
        }
    }
    MakeFlyMaps(side, side, std::move(cells), "the classic grids", maps);
}

// New maps taken: the camera lifted above their ground, their files kept for F5, the classic
// grids read from them, the maps named where the platform names them.
void TakeNewMaps(FlyscapeState& fly, const std::string& heightPath, const std::string& colorPath)
{
    ApplyFrame(fly, FrameOf(fly));
    fly.heightPath = heightPath;
    fly.colorPath = colorPath;
    LoadClassicMaps(fly);
    NoticeMapsFlown(heightPath.c_str(), colorPath.c_str());
}

// A file of a recorded flight, by its ending.
bool IsFlightFile(const std::string& path)
{
    std::string ending = std::filesystem::path(path).extension().string();
    for (char& c : ending) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ending == kFlightEnding;
}

// The dropped flight replayed from its first frame, or why it cannot be, the flight going on.
void ReplayDroppedFlight(FlyscapeState& fly, const std::string& path)
{
    std::vector<PathFrame> frames;
    std::string error;
    if (!ReadFlightPath(path, &frames, &error)) {
        std::fprintf(stderr, "%s: %s; the flight goes on\n", ProgramName(), error.c_str());
        return;
    }
    fly.replay = std::move(frames);
    fly.replayNext = 0;
    std::fprintf(stderr, "%s: replaying %s (%zu frames)\n", ProgramName(), path.c_str(), fly.replay.size());
}

// The name a file written for the user reaches them under: a download's file name, else its path.
std::string WrittenName(const std::string& path)
{
    return WrittenFilesAreDownloads() ? std::filesystem::path(path).filename().string() : path;
}

} // namespace

// Read back before presenting, written, offered.
void WriteScreenshot(const FlyscapeState& fly)
{
    const RgbImage image = ReadBackWindow();
    const std::string path = FreshPath(fly.options.shotsFolder, ".png");
    if (WritePngFile(path, image.pixels.data(), image.width, image.height, kRgbChannels)) {
        std::fprintf(stderr, "%s: screenshot %s %s\n", ProgramName(),
                     WrittenFilesAreDownloads() ? "downloaded as" : "written to", WrittenName(path).c_str());
        OfferWrittenFile(path.c_str());
    } else {
        std::fprintf(stderr, "%s: cannot write a screenshot into %s (is it a folder you may write to?)\n",
                     ProgramName(), fly.options.shotsFolder.c_str());
    }
}

// Closed and offered, or opened with its header.
void SwitchRecording(FlyscapeState& fly)
{
    Recording& recording = fly.recording;
    if (recording.file.is_open()) {
        recording.file.close();
        std::fprintf(stderr, "%s: flight recorded %s %s\n", ProgramName(),
                     WrittenFilesAreDownloads() ? "and downloaded as" : "in", WrittenName(recording.path).c_str());
        OfferWrittenFile(recording.path.c_str());
        return;
    }
    recording.path = FreshPath(fly.options.shotsFolder, ".path");
    recording.file.open(recording.path, std::ios::binary);
    if (!recording.file) {
        std::fprintf(stderr, "%s: cannot record into %s (is it a folder you may write to?)\n", ProgramName(),
                     fly.options.shotsFolder.c_str());
        return;
    }
    recording.file << PathHeader();
    if (WrittenFilesAreDownloads()) {
        std::fprintf(stderr, "%s: recording the flight (F9 again stops and downloads it)\n", ProgramName());
    } else {
        std::fprintf(stderr, "%s: recording the flight into %s (F9 stops)\n", ProgramName(), recording.path.c_str());
    }
}

// A line, when the file is open.
void RecordFrame(FlyscapeState& fly, const PathFrame& frame)
{
    if (fly.recording.file.is_open()) {
        fly.recording.file << PathLine(frame) << '\n';
    }
}

// Named maps first, then the current folder, then the sample maps' places in order.
bool FindStartingMaps(const FlyscapeOptions& options, std::string* heightPath, std::string* colorPath,
                      std::string* error)
{
    if (!options.heightPath.empty()) {
        *heightPath = options.heightPath;
        *colorPath = options.colorPath;
        return true;
    }
    if (!options.folder.empty()) {
        return FindMapsInFolder(options.folder, heightPath, colorPath, error);
    }
    if (MapsOf(".", heightPath, colorPath)) {
        return true;
    }
    const std::filesystem::path program = ProgramFolder();
    const std::string places[] = {
        (program / ".." / "share" / "gorsk-terrain" / "maps").string(), // installed beside the program
        GORSK_INSTALLED_MAPS,                                          // where the package puts them
        program.string(),                                              // the Windows zip: beside the program
        (program / ".." / "maps").string(),                            // the build folder
    };
    for (const std::string& place : places) {
        if (!place.empty() && !program.empty() && MapsOf(place, heightPath, colorPath)) {
            return true;
        }
    }
    *error = "no height.bmp and color.bmp (or .png) here and no sample maps installed: name a folder of maps";
    return false;
}

// The folder's pictures, else its classic grids.
void LoadFreeMaps(FlyscapeState& fly, const char* mapsFolder)
{
    std::string heightPath;
    std::string colorPath;
    fly.mapsRefusal.clear();
    if (FindMapsInFolder(mapsFolder, &heightPath, &colorPath, &fly.mapsRefusal) &&
        LoadFlyMaps(heightPath, colorPath, fly.maps, &fly.mapsRefusal)) {
        fly.heightPath = heightPath;
        fly.colorPath = colorPath;
        return;
    }
    FreeMapsFromGrids(fly.classicMaps, fly.maps);
}

// One folder or file, or two files; then the maps read, or the refusal said.
void LoadDroppedMaps(FlyscapeState& fly)
{
    std::vector<std::string> paths = std::move(fly.dropped);
    fly.dropped.clear();
    if (paths.size() == 1 && IsFlightFile(paths.front())) {
        ReplayDroppedFlight(fly, paths.front());
        return;
    }
    std::string heightPath;
    std::string colorPath;
    std::string error = "drop a folder of maps or a height and a colour picture, not " + std::to_string(paths.size()) +
                        " things";
    bool found = false;
    if (paths.size() == 1) {
        std::error_code failure;
        const std::filesystem::path dropped(paths.front());
        const std::string folder = std::filesystem::is_directory(dropped, failure) ? dropped.string()
                                                                                    : dropped.parent_path().string();
        found = FindMapsInFolder(folder, &heightPath, &colorPath, &error);
    } else if (paths.size() == 2) {
        const bool secondIsHeight = std::filesystem::path(paths[1]).filename().string().find("height") != std::string::npos;
        heightPath = paths[secondIsHeight ? 1 : 0];
        colorPath = paths[secondIsHeight ? 0 : 1];
        found = true;
    }
    if (found && LoadFlyMaps(heightPath, colorPath, fly.maps, &error)) {
        TakeNewMaps(fly, heightPath, colorPath);
        std::fprintf(stderr, "%s: flying %s and %s\n", ProgramName(), heightPath.c_str(), colorPath.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s; still flying %s\n", ProgramName(), error.c_str(), fly.maps.name.c_str());
}

// The grids as the programs read them; the view goes back to the free one where they cannot be.
void LoadClassicMaps(FlyscapeState& fly)
{
    fly.classicMaps = TerrainMaps{};
    LoadTerrainMapsFrom(fly.classicMaps, fly.heightPath.c_str(), fly.colorPath.c_str());
    fly.classicRefusal.clear();
    const std::pair<const std::string*, const PictureLoadReport*> files[] = {
        {&fly.heightPath, &fly.classicMaps.heightLoad},
        {&fly.colorPath, &fly.classicMaps.colorLoad},
    };
    for (const auto& [path, load] : files) {
        if (load->failure != PictureFailure::kNone) {
            fly.classicRefusal = "the programs' own view (P) reads the maps as Windows bitmaps, and " +
                                 std::filesystem::path(*path).filename().string() + " cannot be read so (" +
                                 PictureFailureText(*load) + ")";
            break;
        }
    }
    if (!fly.classicRefusal.empty() && fly.classicView) {
        fly.classicView = false;
        std::fprintf(stderr, "%s: %s; flying the free view\n", ProgramName(), fly.classicRefusal.c_str());
    }
}

// The same two files again.
void ReloadMaps(FlyscapeState& fly)
{
    std::string error;
    if (LoadFlyMaps(fly.heightPath, fly.colorPath, fly.maps, &error)) {
        TakeNewMaps(fly, fly.heightPath, fly.colorPath);
        std::fprintf(stderr, "%s: read the maps again: %s and %s\n", ProgramName(), fly.heightPath.c_str(),
                     fly.colorPath.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s; still flying the maps read before\n", ProgramName(), error.c_str());
}
