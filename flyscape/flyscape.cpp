// flyscape's description, one for the program and the tools: its options, the scene, what an
// event does, the step that turns controls, the autopilot or a replayed line into the frame's
// recorded frame and applies it, the picture, the overlay and the end.
#include "flyscape/flyscape.h"

#include <algorithm>
#include <cstdio>

#include "flyscape/camera.h"
#include "flyscape/overlay.h"
#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "voxelscape/voxelscape.h"

namespace {

constexpr const char* kTitle = "flyscape";
// The window of a replay under a tool when no size is given.
constexpr int32_t kToolReplayWidth = 640;
constexpr int32_t kToolReplayHeight = 480;
// The longest frame the flight takes whole, in seconds: a stall does not throw the camera away.
constexpr double kLongestFrame = 0.1;
// How quickly the status line's frame time follows each frame (share of the newest frame).
constexpr double kFrameTimeSmoothing = 0.1;
constexpr float kOpaque = 1.0f;

FlyscapeState state;

// The options into the state and the description: the view, the window, the look the flight
// starts in and the replay (read from its file); the program's own also its maps, read here. 0, or
// the exit code with the reason in error.
int TakeOptions(ProgramDescription& program, const FlyscapeOptions& options, bool byHand, std::string* error)
{
    state.options = options;
    state.byHand = byHand;
    state.helpShown = byHand;
    // A tool draws the programs' own view unless it replays a flight.
    state.classicView = byHand ? options.classic : options.replayPath.empty();
    if (!byHand && options.sizeGiven && state.classicView) {
        *error = "--size goes with --replay: the classic view has the programs' own window";
        return kUsageExitCode;
    }
    const bool voxel = options.look == Look::kVoxel;
    if (state.classicView && !(byHand && options.sizeGiven)) {
        program.width = voxel ? kVoxelWidth : kPaintWidth;
        program.height = voxel ? kVoxelHeight : kPaintHeight;
    } else {
        program.width = byHand || options.sizeGiven ? options.width : kToolReplayWidth;
        program.height = byHand || options.sizeGiven ? options.height : kToolReplayHeight;
    }
    program.mouseRowSteers = state.classicView && voxel;
    if (byHand) {
        // What can be refused before the window opens is: the maps are read once it is open (the
        // classic grids of a flight that starts in the programs' own view, now).
        int width = 0;
        int height = 0;
        state.classicRead = false;
        if (!FindStartingMaps(options, &state.heightPath, &state.colorPath, error) ||
            !CheckMapFiles(state.heightPath, state.colorPath, &width, &height, error) ||
            !CheckShotsFolder(options.shotsFolder, error)) {
            return kCannotReadExitCode;
        }
        // A flight that starts in the classic view needs its grids of the same maps now.
        if (state.classicView && !ReadClassicGrids(state)) {
            *error = state.classicRefusal;
            return kCannotReadExitCode;
        }
    }
    if (!options.replayPath.empty() && !ReadFlightPath(options.replayPath, &state.replay, error)) {
        return byHand ? kCannotReadExitCode : kUsageExitCode;
    }
    return 0;
}

// The program's whole command line.
int ReadCommandLine(ProgramDescription& program, const std::vector<std::string>& parameters, std::string* error)
{
    FlyscapeOptions options;
    if (!ReadFlyscapeOptions(parameters, &options, error)) {
        return kUsageExitCode;
    }
    return TakeOptions(program, options, true, error);
}

// A tool's --look, --replay (--path) and --size, each with its value.
bool Configure(ProgramDescription& program, const std::vector<std::string>& options, std::string* error)
{
    for (std::size_t i = 0; i < options.size(); i += 2) {
        if (!IsToolOption(options[i])) {
            *error = "unknown option: " + options[i];
            return false;
        }
    }
    FlyscapeOptions chosen;
    return ReadFlyscapeOptions(options, &chosen, error) && TakeOptions(program, chosen, false, error) == 0;
}

// The scene, written once for the program and the tools: under a tool the maps of the folder named
// (the free view's, and the classic grids of the same files when the classic view is drawn; what
// cannot be read is the tool's refusal), the classic view's textures, the view settings and the
// camera as a flight starts, full screen when asked for. Flown by hand, the maps were found with
// the command line and the free maps start being read off the frame loop.
void SetUpScene(const char* mapsFolder)
{
    state.flight = Flight{};
    state.classicFrames = 0;
    if (!state.byHand) {
        LoadFreeMaps(state, mapsFolder);
        if (state.mapsRefusal.empty() && state.classicView && !ReadClassicGrids(state)) {
            state.mapsRefusal = state.classicRefusal;
        }
    }
    SetUpClassicView(state.classic);
    state.settings = FreeViewSettings{};
    state.settings.threads = std::max(1, ProcessorCount());
    if (state.byHand) {
        state.settings.visibility = state.options.visibility;
        StartFirstMaps(state);
    }
    ApplyFrame(state, StartingFrame(state));
    state.replayNext = 0;
    if (state.options.fullScreen) {
        state.fullScreen = true;
        SetDesktopFullScreen(true);
    }
}

// Why the maps could not be flown or shown: the tools end with it, as flyscape does.
std::string SetUpRefusal()
{
    return state.mapsRefusal;
}

// Each input event of the program flown by hand.
bool TakeEvent(const InputEvent& event)
{
    return TakeFlyscapeEvent(state, event);
}

// The programs' own flight: the horizon from the mouse row over the picture as it is shown (or the
// row given), one step of their path per frame up to a held frame.
void StepClassicFlight(int32_t mouseRow)
{
    const ViewArea shown = ClassicViewArea(kVoxelWidth, kVoxelHeight);
    const int32_t row = state.options.horizonGiven ? state.options.horizonRow
                                                   : PictureRowOf(mouseRow, shown, kVoxelHeight);
    state.horizon = state.look == Look::kVoxel ? HorizonFromMouseRow(row) : kPaintHorizon;
    if (state.options.holdFrame == 0 || state.classicFrames < state.options.holdFrame) {
        AdvanceFlight(state.flight);
        ++state.classicFrames;
    }
}

// The frame's recorded frame, from the replay's next line, or the controls in the classic view,
// on autopilot or by hand; applied, then recorded. The classic view also flies the programs' path.
void StepFlight(const FrameInput& input)
{
    const double seconds = std::min(static_cast<double>(input.seconds), kLongestFrame);
    state.frameTime += (seconds - state.frameTime) * kFrameTimeSmoothing;
    const Controls controls = TakeControls(state.hand, static_cast<float>(seconds));
    if (state.byHand) {
        TakeLoadedMaps(state);
    }
    // Nothing flies over the free maps before they are read (what the controls asked meanwhile is
    // let go); the programs' own view flies on over its grids.
    if (state.maps.levels.empty() && (!state.classicView || state.replayNext < state.replay.size())) {
        return;
    }
    if (state.replayNext < state.replay.size()) {
        ApplyFrame(state, state.replay[state.replayNext++]);
        if (state.byHand && state.replayNext == state.replay.size()) {
            std::fprintf(stderr, "%s: the replay has ended; the controls are yours\n", ProgramName());
        }
    } else if (state.classicView) {
        ApplyFrame(state, SwitchedFrame(FrameOf(state), controls.switches));
        StepClassicFlight(input.mouseRow);
    } else if (state.hand.autopilot) {
        ApplyFrame(state, AutopilotFrame(state, controls, static_cast<float>(seconds)));
    } else {
        ApplyFrame(state, ControlsToFrame(state, controls, static_cast<float>(seconds)));
    }
    RecordFrame(state, FrameOf(state));
}

// The current view, over the whole window (black while the free view awaits its maps). flyscape
// draws into its own frame: no sink is used.
void DrawTerrain(const PointSink* /*sink*/)
{
    if (AwaitingFirstMaps(state)) {
        SetOrtho2D(Screen().width, Screen().height);
        DrawPanel(0.0f, 0.0f, static_cast<float>(Screen().width), static_cast<float>(Screen().height), 0.0f, 0.0f, 0.0f,
                  kOpaque);
    } else if (!state.classicView) {
        DrawFreeView(state, Screen().width, Screen().height);
    } else if (state.look == Look::kVoxel) {
        DrawClassicVoxels(state.classic, state.classicMaps, state.flight, state.horizon);
    } else {
        DrawClassicWatercolour(state.classic, state.classicMaps, state.flight);
    }
}

// Flown by hand: the screenshot asked for, of the picture alone, then the overlay over it.
void FinishPicture()
{
    if (!state.byHand) {
        return;
    }
    if (state.screenshotAsked) {
        state.screenshotAsked = false;
        WriteScreenshot(state);
    }
    DrawOverlay(state);
}

// A recording still open is closed and offered.
void EndFlight()
{
    if (state.recording.file.is_open()) {
        SwitchRecording(state);
    }
}

} // namespace

// The program's state.
FlyscapeState& Flyscape()
{
    return state;
}

// Camera, settings, look.
PathFrame FrameOf(const FlyscapeState& fly)
{
    PathFrame frame;
    frame.camera = fly.camera;
    frame.settings = fly.settings;
    frame.watercolour = fly.look == Look::kWatercolour;
    return frame;
}

// No maps, and the free view asked for.
bool AwaitingFirstMaps(const FlyscapeState& fly)
{
    return fly.maps.levels.empty() && !fly.classicView;
}

// The path's start over the maps, at the start's distance, in the look of the options.
PathFrame StartingFrame(const FlyscapeState& fly)
{
    PathFrame start;
    start.settings.distance = kStartDistance;
    start.settings.exaggeration = fly.options.exaggeration;
    start.camera = CameraOnPath(fly.flight, fly.maps, kAutopilotHeight, start.settings);
    start.watercolour = fly.options.look == Look::kWatercolour;
    return start;
}

// The frame's camera, distance, detail, edges, exaggeration and look; the camera above the ground.
void ApplyFrame(FlyscapeState& fly, const PathFrame& frame)
{
    fly.camera = frame.camera;
    fly.settings.distance = frame.settings.distance;
    fly.settings.levelOfDetail = frame.settings.levelOfDetail;
    fly.settings.wrapEdges = frame.settings.wrapEdges;
    fly.settings.exaggeration = frame.settings.exaggeration;
    fly.look = frame.watercolour ? Look::kWatercolour : Look::kVoxel;
    KeepAboveGround(fly.camera, fly.maps, fly.settings);
}

// Out of the classic view at once; into it once its grids are read.
void SwitchClassicView(FlyscapeState& fly)
{
    if (fly.classicView) {
        fly.classicView = false;
    } else if (ReadClassicGrids(fly)) {
        fly.classicView = true;
    } else {
        Tell(fly, fly.classicRefusal);
    }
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

// The voxel look through the toolkit's fastest way to the window; the watercolour look uploaded
// once, then six quads.
void ShowFreeView(FlyscapeState& fly)
{
    FreeViewPicture& picture = fly.freePicture;
    const int32_t width = picture.frame.width;
    const int32_t height = picture.frame.height;
    if (fly.look == Look::kVoxel) {
        ShowPicture(picture.frame.pixels.data(), width, height, kPictureColumns);
        return;
    }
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
    // paintscape's faint layers over the frame.
    BlendAdditive();
    for (int i = 1; i <= kPaintExtraLayers; ++i) {
        const float shift = static_cast<float>(i);
        DrawPicture(picture.texture, width, height, true, -shift, -shift, w + shift, h + shift, kPaintLayerAlpha);
    }
    BlendOff();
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
        description.description = FlyscapeUsage();
        description.mouseRowSteers = true;
        description.drawsThroughSink = false;
        description.readCommandLine = ReadCommandLine;
        description.configure = Configure;
        description.setUp = SetUpScene;
        description.setUpRefusal = SetUpRefusal;
        description.event = TakeEvent;
        description.step = StepFlight;
        description.drawTerrain = DrawTerrain;
        description.finishPicture = FinishPicture;
        description.end = EndFlight;
        return description;
    }();
    return program;
}
