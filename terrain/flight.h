// The camera flight both programs fly: one degree of heading per frame along a closed path
// that repeats every 360 frames.
#pragma once

// Degrees of heading gained per frame, and the full turn the heading wraps at.
constexpr float kHeadingStep = 1.0f;
constexpr float kFullTurn = 360.0f;
// The flight repeats every lap of this many frames; frame n flies at heading n.
constexpr int kFramesPerLap = static_cast<int>(kFullTurn / kHeadingStep);

struct Flight {
    float heading = 0.0f;        // degrees; 0 before the first frame, then 1..360
    float headingRadians = 0.0f; // heading in radians, recomputed each frame
    float viewAngle = 0.0f;      // radians; the centre of the fan of rays
    float cameraX = 0.0f;        // world units, map centre = (0, 0)
    float cameraY = 0.0f;
};

// Advances the flight by one frame: heading + 1 (less 360 above 360), then the view angle and
// the camera step from the new heading, every value rounded to a 32-bit float when stored.
void AdvanceFlight(Flight& flight);
