// Flying the free camera by hand and by autopilot.
#include "flyscape/camera.h"

#include <algorithm>
#include <cmath>

namespace {

// Climbing speed at a flight speed of one cell per second, height units per second; it grows with
// the square root of the speed, so slow flight climbs gently and fast flight still climbs.
constexpr float kClimbRate = 4.0f;
// The climb rate never drops below this.
constexpr float kLeastClimbRate = 20.0f;

} // namespace

// Forward and sideways along the heading, turn, climb, look; then the ground and the pitch limit.
void MoveCamera(FreeCamera& camera, const FlightControls& controls, float speed, float seconds, const FlyMaps& maps,
                const FreeViewSettings& settings)
{
    const float root = std::sqrt(std::max(speed, 0.0f));
    const float climbRate = std::max(kLeastClimbRate, kClimbRate * root);
    camera.heading -= (controls.turn * kTurnRate * seconds + controls.lookAcross);
    const double forwardX = std::sin(camera.heading);
    const double forwardY = std::cos(camera.heading);
    const double distance = static_cast<double>(speed * seconds);
    // Right of the heading is toward smaller angles: (-cos, sin).
    camera.x += (forwardX * controls.forward - forwardY * controls.sideways) * distance;
    camera.y += (forwardY * controls.forward + forwardX * controls.sideways) * distance;
    camera.altitude = std::min(camera.altitude + controls.climb * climbRate * seconds, kMostAltitude);
    camera.pitch = std::clamp(camera.pitch + controls.lookUp, -kMostPitch, kMostPitch);
    camera.heading = static_cast<float>(HeadingInOneTurn(camera.heading));
    if (settings.wrapEdges && !maps.levels.empty()) {
        // The same place on the repeating maps, over the maps themselves.
        camera.x -= std::floor(camera.x / maps.levels.front().width) * maps.levels.front().width;
        camera.y -= std::floor(camera.y / maps.levels.front().height) * maps.levels.front().height;
    }
    camera.x = std::clamp(camera.x, -kMostPosition, kMostPosition);
    camera.y = std::clamp(camera.y, -kMostPosition, kMostPosition);
    KeepAboveGround(camera, maps, settings);
}

// Middle of the maps plus the flight's offset; the view angle as the heading.
FreeCamera CameraOnPath(const Flight& flight, const FlyMaps& maps, float heightAboveGround,
                        const FreeViewSettings& settings)
{
    FreeCamera camera;
    if (!maps.levels.empty()) {
        camera.x = maps.levels.front().width / 2.0 + static_cast<double>(flight.cameraX);
        camera.y = maps.levels.front().height / 2.0 + static_cast<double>(flight.cameraY);
    }
    camera.heading = flight.viewAngle;
    camera.altitude = GroundHeight(maps, camera.x, camera.y, settings) + heightAboveGround;
    KeepAboveGround(camera, maps, settings);
    return camera;
}

// The two frames' cameras, mixed in proportion.
FreeCamera CameraBetweenPathFrames(const Flight& flight, double share, const FlyMaps& maps, float heightAboveGround,
                                   const FreeViewSettings& settings)
{
    Flight next = flight;
    AdvanceFlight(next);
    const FreeCamera from = CameraOnPath(flight, maps, heightAboveGround, settings);
    const FreeCamera to = CameraOnPath(next, maps, heightAboveGround, settings);
    const double t = std::clamp(share, 0.0, 1.0);
    const auto mixed = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    FreeCamera camera = from;
    camera.x = from.x + (to.x - from.x) * t;
    camera.y = from.y + (to.y - from.y) * t;
    camera.altitude = mixed(from.altitude, to.altitude);
    camera.heading = mixed(from.heading, to.heading);
    KeepAboveGround(camera, maps, settings);
    return camera;
}

// The remainder after whole turns, moved up by a turn when it is negative; a remainder that
// rounds up to a whole turn is 0.
double HeadingInOneTurn(double heading)
{
    if (!std::isfinite(heading)) {
        return 0.0;
    }
    double reduced = std::fmod(heading, kOneTurn);
    if (reduced < 0.0) {
        reduced += kOneTurn;
    }
    return reduced < kOneTurn ? reduced : 0.0;
}

// Never below the ground plus the clearance.
void KeepAboveGround(FreeCamera& camera, const FlyMaps& maps, const FreeViewSettings& settings)
{
    camera.altitude = std::max(camera.altitude, GroundHeight(maps, camera.x, camera.y, settings) + kGroundClearance);
}
