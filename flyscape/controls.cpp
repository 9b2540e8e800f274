// Input to controls: events become switches and controls, the held keys and the controller are
// read once a step, and the controls or the autopilot become the step's recorded frame.
#include "flyscape/controls.h"

#include <algorithm>
#include <cmath>

#include "flyscape/files.h"
#include "flyscape/flyscape.h"
#include "gorsk/gorsk.h"

namespace {

// The function keys flyscape uses.
constexpr int32_t kKeyF3 = kKeyF1 + 2;
constexpr int32_t kKeyF5 = kKeyF1 + 4;
constexpr int32_t kKeyF9 = kKeyF1 + 8;
constexpr int32_t kKeyF11 = kKeyF1 + 10;
constexpr int32_t kKeyF12 = kKeyF1 + 11;
// Speeds in cells per second: the bounds, and the factor of one wheel step.
constexpr float kLeastSpeed = 2.0f;
constexpr float kMostSpeed = 2000.0f;
constexpr float kSpeedStep = 1.25f;
// The factor one press of + or - changes the draw distance by, one of V or B the visibility, and
// one of X or Z the exaggeration.
constexpr float kDistanceStep = 1.25f;
constexpr float kVisibilityStep = 1.5f;
constexpr float kExaggerationStep = 1.25f;
// Radians of heading and share of pitch per pixel the pointer is dragged.
constexpr float kLookPerPixel = 0.004f;
constexpr float kPitchPerPixel = 0.002f;
// A controller's right stick at full tilt turns this many radians and pitches this much per second.
constexpr float kStickLookRate = 1.5f;
constexpr float kStickPitchRate = 0.6f;
// The autopilot flies the programs' path at this many of its frames per second.
constexpr double kPathFramesPerSecond = 30.0;

// The key of a letter, by where it is on a US keyboard.
constexpr int32_t LetterKey(char letter)
{
    return kKeyA + (letter - 'A');
}

// A key going down: the overlay, the view, the files and the window switch at once; the view's
// switch keys wait for the next step. False for Escape.
bool PressKey(FlyscapeState& fly, int32_t key)
{
    switch (key) {
    case kKeyEscape:
        return false;
    case kKeyF1:
    case LetterKey('H'):
        fly.helpShown = !fly.helpShown;
        break;
    case kKeyF3:
        fly.statusShown = !fly.statusShown;
        break;
    case LetterKey('P'):
        SwitchClassicView(fly);
        break;
    case kKeySpace:
        fly.hand.autopilot = !fly.hand.autopilot;
        break;
    case LetterKey('T'):
        // T switches the look as Tab does (in a browser, Tab moves the focus between the page's controls).
        fly.hand.switches.push_back(kKeyTab);
        break;
    case LetterKey('G'):
        fly.settings.smoothGround = !fly.settings.smoothGround;
        break;
    case kKeyTab:
    case LetterKey('L'):
    case LetterKey('C'):
    case LetterKey('X'):
    case LetterKey('Z'):
    case kKeyPlus:
    case kKeyMinus:
        fly.hand.switches.push_back(key);
        break;
    case LetterKey('V'):
        fly.settings.visibility = std::min(fly.settings.visibility * kVisibilityStep, kMostVisibility);
        break;
    case LetterKey('B'):
        fly.settings.visibility = std::max(fly.settings.visibility / kVisibilityStep, kLeastVisibility);
        break;
    case kKeyF5:
        ReloadMaps(fly);
        break;
    case kKeyF9:
        SwitchRecording(fly);
        break;
    case kKeyF11:
        fly.fullScreen = !fly.fullScreen;
        SetDesktopFullScreen(fly.fullScreen);
        break;
    case kKeyF12:
        fly.screenshotAsked = true;
        break;
    default:
        break;
    }
    return true;
}

// -1, 0 or 1 from two opposite keys (or key pairs).
float Axis(bool positive, bool negative)
{
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

} // namespace

// Keys, pointer, wheel, the window's new size and drops.
bool TakeFlyscapeEvent(FlyscapeState& fly, const InputEvent& event)
{
    HandState& hand = fly.hand;
    switch (event.kind) {
    case kInputKeyDown:
        return event.repeat || PressKey(fly, event.key);
    case kInputButtonDown:
        hand.dragging = hand.dragging || event.button == kButtonLeft;
        hand.pointerX = event.x;
        hand.pointerY = event.y;
        break;
    case kInputButtonUp:
        hand.dragging = hand.dragging && event.button != kButtonLeft;
        break;
    case kInputPointerMove:
        if (hand.dragging) {
            hand.lookAcross += static_cast<float>(event.x - hand.pointerX) * kLookPerPixel;
            hand.lookUp += static_cast<float>(event.y - hand.pointerY) * kPitchPerPixel;
        }
        hand.pointerX = event.x;
        hand.pointerY = event.y;
        break;
    case kInputWheel:
        hand.speed = std::clamp(hand.speed * std::pow(kSpeedStep, event.wheel), kLeastSpeed, kMostSpeed);
        break;
    case kInputResize: {
        // The size the window really has: a full-screen request no window manager carries out
        // may be reported as a resize that never happened.
        int width = event.x;
        int height = event.y;
        WindowClientSize(Screen().window, &width, &height);
        if (width > 0 && height > 0) {
            SetScreenSize(width, height);
        }
        break;
    }
    case kInputDrop:
        fly.dropped.emplace_back(event.path);
        break;
    case kInputDropEnd:
        LoadDroppedMaps(fly);
        break;
    default:
        break;
    }
    return true;
}

// The keys held now, the controller, and what the events left since the last step.
Controls TakeControls(HandState& hand, float seconds)
{
    const auto held = [](char letter) { return KeyHeld(LetterKey(letter)); };
    Controls controls;
    FlightControls& flight = controls.flight;
    flight.forward = Axis(held('W') || KeyHeld(kKeyUp), held('S') || KeyHeld(kKeyDown));
    flight.turn = Axis(held('D') || KeyHeld(kKeyRight), held('A') || KeyHeld(kKeyLeft));
    flight.sideways = Axis(held('E'), held('Q'));
    flight.climb = Axis(held('R') || KeyHeld(kKeyPageUp), held('F') || KeyHeld(kKeyPageDown));
    const ControllerState pad = ReadController();
    if (pad.connected) {
        flight.forward = std::clamp(flight.forward - pad.leftY, -1.0f, 1.0f);
        flight.sideways = std::clamp(flight.sideways + pad.leftX, -1.0f, 1.0f);
        flight.climb = std::clamp(flight.climb + pad.rightTrigger - pad.leftTrigger, -1.0f, 1.0f);
        hand.lookAcross += pad.rightX * kStickLookRate * seconds;
        hand.lookUp += pad.rightY * kStickPitchRate * seconds;
    }
    flight.lookAcross = hand.lookAcross;
    flight.lookUp = hand.lookUp;
    hand.lookAcross = 0.0f;
    hand.lookUp = 0.0f;
    controls.switches = std::move(hand.switches);
    hand.switches.clear();
    return controls;
}

// Each switch in turn.
PathFrame SwitchedFrame(PathFrame frame, const std::vector<int32_t>& switches)
{
    FreeViewSettings& settings = frame.settings;
    for (const int32_t key : switches) {
        if (key == kKeyTab) {
            frame.watercolour = !frame.watercolour;
        } else if (key == LetterKey('L')) {
            settings.levelOfDetail = !settings.levelOfDetail;
        } else if (key == LetterKey('C')) {
            settings.wrapEdges = !settings.wrapEdges;
        } else if (key == kKeyPlus) {
            settings.distance = std::min(settings.distance * kDistanceStep, kMostDrawDistance);
        } else if (key == kKeyMinus) {
            settings.distance = std::max(settings.distance / kDistanceStep, kLeastDrawDistance);
        } else if (key == LetterKey('X')) {
            settings.exaggeration = std::min(settings.exaggeration * kExaggerationStep, kMostExaggeration);
        } else if (key == LetterKey('Z')) {
            settings.exaggeration = std::max(settings.exaggeration / kExaggerationStep, kLeastExaggeration);
        }
    }
    return frame;
}

// Switched, then moved.
PathFrame ControlsToFrame(const FlyscapeState& fly, const Controls& controls, float seconds)
{
    PathFrame frame = SwitchedFrame(FrameOf(fly), controls.switches);
    MoveCamera(frame.camera, controls.flight, fly.hand.speed, seconds, fly.maps, frame.settings);
    return frame;
}

// Switched, the path flown on, the camera over it.
PathFrame AutopilotFrame(FlyscapeState& fly, const Controls& controls, float seconds)
{
    PathFrame frame = SwitchedFrame(FrameOf(fly), controls.switches);
    fly.hand.pathClock += static_cast<double>(seconds) * kPathFramesPerSecond;
    for (; fly.hand.pathClock >= 1.0; fly.hand.pathClock -= 1.0) {
        AdvanceFlight(fly.flight);
    }
    const float pitch = frame.camera.pitch + controls.flight.lookUp;
    frame.camera = CameraBetweenPathFrames(fly.flight, fly.hand.pathClock, fly.maps, kAutopilotHeight, frame.settings);
    frame.camera.pitch = std::clamp(pitch, -kMostPitch, kMostPitch);
    return frame;
}
