// Flying flyscape by hand: what each input event does (a switch of the overlay, the view or the
// files at once; a control for the next step), the held keys, the controller and the mouse drag
// as one frame's controls, and the controls or the autopilot turned into the frame's recorded
// frame, which ApplyFrame then applies as it applies a replayed one.
#pragma once

#include <cstdint>
#include <vector>

#include "flyscape/camera.h"
#include "flyscape/flight_path.h"
#include "platform/platform.h"

struct FlyscapeState;

// The speed a flight starts at, in cells per second.
constexpr float kStartSpeed = 40.0f;

// What flying by hand keeps between two steps.
struct HandState {
    float speed = kStartSpeed;     // cells per second
    bool autopilot = false;
    double pathClock = 0.0;        // the autopilot's unspent share of a path frame
    bool dragging = false;         // the left button is held in the window
    int pointerX = 0;
    int pointerY = 0;
    float lookAcross = 0.0f;       // what the drag asked of the next step
    float lookUp = 0.0f;
    std::vector<int32_t> switches; // the view's switch keys pressed since the last step, in order
};

// What the controls ask of one step.
struct Controls {
    FlightControls flight;         // the axes, and the look of the drag and the right stick
    std::vector<int32_t> switches; // Tab, L, C, + and -, X and Z, in the order pressed
};

// What one input event does to the program; false for the one that ends the run (Escape).
bool TakeFlyscapeEvent(FlyscapeState& fly, const InputEvent& event);

// The held keys, the controller and the drag and switches since the last step, as this step's
// controls; the drag and the switches are taken (the next step starts without them).
Controls TakeControls(HandState& hand, float seconds);

// The frame with the switches applied in order: the look, the level of detail, the edges, the
// draw distance (each + or - press multiplies or divides it by 1.25, within the free view's
// bounds) and the exaggeration (X multiplies and Z divides it by 1.25, within its bounds).
PathFrame SwitchedFrame(PathFrame frame, const std::vector<int32_t>& switches);

// The next frame flown by hand: the state's frame switched, its camera moved by the controls for
// seconds at the hand's speed over the maps flown.
PathFrame ControlsToFrame(const FlyscapeState& fly, const Controls& controls, float seconds);

// The next frame on autopilot: the programs' path flown on at 30 of its frames a second, the
// camera 60 height units above the ground there and as far between two of the path's frames as
// the time has come (it moves on in every frame drawn), the pitch the drag leaves it; the state's
// frame switched otherwise. Advances the state's path by its whole frames.
PathFrame AutopilotFrame(FlyscapeState& fly, const Controls& controls, float seconds);
