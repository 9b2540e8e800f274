// The camera flight both programs fly: the heading gains one degree per frame, the view swings
// with it and the camera takes one step along a closed path that repeats every 360 frames.
#include "terrain/flight.h"

#include <cmath>

namespace {

// The 32-bit float nearest pi.
constexpr float kPi = 3.1415927f;
// Degrees in half a turn, for the conversion to radians.
constexpr float kHalfTurn = 180.0f;
// Divisor of the halved term in each camera step (sin / 2 across, cos / 2 along).
constexpr double kHalving = 2.0;

} // namespace

// Heading 1..360 after the call, with viewAngle and the camera step derived from the new heading;
// every stored value is rounded to a 32-bit float as it is assigned.
void AdvanceFlight(Flight& flight)
{
    flight.heading = flight.heading + kHeadingStep;
    if (flight.heading > kFullTurn) {
        flight.heading = flight.heading - kFullTurn;
    }
    flight.headingRadians = flight.heading * kPi / kHalfTurn;
    // sin and cos are taken in double; each result is rounded to float only where it is stored.
    const double sine = std::sin(static_cast<double>(flight.headingRadians));
    const double cosine = std::cos(static_cast<double>(flight.headingRadians));
    flight.viewAngle = static_cast<float>(sine - cosine);
    flight.cameraX = static_cast<float>(static_cast<double>(flight.cameraX) + (sine / kHalving - cosine));
    flight.cameraY = static_cast<float>(static_cast<double>(flight.cameraY) + (cosine / kHalving - sine));
}
