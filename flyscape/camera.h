// The free camera's flight: moving, turning, climbing and looking at speeds per second, never
// below the ground under it plus a clearance, and the autopilot that flies the two programs'
// closed path over any maps.
#pragma once

#include "flyscape/fly_maps.h"
#include "flyscape/free_view.h"
#include "terrain/flight.h"

// The least height above the ground under the camera, in height units.
constexpr float kGroundClearance = 4.0f;
// How far the view may look up or down, as a share of the window's height.
constexpr float kMostPitch = 0.8f;
// The highest a flight climbs, in height units: some forty times the tallest ground, where the
// whole map shrinks to a band under the horizon.
constexpr float kMostAltitude = 10000.0f;
// How far from the maps' origin a flight goes, in cells, either way along either axis. With wrapped
// edges the camera is kept over the maps themselves, so this bounds flights with clamped edges.
constexpr double kMostPosition = 1.0e6;
// One turn, in radians.
constexpr double kOneTurn = 6.283185307179586;

// What the controls ask of one frame, each -1..1 unless named otherwise.
struct FlightControls {
    float forward = 0.0f;  // along the heading
    float sideways = 0.0f; // to the right
    float turn = 0.0f;     // to the right
    float climb = 0.0f;    // up
    float lookAcross = 0.0f; // radians the view turns right (a mouse drag), taken whole
    float lookUp = 0.0f;     // pitch added (a mouse drag), taken whole
};

// How fast the turn keys turn the camera, in radians per second (90 degrees), whatever the speed.
constexpr float kTurnRate = 1.5707964f;

// Moves the camera for seconds of flight at speed cells per second (turning at kTurnRate, climbing
// at a rate that grows with the speed's square root), then lifts it to the ground under it plus
// the clearance, and holds the pitch within kMostPitch, the altitude below kMostAltitude, the
// position within kMostPosition (with wrapped edges: over the maps) and the heading within one turn.
// The settings say how the ground is drawn: its edges, smoothness and exaggeration.
void MoveCamera(FreeCamera& camera, const FlightControls& controls, float speed, float seconds, const FlyMaps& maps,
                const FreeViewSettings& settings);

// The camera where the programs' closed path has its flight: over the middle of the maps moved by
// the flight's position, looking along its view angle, at the given height above the ground.
FreeCamera CameraOnPath(const Flight& flight, const FlyMaps& maps, float heightAboveGround,
                        const FreeViewSettings& settings);

// The camera share (0..1) of the way from the flight's frame to the one after it: position,
// altitude and heading each that share of the way from CameraOnPath of one to CameraOnPath of the
// other, then lifted above the ground, so a flight along the path moves on in every frame drawn.
FreeCamera CameraBetweenPathFrames(const Flight& flight, double share, const FlyMaps& maps, float heightAboveGround,
                                   const FreeViewSettings& settings);

// The altitude lifted to the ground under the camera (as the settings draw it) plus the clearance.
void KeepAboveGround(FreeCamera& camera, const FlyMaps& maps, const FreeViewSettings& settings);

// The same direction as heading, in 0 up to one turn (0 for a heading that is no finite number).
double HeadingInOneTurn(double heading);
