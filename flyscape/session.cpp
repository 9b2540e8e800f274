// The interactive flight: input events and held keys become camera moves and switches, the view
// is drawn in the current look, and the overlay, screenshots, recordings and dropped maps are
// handled between frames.
#include "flyscape/session.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "flyscape/camera.h"
#include "flyscape/flyscape.h"
#include "formats/picture_file.h"
#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "platform/platform.h"
#include "voxelscape/voxelscape.h"

#ifndef GORSK_INSTALLED_MAPS
#define GORSK_INSTALLED_MAPS ""
#endif

namespace {

constexpr const char* kTitle = "flyscape";
// The function keys flyscape uses.
constexpr int32_t kKeyF3 = kKeyF1 + 2;
constexpr int32_t kKeyF5 = kKeyF1 + 4;
constexpr int32_t kKeyF9 = kKeyF1 + 8;
constexpr int32_t kKeyF11 = kKeyF1 + 10;
constexpr int32_t kKeyF12 = kKeyF1 + 11;
// Bits per pixel a full-screen mode would have; the window itself is always made windowed.
constexpr int32_t kDepth = 32;
// The frames --frame takes: the programs' path repeats every 360, so a few laps are plenty.
constexpr int kMostHeldFrame = 100000;
// Speeds in cells per second: the start, the bounds, and the factor of one wheel step.
constexpr float kStartSpeed = 40.0f;
constexpr float kLeastSpeed = 2.0f;
constexpr float kMostSpeed = 2000.0f;
constexpr float kSpeedStep = 1.25f;
// The factor one press of + or - changes the draw distance by.
constexpr float kDistanceStep = 1.25f;
// The draw distance a session starts with.
constexpr float kStartDistance = 1200.0f;
// Radians of heading and share of pitch per pixel the pointer is dragged.
constexpr float kLookPerPixel = 0.004f;
constexpr float kPitchPerPixel = 0.002f;
// A controller's right stick at full tilt turns this many radians and pitches this much per second.
constexpr float kStickLookRate = 1.5f;
constexpr float kStickPitchRate = 0.6f;
// The longest frame the flight takes whole, in seconds: a stall does not throw the camera away.
constexpr double kLongestFrame = 0.1;
// The autopilot flies the programs' path at this many of its frames per second, this high above
// the ground.
constexpr double kPathFramesPerSecond = 30.0;
constexpr float kAutopilotHeight = 60.0f;
// The overlay's text: its scale, margins and backdrop.
constexpr float kTextScale = 1.5f;
constexpr float kMargin = 8.0f;
constexpr float kPadding = 6.0f;
constexpr float kPanelAlpha = 0.6f;
// How quickly the status line's frame time follows each frame (share of the newest frame).
constexpr double kFrameTimeSmoothing = 0.1;
// Pause after each frame, as the two programs make, in milliseconds.
constexpr int kFramePauseMs = 1;
// The milliseconds in a second.
constexpr double kMsPerSecond = 1000.0;
// Bytes per pixel read back for a screenshot, and written.
constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;
// Degrees in a turn, for the status line.
constexpr double kRadiansToDegrees = 57.29577951308232;

constexpr const char* kUsage =
    "Usage: flyscape [FOLDER | HEIGHT COLOR] [--size WxH] [--fullscreen] [--classic]\n"
    "                [--frame N] [--horizon ROW] [--shots DIR] [--replay FILE]\n"
    "                [-h | --help] [-v | --version]\n"
    "\n"
    "Flies over a height map (red channel = height) and a colour map by hand, in\n"
    "voxelscape's look or paintscape's watercolour look. Maps are Windows bitmaps or PNG\n"
    "pictures from 64 x 64 to 8192 x 8192 pixels: FOLDER holds height.bmp (or .png) and\n"
    "color.bmp (or .png); without either, the current folder's maps are flown, else the\n"
    "installed sample maps. Drop a folder or a pair of files on the window to fly them.\n"
    "\n"
    "  --size WxH     the window's size (default 1024x640)\n"
    "  --fullscreen   full screen on the desktop's own mode (F11 switches)\n"
    "  --classic      start in the two programs' own view, in a window of their size\n"
    "  --frame N      with --classic: stop at frame N of the programs' path and hold it\n"
    "                 (the still gorsk-capture makes of frame N)\n"
    "  --horizon ROW  the voxel look's horizon from mouse row ROW (-1 or 0..86) instead of\n"
    "                 the mouse\n"
    "  --shots DIR    where screenshots (F12) and recorded flights (F9) go (default: here)\n"
    "  --replay FILE  fly a recorded flight, then hand the controls back\n"
    "\n"
    "Keys (H or F1 shows them over the picture):\n"
    "  W/S, Up/Down forward and back     A/D, Left/Right turn     Q/E sideways\n"
    "  R/F, PageUp/PageDown climb and sink   drag the mouse: look   wheel: speed\n"
    "  +/- draw distance   Tab look   L level of detail   C clamped or wrapped edge\n"
    "  P the programs' own view   Space autopilot   F3 status   F5 read the maps again\n"
    "  F9 record   F11 full screen   F12 screenshot   Escape quit\n";

// The overlay's help: what each key does, one line each.
constexpr const char* kHelpText =
    "W/S  Up/Down       forward and back\n"
    "A/D  Left/Right    turn\n"
    "Q/E                sideways\n"
    "R/F  PgUp/PgDn     climb and sink\n"
    "mouse drag         look\n"
    "wheel              speed\n"
    "+ / -              draw distance\n"
    "Tab                voxel or watercolour look\n"
    "L                  level of detail\n"
    "C                  clamped or wrapped edge\n"
    "P                  the programs' own view\n"
    "Space              autopilot\n"
    "F3                 status line\n"
    "F5                 read the maps again\n"
    "F9                 record the flight\n"
    "F11                full screen\n"
    "F12                screenshot\n"
    "H or F1            this help\n"
    "Escape             quit";

// Everything the session changes from frame to frame.
struct Session {
    SessionOptions options;
    int width = 0;             // the client area now
    int height = 0;
    float speed = kStartSpeed; // cells per second
    bool helpShown = true;
    bool statusShown = false;
    bool autopilot = false;
    double pathClock = 0.0;    // the autopilot's unspent share of a path frame
    bool dragging = false;     // the left button is held in the window
    int pointerX = 0;
    int pointerY = 0;
    float lookAcross = 0.0f;   // what the drag asked of this frame
    float lookUp = 0.0f;
    bool fullScreen = false;
    bool quit = false;
    bool screenshotAsked = false;
    std::ofstream recording;   // open while recording
    std::string recordingPath;
    std::vector<PathFrame> replay;
    std::size_t replayNext = 0;
    std::vector<std::string> dropped; // paths of the drop under way
    std::string heightPath;    // the maps flown, for F5
    std::string colorPath;
    int classicFrames = 0;     // steps of the programs' path flown so far
    double frameTime = 0.0;    // smoothed seconds per frame
};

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

// The window's picture as it will be shown, written as a PNG into the shots folder; one line on
// stderr either way.
void WriteScreenshot(const Session& session)
{
    std::vector<uint8_t> bottomUp(static_cast<std::size_t>(session.width) * static_cast<std::size_t>(session.height) *
                                  kRgbaBytes);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, session.width, session.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // Rows from the top, red, green and blue only.
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(session.width) * static_cast<std::size_t>(session.height) * kRgbBytes);
    for (int row = session.height - 1; row >= 0; --row) {
        const uint8_t* pixel = bottomUp.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(session.width) * kRgbaBytes;
        for (int column = 0; column < session.width; ++column, pixel += kRgbaBytes) {
            rgb.insert(rgb.end(), pixel, pixel + kRgbBytes);
        }
    }
    const std::string path = FreshPath(session.options.shotsFolder, ".png");
    if (WritePngFile(path, rgb.data(), session.width, session.height, kRgbBytes)) {
        std::fprintf(stderr, "%s: screenshot written to %s\n", ProgramName(), path.c_str());
        OfferWrittenFile(path.c_str());
    } else {
        std::fprintf(stderr, "%s: cannot write a screenshot into %s (is it a folder you may write to?)\n",
                     ProgramName(), session.options.shotsFolder.c_str());
    }
}

// Starts or stops recording; one line on stderr either way.
void SwitchRecording(Session& session)
{
    if (session.recording.is_open()) {
        session.recording.close();
        std::fprintf(stderr, "%s: flight recorded in %s\n", ProgramName(), session.recordingPath.c_str());
        OfferWrittenFile(session.recordingPath.c_str());
        return;
    }
    session.recordingPath = FreshPath(session.options.shotsFolder, ".path");
    session.recording.open(session.recordingPath, std::ios::binary);
    if (!session.recording) {
        std::fprintf(stderr, "%s: cannot record into %s (is it a folder you may write to?)\n", ProgramName(),
                     session.options.shotsFolder.c_str());
        return;
    }
    session.recording << PathHeader();
    std::fprintf(stderr, "%s: recording the flight into %s (F9 stops)\n", ProgramName(), session.recordingPath.c_str());
}

// Loads dropped maps: one folder (or one file, whose folder is taken), or two files (the one whose
// name holds "height" is the height map, else the first dropped). A refusal says why and keeps the
// maps flown so far.
void LoadDroppedMaps(Session& session)
{
    std::vector<std::string> paths = std::move(session.dropped);
    session.dropped.clear();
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
    FlyscapeState& fly = Flyscape();
    if (found && LoadFlyMaps(heightPath, colorPath, fly.maps, &error)) {
        KeepAboveGround(fly.camera, fly.maps, fly.settings.wrapEdges);
        session.heightPath = heightPath;
        session.colorPath = colorPath;
        std::fprintf(stderr, "%s: flying %s and %s\n", ProgramName(), heightPath.c_str(), colorPath.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s; still flying %s\n", ProgramName(), error.c_str(), fly.maps.name.c_str());
}

// The maps flown read again from their files (after editing them, say), with a line on stderr;
// a refusal says why and keeps the maps flown so far.
void ReloadMaps(Session& session)
{
    FlyscapeState& fly = Flyscape();
    std::string error;
    if (LoadFlyMaps(session.heightPath, session.colorPath, fly.maps, &error)) {
        KeepAboveGround(fly.camera, fly.maps, fly.settings.wrapEdges);
        std::fprintf(stderr, "%s: read the maps again: %s and %s\n", ProgramName(), session.heightPath.c_str(),
                     session.colorPath.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s; still flying the maps read before\n", ProgramName(), error.c_str());
}

// A key going down: the switches.
void PressKey(Session& session, int32_t key)
{
    FlyscapeState& fly = Flyscape();
    switch (key) {
    case kKeyEscape:
        session.quit = true;
        break;
    case kKeyF1:
    case kKeyA + ('H' - 'A'):
        session.helpShown = !session.helpShown;
        break;
    case kKeyF3:
        session.statusShown = !session.statusShown;
        break;
    case kKeyTab:
        fly.look = fly.look == Look::kVoxel ? Look::kWatercolour : Look::kVoxel;
        break;
    case kKeyA + ('L' - 'A'):
        fly.settings.levelOfDetail = !fly.settings.levelOfDetail;
        break;
    case kKeyA + ('C' - 'A'):
        fly.settings.wrapEdges = !fly.settings.wrapEdges;
        break;
    case kKeyA + ('P' - 'A'):
        fly.classicView = !fly.classicView;
        break;
    case kKeySpace:
        session.autopilot = !session.autopilot;
        break;
    case kKeyPlus:
        fly.settings.distance = std::min(fly.settings.distance * kDistanceStep, kMostDrawDistance);
        break;
    case kKeyMinus:
        fly.settings.distance = std::max(fly.settings.distance / kDistanceStep, kLeastDrawDistance);
        break;
    case kKeyF5:
        ReloadMaps(session);
        break;
    case kKeyF9:
        SwitchRecording(session);
        break;
    case kKeyF11:
        session.fullScreen = !session.fullScreen;
        SetDesktopFullScreen(session.fullScreen);
        break;
    case kKeyF12:
        session.screenshotAsked = true;
        break;
    default:
        break;
    }
}

// Every pending input event and recorded window event.
void TakeEvents(Session& session)
{
    InputEvent event;
    while (TakeInputEvent(&event)) {
        switch (event.kind) {
        case kInputKeyDown:
            if (!event.repeat) {
                PressKey(session, event.key);
            }
            break;
        case kInputButtonDown:
            session.dragging = session.dragging || event.button == kButtonLeft;
            session.pointerX = event.x;
            session.pointerY = event.y;
            break;
        case kInputButtonUp:
            session.dragging = session.dragging && event.button != kButtonLeft;
            break;
        case kInputPointerMove:
            if (session.dragging) {
                session.lookAcross += static_cast<float>(event.x - session.pointerX) * kLookPerPixel;
                session.lookUp += static_cast<float>(event.y - session.pointerY) * kPitchPerPixel;
            }
            session.pointerX = event.x;
            session.pointerY = event.y;
            break;
        case kInputWheel:
            session.speed = std::clamp(session.speed * std::pow(kSpeedStep, event.wheel), kLeastSpeed, kMostSpeed);
            break;
        case kInputResize: {
            // The size the window really has: a full-screen request no window manager carries out
            // may be reported as a resize that never happened.
            int width = event.x;
            int height = event.y;
            WindowClientSize(Screen().window, &width, &height);
            if (width > 0 && height > 0) {
                session.width = width;
                session.height = height;
                SetScreenSize(session.width, session.height);
            }
            break;
        }
        case kInputDrop:
            session.dropped.emplace_back(event.path);
            break;
        case kInputDropEnd:
            LoadDroppedMaps(session);
            break;
        default:
            break;
        }
    }
    int32_t code = kWindowEventNone;
    while (TakeRecordedEvent(&code)) {
        session.quit = session.quit || code == kWindowEventClose;
    }
}

// -1, 0 or 1 from two opposite keys (or key pairs).
float Axis(bool positive, bool negative)
{
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

// The held keys, the controller and the drag as this frame's controls.
FlightControls ControlsNow(Session& session, float seconds)
{
    const auto held = [](char letter) { return KeyHeld(kKeyA + (letter - 'A')); };
    FlightControls controls;
    controls.forward = Axis(held('W') || KeyHeld(kKeyUp), held('S') || KeyHeld(kKeyDown));
    controls.turn = Axis(held('D') || KeyHeld(kKeyRight), held('A') || KeyHeld(kKeyLeft));
    controls.sideways = Axis(held('E'), held('Q'));
    controls.climb = Axis(held('R') || KeyHeld(kKeyPageUp), held('F') || KeyHeld(kKeyPageDown));
    const ControllerState pad = ReadController();
    if (pad.connected) {
        controls.forward = std::clamp(controls.forward - pad.leftY, -1.0f, 1.0f);
        controls.sideways = std::clamp(controls.sideways + pad.leftX, -1.0f, 1.0f);
        controls.climb = std::clamp(controls.climb + pad.rightTrigger - pad.leftTrigger, -1.0f, 1.0f);
        session.lookAcross += pad.rightX * kStickLookRate * seconds;
        session.lookUp += pad.rightY * kStickPitchRate * seconds;
    }
    controls.lookAcross = session.lookAcross;
    controls.lookUp = session.lookUp;
    session.lookAcross = 0.0f;
    session.lookUp = 0.0f;
    return controls;
}

// The camera for this frame: the replay's next frame, the autopilot on the programs' path, or the
// controls.
void Fly(Session& session, float seconds)
{
    FlyscapeState& fly = Flyscape();
    FlightControls controls = ControlsNow(session, seconds);
    if (session.replayNext < session.replay.size()) {
        const PathFrame& frame = session.replay[session.replayNext++];
        fly.camera = frame.camera;
        fly.settings.distance = frame.settings.distance;
        fly.settings.levelOfDetail = frame.settings.levelOfDetail;
        fly.settings.wrapEdges = frame.settings.wrapEdges;
        fly.look = frame.watercolour ? Look::kWatercolour : Look::kVoxel;
        KeepAboveGround(fly.camera, fly.maps, fly.settings.wrapEdges);
        if (session.replayNext == session.replay.size()) {
            std::fprintf(stderr, "%s: the replay has ended; the controls are yours\n", ProgramName());
        }
        return;
    }
    if (fly.classicView) {
        // The programs' own flight: one step of their path per frame, up to a held frame.
        const int32_t mouseRow = session.options.horizonGiven ? session.options.horizonRow : ReadMouseY();
        fly.horizon = fly.look == Look::kVoxel ? HorizonFromMouseRow(mouseRow) : kPaintHorizon;
        if (session.options.holdFrame == 0 || session.classicFrames < session.options.holdFrame) {
            AdvanceFlight(fly.flight);
            ++session.classicFrames;
        }
        return;
    }
    if (session.autopilot) {
        session.pathClock += seconds * kPathFramesPerSecond;
        for (; session.pathClock >= 1.0; session.pathClock -= 1.0) {
            AdvanceFlight(fly.flight);
        }
        const float pitch = fly.camera.pitch + controls.lookUp;
        fly.camera = CameraOnPath(fly.flight, fly.maps, kAutopilotHeight, fly.settings.wrapEdges);
        fly.camera.pitch = std::clamp(pitch, -kMostPitch, kMostPitch);
        return;
    }
    MoveCamera(fly.camera, controls, session.speed, seconds, fly.maps, fly.settings.wrapEdges);
}

// The status line's text.
std::string StatusText(const Session& session)
{
    const FlyscapeState& fly = Flyscape();
    const double milliseconds = session.frameTime * kMsPerSecond;
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%.1f fps  %.1f ms  x %.1f  y %.1f  altitude %.0f  heading %.0f\n"
                  "distance %.0f  speed %.0f  %s%s%s%s  %s",
                  milliseconds > 0.0 ? kMsPerSecond / milliseconds : 0.0, milliseconds, fly.camera.x, fly.camera.y,
                  static_cast<double>(fly.camera.altitude),
                  std::fmod(std::fmod(-static_cast<double>(fly.camera.heading) * kRadiansToDegrees, 360.0) + 360.0, 360.0),
                  static_cast<double>(fly.settings.distance), static_cast<double>(session.speed),
                  fly.look == Look::kVoxel ? "voxel" : "watercolour", fly.settings.levelOfDetail ? ", detail" : "",
                  fly.settings.wrapEdges ? ", wrapped" : ", clamped",
                  fly.classicView ? ", the programs' view" : session.autopilot ? ", autopilot" : "", fly.maps.name.c_str());
    return text;
}

// Text over a dark panel at (x, y) of the window.
void DrawPanelText(const std::string& text, float x, float y)
{
    float width = 0.0f;
    float height = 0.0f;
    MeasureText(text.c_str(), &width, &height);
    DrawPanel(x, y, width * kTextScale + 2.0f * kPadding, height * kTextScale + 2.0f * kPadding, 0.0f, 0.0f, 0.0f,
              kPanelAlpha);
    DrawText(text.c_str(), x + kPadding, y + kPadding, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
}

// The view, then the overlay over it.
void DrawFrame(Session& session)
{
    FlyscapeState& fly = Flyscape();
    ClearScreen();
    if (fly.classicView && fly.look == Look::kVoxel) {
        DrawClassicVoxels(fly.classic, fly.classicMaps, fly.flight, fly.horizon);
    } else if (fly.classicView) {
        DrawClassicWatercolour(fly.classic, fly.classicMaps, fly.flight);
    } else {
        DrawFreeView(fly, session.width, session.height);
    }
    SetOrtho2D(session.width, session.height);
    if (session.helpShown) {
        DrawPanelText(kHelpText, kMargin, kMargin);
    }
    if (session.statusShown) {
        const std::string status = StatusText(session);
        float width = 0.0f;
        float height = 0.0f;
        MeasureText(status.c_str(), &width, &height);
        DrawPanelText(status, kMargin, static_cast<float>(session.height) - height * kTextScale - 2.0f * kPadding - kMargin);
    }
}

// One recorded line of this frame.
void RecordFrame(Session& session)
{
    if (!session.recording.is_open()) {
        return;
    }
    const FlyscapeState& fly = Flyscape();
    PathFrame frame;
    frame.camera = fly.camera;
    frame.settings = fly.settings;
    frame.watercolour = fly.look == Look::kWatercolour;
    session.recording << PathLine(frame) << '\n';
}

} // namespace

// The usage text.
const char* SessionUsage()
{
    return kUsage;
}

// Options anywhere; at most two other parameters (a folder, or two map files).
bool ReadSessionOptions(const std::vector<std::string>& parameters, SessionOptions* options, std::string* error)
{
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& parameter = parameters[i];
        const bool hasValue = i + 1 < parameters.size();
        if (parameter == "--fullscreen") {
            options->fullScreen = true;
        } else if (parameter == "--classic") {
            options->classic = true;
        } else if (parameter == "--frame" || parameter == "--horizon") {
            int value = 0;
            const std::string text = hasValue ? parameters[++i] : "";
            const bool frame = parameter == "--frame";
            const bool parsed = ParseWhole(text, &value);
            const bool inRange = frame ? value >= 1 && value <= kMostHeldFrame
                                       : value >= kNoMouseRow && value <= kLowestSteeringRow;
            if (!parsed || !inRange) {
                *error = "bad value for " + parameter + ": " + text +
                         (frame ? " (a frame from 1 to " + std::to_string(kMostHeldFrame) + ")"
                                : " (a mouse row, -1 or 0 to " + std::to_string(kLowestSteeringRow) + ")");
                return false;
            }
            (frame ? options->holdFrame : options->horizonRow) = value;
            options->horizonGiven = options->horizonGiven || !frame;
        } else if (parameter == "--size" || parameter == "--shots" || parameter == "--replay") {
            if (!hasValue) {
                *error = parameter + " needs a value";
                return false;
            }
            const std::string& value = parameters[++i];
            if (parameter == "--size" && !ParseWindowSize(value, &options->width, &options->height)) {
                *error = "bad value for --size: " + value + " (WIDTHxHEIGHT, e.g. 1280x720)";
                return false;
            }
            options->sizeGiven = options->sizeGiven || parameter == "--size";
            if (parameter == "--shots") {
                options->shotsFolder = value;
            } else if (parameter == "--replay") {
                options->replayPath = value;
            }
        } else if (parameter.size() > 1 && parameter[0] == '-') {
            *error = "unknown option: " + parameter;
            return false;
        } else {
            positional.push_back(parameter);
        }
    }
    if (options->holdFrame != 0 && !options->classic) {
        *error = "--frame goes with --classic: it holds a frame of the programs' own path";
        return false;
    }
    if (positional.size() > 2) {
        *error = "give a folder of maps or a height and a colour picture, not " + std::to_string(positional.size()) +
                 " names";
        return false;
    }
    if (positional.size() == 1) {
        options->folder = positional[0];
    } else if (positional.size() == 2) {
        options->heightPath = positional[0];
        options->colorPath = positional[1];
    }
    return true;
}

// Named maps first, then the current folder, then the sample maps' places in order.
bool FindStartingMaps(const SessionOptions& options, std::string* heightPath, std::string* colorPath,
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

// Start-up, the frame loop, the end.
int RunSession(const SessionOptions& options)
{
    Session session;
    session.options = options;
    FlyscapeState& fly = Flyscape();
    std::string heightPath;
    std::string colorPath;
    std::string error;
    if (!FindStartingMaps(options, &heightPath, &colorPath, &error) || !LoadFlyMaps(heightPath, colorPath, fly.maps, &error)) {
        std::fprintf(stderr, "%s: %s\n", ProgramName(), error.c_str());
        return 1;
    }
    if (!options.replayPath.empty() && !ReadFlightPath(options.replayPath, &session.replay, &error)) {
        std::fprintf(stderr, "%s: %s\n", ProgramName(), error.c_str());
        return 1;
    }
    session.heightPath = heightPath;
    session.colorPath = colorPath;
    const std::filesystem::path mapsFolder = std::filesystem::path(heightPath).parent_path();
    fly.classicView = options.classic;
    session.width = options.classic && !options.sizeGiven ? kVoxelWidth : options.width;
    session.height = options.classic && !options.sizeGiven ? kVoxelHeight : options.height;
    OpenScreenAs(session.width, session.height, kDepth, kTitle, false);
    StartInteractiveInput();
    // The classic view reads the same folder's maps as the programs read them.
    LoadTerrainMapsIn(fly.classicMaps, mapsFolder.string().c_str());
    SetUpClassicView(fly.classic);
    fly.settings.distance = kStartDistance;
    fly.settings.threads = std::max(1, ProcessorCount());
    fly.camera = CameraOnPath(fly.flight, fly.maps, kAutopilotHeight, fly.settings.wrapEdges);
    if (options.fullScreen) {
        session.fullScreen = true;
        SetDesktopFullScreen(true);
    }
    double last = SecondsNow();
    while (!session.quit) {
        TakeEvents(session);
        if (session.quit) {
            break;
        }
        const double now = SecondsNow();
        const double seconds = std::min(now - last, kLongestFrame);
        last = now;
        session.frameTime += (seconds - session.frameTime) * kFrameTimeSmoothing;
        Fly(session, static_cast<float>(seconds));
        DrawFrame(session);
        if (session.screenshotAsked) {
            session.screenshotAsked = false;
            WriteScreenshot(session);
        }
        RecordFrame(session);
        FlipScreen();
        SleepMilliseconds(kFramePauseMs);
    }
    if (session.recording.is_open()) {
        SwitchRecording(session);
    }
    return 0;
}
