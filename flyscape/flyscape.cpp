// flyscape's start-up, steps and pictures, and its description for the tools.
#include "flyscape/flyscape.h"

#include <cstdio>
#include <string_view>

#include "flyscape/camera.h"
#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "voxelscape/voxelscape.h"

namespace {

constexpr const char* kTitle = "flyscape";
constexpr const char* kLookOption = "--look";
constexpr const char* kPathOption = "--path";
constexpr const char* kSizeOption = "--size";
constexpr const char* kVoxelLookName = "voxel";
constexpr const char* kWatercolourLookName = "watercolour";
// The replay's window when no size is given.
constexpr int32_t kReplayWidth = 640;
constexpr int32_t kReplayHeight = 480;
// The largest window side the tools may ask for.
constexpr int32_t kMostWindowSide = 8192;
constexpr float kOpaque = 1.0f;

// What --help says of this program in particular.
constexpr const char* kHelpDescription =
    "Flies over any height and colour map by hand, in voxelscape's look or paintscape's\n"
    "watercolour look.\n";

FlyscapeState state;

// The map grids as the programs read them, turned into free-view maps of 513 x 513 cells.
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

// The classic maps, the free maps and the classic view's textures; the camera at the path's start.
void SetUpScene(const char* mapsFolder)
{
    state.classicMaps = TerrainMaps{};
    state.flight = Flight{};
    LoadTerrainMapsIn(state.classicMaps, mapsFolder);
    TellUnreadableMaps(state.classicMaps, mapsFolder);
    SetUpClassicView(state.classic);
    LoadFreeMaps(state, mapsFolder);
    state.camera = CameraOnPath(state.flight, state.maps, kGroundClearance, state.settings.wrapEdges);
    state.replayNext = 0;
}

// The classic view: the closed path's step and the voxel look's horizon from the mouse row, as
// voxelscape takes it. A replay: the next recorded frame (the last one stays).
void StepFlight(const FrameInput& input)
{
    if (!state.classicView) {
        if (state.replayNext < state.replay.size()) {
            const PathFrame& frame = state.replay[state.replayNext++];
            state.camera = frame.camera;
            state.settings.distance = frame.settings.distance;
            state.settings.levelOfDetail = frame.settings.levelOfDetail;
            state.settings.wrapEdges = frame.settings.wrapEdges;
            state.look = frame.watercolour ? Look::kWatercolour : Look::kVoxel;
            // A path written by hand may put the camera underground; a flight never goes there.
            KeepAboveGround(state.camera, state.maps, state.settings.wrapEdges);
        }
        return;
    }
    state.horizon = state.look == Look::kVoxel ? HorizonFromMouseRow(input.mouseRow) : kPaintHorizon;
    AdvanceFlight(state.flight);
}

// The current view. flyscape draws into its own frame: no sink is used.
void DrawTerrain(const PointSink* /*sink*/)
{
    if (!state.classicView) {
        DrawFreeView(state, state.windowWidth, state.windowHeight);
    } else if (state.look == Look::kVoxel) {
        DrawClassicVoxels(state.classic, state.classicMaps, state.flight, state.horizon);
    } else {
        DrawClassicWatercolour(state.classic, state.classicMaps, state.flight);
    }
}

// --look, --path and --size, each with its value: the look, the replay, the window.
bool Configure(ProgramDescription& program, const std::vector<std::string>& options, std::string* error)
{
    int32_t width = kReplayWidth;
    int32_t height = kReplayHeight;
    bool sizeGiven = false;
    for (std::size_t i = 0; i + 1 < options.size(); i += 2) {
        const std::string& name = options[i];
        const std::string& value = options[i + 1];
        if (name == kLookOption && (value == kVoxelLookName || value == kWatercolourLookName)) {
            state.look = value == kVoxelLookName ? Look::kVoxel : Look::kWatercolour;
        } else if (name == kLookOption) {
            *error = "bad value for --look: " + value + " (voxel or watercolour)";
            return false;
        } else if (name == kPathOption) {
            if (!ReadFlightPath(value, &state.replay, error)) {
                return false;
            }
            state.classicView = false;
        } else if (name == kSizeOption) {
            if (!ParseWindowSize(value, &width, &height)) {
                *error = "bad value for --size: " + value + " (WIDTHxHEIGHT, e.g. 1280x720)";
                return false;
            }
            sizeGiven = true;
        } else {
            *error = "unknown option: " + name;
            return false;
        }
    }
    if (sizeGiven && state.classicView) {
        *error = "--size goes with --path: the classic view has the programs' own window";
        return false;
    }
    const bool voxel = state.look == Look::kVoxel;
    program.width = !state.classicView ? width : voxel ? kVoxelWidth : kPaintWidth;
    program.height = !state.classicView ? height : voxel ? kVoxelHeight : kPaintHeight;
    program.mouseRowSteers = state.classicView && voxel;
    state.windowWidth = program.width;
    state.windowHeight = program.height;
    return true;
}

} // namespace

// "WxH" with both sides 1..kMostWindowSide.
bool ParseWindowSize(const std::string& text, int* width, int* height)
{
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) {
        return false;
    }
    const std::string_view whole = text;
    return ParseWhole(whole.substr(0, cross), width) && ParseWhole(whole.substr(cross + 1), height) && *width >= 1 &&
           *height >= 1 && *width <= kMostWindowSide && *height <= kMostWindowSide;
}

// The program's state.
FlyscapeState& Flyscape()
{
    return state;
}

// The folder's pictures, else its classic grids.
void LoadFreeMaps(FlyscapeState& fly, const char* mapsFolder)
{
    std::string heightPath;
    std::string colorPath;
    std::string error;
    if (FindMapsInFolder(mapsFolder, &heightPath, &colorPath, &error) &&
        LoadFlyMaps(heightPath, colorPath, fly.maps, &error)) {
        return;
    }
    std::fprintf(stderr, "%s: %s; flying the grids the two programs read instead\n", ProgramName(), error.c_str());
    FreeMapsFromGrids(fly.classicMaps, fly.maps);
}

// Fill, then show.
void DrawFreeView(FlyscapeState& fly, int32_t width, int32_t height)
{
    FillFreeView(fly, width, height);
    ShowFreeView(fly);
}

// The frame drawn column by column.
void FillFreeView(FlyscapeState& fly, int32_t width, int32_t height)
{
    ResizeColumnFrame(fly.freePicture.frame, width, height);
    RenderFreeView(fly.maps, fly.camera, fly.settings, fly.freePicture.frame);
}

// Uploaded once, then one quad or six.
void ShowFreeView(FlyscapeState& fly)
{
    FreeViewPicture& picture = fly.freePicture;
    const int32_t width = picture.frame.width;
    const int32_t height = picture.frame.height;
    if (picture.texture == 0 || width > picture.textureColumns || height > picture.textureRows) {
        picture.texture = CreatePictureTexture(height, width);
        picture.textureRows = PictureTextureSide(height);
        picture.textureColumns = PictureTextureSide(width);
    }
    UploadPicture(picture.texture, picture.frame.pixels.data(), height, width, height);
    SetOrtho2D(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    DrawPicture(picture.texture, width, height, true, 0.0f, 0.0f, w, h, kOpaque);
    // The watercolour look: paintscape's faint layers over the frame.
    if (fly.look == Look::kWatercolour) {
        BlendAdditive();
        for (int i = 1; i <= kPaintExtraLayers; ++i) {
            const float shift = static_cast<float>(i);
            DrawPicture(picture.texture, width, height, true, -shift, -shift, w + shift, h + shift, kPaintLayerAlpha);
        }
        BlendOff();
    }
}

// The one description.
const ProgramDescription& FlyscapeProgram()
{
    static const ProgramDescription program = [] {
        ProgramDescription description;
        description.name = "flyscape";
        description.width = kVoxelWidth;
        description.height = kVoxelHeight;
        description.title = kTitle;
        description.description = kHelpDescription;
        description.mouseRowSteers = true;
        description.drawsThroughSink = false;
        description.setUp = SetUpScene;
        description.step = StepFlight;
        description.drawTerrain = DrawTerrain;
        description.configure = Configure;
        return description;
    }();
    return program;
}
