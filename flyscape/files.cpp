// flyscape's files: screenshots, recordings and the maps, each with its one line for the person.
#include "flyscape/files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "flyscape/flyscape.h"
#include "flyscape/overlay.h"
#include "formats/picture_file.h"
#include "formats/printable_text.h"
#include "gorsk/gorsk.h"
#include "gorsk/program.h"
#include "platform/platform.h"
#include "terrain/map_pictures.h"

#ifndef GORSK_INSTALLED_MAPS
#define GORSK_INSTALLED_MAPS ""
#endif

namespace {

// Bytes per pixel of a screenshot: red, green, blue.
constexpr int kRgbChannels = 3;
// What a recorded flight's file name ends with (in any case).
constexpr const char* kFlightEnding = ".path";
// The file made and removed again in a shots folder to learn whether it takes files.
constexpr const char* kWriteCheckName = ".flyscape-write-check";
// While the first maps are read on a thread of their own the frame loop has only their progress
// to show: after the first frame it pauses this long a frame (about 60 frames a second), leaving
// the processors to the reading.
constexpr int kProgressFramePauseMs = 15;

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

// The shots folder as a whole path from the root (the program may have been started from a
// desktop entry, in a folder the person never sees), without "." parts or a separator at its end;
// the folder as given where the working folder cannot be learnt.
std::filesystem::path WholeFolder(const std::string& folder)
{
    std::error_code failure;
    std::filesystem::path whole = std::filesystem::absolute(folder, failure);
    if (failure) {
        return folder;
    }
    whole = whole.lexically_normal();
    if (whole.filename().empty() && whole.has_relative_path()) {
        whole = whole.parent_path();
    }
    return whole;
}

// The shots folder as the person is told of it.
std::string ShownFolder(const std::string& folder)
{
    return PrintableText(WholeFolder(folder).string(), kMostNameBytes);
}

// A path in the shots folder (whole, from the root) for the stamp and ending, with "-2", "-3", ...
// where the name is taken.
std::string FreshPath(const std::string& shotsFolder, const std::string& ending)
{
    const std::string stem = TimeStampedName();
    const std::filesystem::path folder = WholeFolder(shotsFolder);
    std::filesystem::path path = folder / (stem + ending);
    std::error_code failure;
    for (int n = 2; std::filesystem::exists(path, failure); ++n) {
        path = folder / (stem + "-" + std::to_string(n) + ending);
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
    MakeFlyMaps(side, side, cells, "the classic grids", maps);
}

// New maps taken: the camera lifted above their ground, their files kept for F5, the classic
// grids read from them again when the classic view shows (else when it is next asked for); grids
// that cannot be read leave the free view. The maps are named where the platform names them.
void TakeNewMaps(FlyscapeState& fly, const std::string& heightPath, const std::string& colorPath)
{
    TellReliefNote(fly);
    ApplyFrame(fly, FrameOf(fly));
    fly.heightPath = heightPath;
    fly.colorPath = colorPath;
    fly.classicRead = false;
    if (fly.classicView && !ReadClassicGrids(fly)) {
        fly.classicView = false;
        Tell(fly, fly.classicRefusal);
    }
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
        Tell(fly, error + "; the flight goes on");
        return;
    }
    fly.replay = std::move(frames);
    fly.replayNext = 0;
    Tell(fly, "replaying " + path + " (" + std::to_string(fly.replay.size()) + " frames)");
}

// The name a file written for the person reaches them under: a download's file name, else its
// whole path.
std::string WrittenName(const std::string& path)
{
    return PrintableText(WrittenFilesAreDownloads() ? std::filesystem::path(path).filename().string() : path,
                         kMostNameBytes);
}

// The file's name without its folder, for the person.
std::string NameOf(const std::string& path)
{
    return PrintableText(std::filesystem::path(path).filename().string(), kMostNameBytes);
}

// True, told with what to do instead, while maps are being read: no second load starts.
bool RefusedWhileLoading(FlyscapeState& fly, LoadPurpose purpose)
{
    if (!LoadUnderWay(fly.load)) {
        return false;
    }
    Tell(fly, "still reading " + NameOf(fly.load.job->heightPath) + ": " +
                  (purpose == LoadPurpose::kReload ? "press F5 again" : "drop the maps again") + " once it is flown");
    return true;
}

// What a refusal of new maps adds: that the flight goes on over the maps it had, named by their
// folder when the two share one, else by their two files.
std::string StillFlying(const FlyscapeState& fly, LoadPurpose purpose)
{
    if (purpose == LoadPurpose::kReload) {
        return "; still flying the maps read before";
    }
    const std::filesystem::path heightFolder = std::filesystem::path(fly.heightPath).parent_path();
    if (!heightFolder.empty() && heightFolder == std::filesystem::path(fly.colorPath).parent_path()) {
        return "; still flying the maps in " + PrintableText(heightFolder.string(), kMostNameBytes);
    }
    return "; still flying " + PrintableText(fly.heightPath, kMostNameBytes) + " and " +
           PrintableText(fly.colorPath, kMostNameBytes);
}

// A load of the two files for the purpose, unless the files can be refused at once (told, the
// maps flown kept).
void StartMapsLoad(FlyscapeState& fly, LoadPurpose purpose, const std::string& heightPath, const std::string& colorPath)
{
    std::string error;
    int width = 0;
    int height = 0;
    if (!CheckMapFiles(heightPath, colorPath, &width, &height, &error)) {
        Tell(fly, error + StillFlying(fly, purpose));
        return;
    }
    StartLoad(fly.load, purpose, heightPath, colorPath, width, height);
}

} // namespace

// The note, told as every notice is.
void TellReliefNote(FlyscapeState& fly)
{
    if (!fly.maps.reliefNote.empty()) {
        Tell(fly, fly.maps.reliefNote);
    }
}

// Read back before the overlay is drawn, written, offered.
void WriteScreenshot(FlyscapeState& fly)
{
    if (AwaitingFirstMaps(fly)) {
        Tell(fly, "no screenshot yet: the maps are still being read");
        return;
    }
    const RgbImage image = ReadBackWindow();
    const std::string path = FreshPath(fly.options.shotsFolder, ".png");
    if (WritePngFile(path, image.pixels.data(), image.width, image.height, kRgbChannels)) {
        Tell(fly, std::string("screenshot ") + (WrittenFilesAreDownloads() ? "downloaded as " : "written to ") +
                      WrittenName(path));
        OfferWrittenFile(path.c_str());
    } else {
        Tell(fly, "cannot write a screenshot into " + ShownFolder(fly.options.shotsFolder) + " (is it a folder you may write to?)");
    }
}

// A folder, and a file made in it and removed again.
bool CheckShotsFolder(const std::string& folder, std::string* error)
{
    const std::string named = "the shots folder " + PrintableText(folder, kMostNameBytes);
    std::error_code failure;
    const std::filesystem::file_type type = std::filesystem::status(folder, failure).type();
    if (type == std::filesystem::file_type::not_found) {
        *error = named + " does not exist";
        return false;
    }
    if (type != std::filesystem::file_type::directory) {
        *error = named + " is not a folder";
        return false;
    }
    std::filesystem::path check = std::filesystem::path(folder) / kWriteCheckName;
    for (int n = 2; std::filesystem::exists(check, failure); ++n) {
        check = std::filesystem::path(folder) / (std::string(kWriteCheckName) + "-" + std::to_string(n));
    }
    errno = 0;
    std::FILE* file = std::fopen(check.string().c_str(), "wb");
    if (file == nullptr) {
        const int reason = errno;
        *error = named + " takes no files" + (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string());
        return false;
    }
    std::fclose(file);
    std::filesystem::remove(check, failure);
    return true;
}

// Closed and offered, or opened with its header.
void SwitchRecording(FlyscapeState& fly)
{
    Recording& recording = fly.recording;
    if (recording.file.is_open()) {
        recording.file.close();
        Tell(fly, std::string("flight recorded ") + (WrittenFilesAreDownloads() ? "and downloaded as " : "in ") +
                      WrittenName(recording.path));
        OfferWrittenFile(recording.path.c_str());
        return;
    }
    recording.path = FreshPath(fly.options.shotsFolder, ".path");
    recording.file.open(recording.path, std::ios::binary);
    if (!recording.file) {
        Tell(fly, "cannot record into " + ShownFolder(fly.options.shotsFolder) + " (is it a folder you may write to?)");
        return;
    }
    recording.file << PathHeader();
    Tell(fly, WrittenFilesAreDownloads() ? std::string("recording the flight (F9 again stops and downloads it)")
                                         : "recording the flight into " + WrittenName(recording.path) + " (F9 stops)");
}

// A line, when the file is open.
void RecordFrame(FlyscapeState& fly, const PathFrame& frame)
{
    if (fly.recording.file.is_open()) {
        fly.recording.file << PathLine(frame) << '\n';
    }
}

// Named maps first, then the current folder (one map of two there is an error), then the sample
// maps' places in order.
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
    // A current folder that holds one map and not the other says so: the sample maps would hide it.
    std::error_code failure;
    const std::filesystem::path here = std::filesystem::current_path(failure);
    if (FindMapsInFolder(failure ? "." : here.string(), heightPath, colorPath, error)) {
        return true;
    }
    if (!heightPath->empty() || !colorPath->empty()) {
        return false;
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
    *error = "no height and colour maps here and no sample maps installed: name a folder of maps";
    return false;
}

// The folder's pictures, else the grids of its bitmaps.
void LoadFreeMaps(FlyscapeState& fly, const char* mapsFolder)
{
    std::string heightPath;
    std::string colorPath;
    fly.mapsRefusal.clear();
    fly.classicRead = false;
    if (FindMapsInFolder(mapsFolder, &heightPath, &colorPath, &fly.mapsRefusal) &&
        LoadFlyMaps(heightPath, colorPath, fly.maps, &fly.mapsRefusal)) {
        TellReliefNote(fly);
        fly.heightPath = heightPath;
        fly.colorPath = colorPath;
        return;
    }
    LoadTerrainMapsIn(fly.classicMaps, mapsFolder);
    FreeMapsFromGrids(fly.classicMaps, fly.maps);
}

// Read once for the maps flown; a file the grids cannot take is named with why.
bool ReadClassicGrids(FlyscapeState& fly)
{
    if (fly.classicRead) {
        return true;
    }
    MapPictureRead height;
    MapPictureRead color;
    fly.classicMaps = TerrainMaps{};
    LoadTerrainMapsFromPictures(fly.classicMaps, fly.heightPath, fly.colorPath, kLargestMapSide, &height, &color);
    const bool heightFailed = !height.failure.empty();
    if (heightFailed || !color.failure.empty()) {
        const std::string& path = heightFailed ? fly.heightPath : fly.colorPath;
        fly.classicRefusal = "the programs' own view cannot read " + PrintableText(path, kMostNameBytes) + ": " +
                             (heightFailed ? height.failure : color.failure);
        return false;
    }
    fly.classicRead = true;
    fly.classicRefusal.clear();
    return true;
}

// Each file opened and its form checked, the height's first.
bool CheckMapFiles(const std::string& heightPath, const std::string& colorPath, int* width, int* height,
                   std::string* error)
{
    int colorWidth = 0;
    int colorHeight = 0;
    std::string why;
    if (!ProbePictureFile(heightPath, kSmallestMapSide, kLargestMapSide, width, height, &why)) {
        *error = PrintableText(heightPath, kMostNameBytes) + ": " + why;
        return false;
    }
    if (!ProbePictureFile(colorPath, kSmallestMapSide, kLargestMapSide, &colorWidth, &colorHeight, &why)) {
        *error = PrintableText(colorPath, kMostNameBytes) + ": " + why;
        return false;
    }
    return true;
}

// The state's two files, for the start (checked when the command line was read).
void StartFirstMaps(FlyscapeState& fly)
{
    int width = 0;
    int height = 0;
    std::string ignored;
    CheckMapFiles(fly.heightPath, fly.colorPath, &width, &height, &ignored);
    StartLoad(fly.load, LoadPurpose::kStart, fly.heightPath, fly.colorPath, width, height);
}

// The finished job's maps flown, or its refusal told.
void TakeLoadedMaps(FlyscapeState& fly)
{
    const LoadPurpose purpose = fly.load.purpose;
    const std::shared_ptr<LoadJob> job = FinishedLoad(fly.load);
    if (job == nullptr) {
        if (LoadUnderWay(fly.load) && fly.load.threaded && fly.load.looks > 1 && AwaitingFirstMaps(fly)) {
            SleepMilliseconds(kProgressFramePauseMs);
        }
        return;
    }
    if (!job->read) {
        if (purpose == LoadPurpose::kStart) {
            EndProgramWithFault(FlyscapeProgram(), job->error, kCannotReadExitCode);
        }
        Tell(fly, job->error + StillFlying(fly, purpose));
        return;
    }
    fly.maps = std::move(job->maps);
    if (purpose == LoadPurpose::kStart) {
        TellReliefNote(fly);
        // The settings and the look as they stand (the programs' own view may have switched them).
        PathFrame start = FrameOf(fly);
        start.camera = StartingFrame(fly).camera;
        ApplyFrame(fly, start);
        NoticeMapsFlown(fly.heightPath.c_str(), fly.colorPath.c_str());
        return;
    }
    TakeNewMaps(fly, job->heightPath, job->colorPath);
    if (purpose == LoadPurpose::kReload) {
        Tell(fly, "read the maps again: " + job->heightPath + " and " + job->colorPath);
    } else {
        Tell(fly, "flying " + job->heightPath + " and " + job->colorPath);
    }
}

// One folder or file, or two files; then the maps' load started, or the refusal told.
void LoadDroppedMaps(FlyscapeState& fly)
{
    std::vector<std::string> paths = std::move(fly.dropped);
    fly.dropped.clear();
    if (paths.size() == 1 && IsFlightFile(paths.front())) {
        ReplayDroppedFlight(fly, paths.front());
        return;
    }
    if (RefusedWhileLoading(fly, LoadPurpose::kDrop)) {
        return;
    }
    std::string heightPath;
    std::string colorPath;
    std::string error = "drop a folder of maps or a height and a colour picture, not " + std::to_string(paths.size()) +
                        " things";
    bool found = false;
    if (paths.size() == 1) {
        // A folder, or a file standing for its folder's maps.
        found = FindMapsInFolder(paths.front(), &heightPath, &colorPath, &error);
    } else if (paths.size() == 2) {
        const bool secondIsHeight = std::filesystem::path(paths[1]).filename().string().find("height") != std::string::npos;
        heightPath = paths[secondIsHeight ? 1 : 0];
        colorPath = paths[secondIsHeight ? 0 : 1];
        found = true;
    }
    if (!found) {
        Tell(fly, error + StillFlying(fly, LoadPurpose::kDrop));
        return;
    }
    StartMapsLoad(fly, LoadPurpose::kDrop, heightPath, colorPath);
}

// The same two files again.
void ReloadMaps(FlyscapeState& fly)
{
    if (!RefusedWhileLoading(fly, LoadPurpose::kReload)) {
        StartMapsLoad(fly, LoadPurpose::kReload, fly.heightPath, fly.colorPath);
    }
}
