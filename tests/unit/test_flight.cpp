// Tests of the camera flight: the first frame's figures, the quarter turns, the closing of the
// lap after 360 frames and the region the camera stays in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "terrain/flight.h"

namespace {

// Each call starts from a new Flight and advances it one frame at a time, because a camera
// position is the sum of all the steps before it.
Flight FlyFrames(int frames)
{
    Flight flight;
    for (int i = 0; i < frames; ++i) {
        AdvanceFlight(flight);
    }
    return flight;
}

// The heading is compared exactly, as whole degrees are exact in a float. The view angle follows
// from it: sin(1 degree) - cos(1 degree) = 0.01745 - 0.99985 = -0.98240.
TEST(Flight, FirstFrameTurnsOneDegreeAndStepsOffTheCentre)
{
    const Flight flight = FlyFrames(1);
    EXPECT_EQ(flight.heading, 1.0f);
    EXPECT_FLOAT_EQ(flight.headingRadians, 0.017453292f);
    EXPECT_NEAR(flight.viewAngle, -0.98240f, 1e-5f);
    EXPECT_NEAR(flight.cameraX, -0.99112f, 1e-5f);
    EXPECT_NEAR(flight.cameraY, 0.48247f, 1e-5f);
}

struct FrameCase {
    int frame;
    float heading;
    float viewAngle;
    float cameraX;
    float cameraY;
};

// The view angle is sqrt(2) sin(heading - 45 degrees); the camera positions are the path's
// quarter points.
const FrameCase kFrameCases[] = {
    {90, 90.0f, 1.0f, -27.897f, -29.397f},
    {180, 180.0f, 1.0f, 58.294f, -115.089f},
    {270, 270.0f, -1.0f, 86.192f, -85.691f},
};

// At frame 180 the view angle is 1.41421 * sin(135 degrees) = 1. Positions get a wider tolerance
// than angles, since they gather rounding over many steps and the table gives three decimals.
TEST(Flight, QuarterTurnsReachThePathsQuarterPoints)
{
    for (const FrameCase& frame : kFrameCases) {
        SCOPED_TRACE(frame.frame);
        const Flight flight = FlyFrames(frame.frame);
        EXPECT_EQ(flight.heading, frame.heading);
        EXPECT_NEAR(flight.viewAngle, frame.viewAngle, 1e-6f);
        EXPECT_NEAR(flight.cameraX, frame.cameraX, 1e-3f);
        EXPECT_NEAR(flight.cameraY, frame.cameraY, 1e-3f);
    }
}

struct ViewCase {
    int frame;
    float viewAngle;
};

// The zeros and extremes of the swing: at 45 and 225 degrees the sine's argument is 0 or 180, at
// 135 and 315 it is 90 or 270.
const ViewCase kViewCases[] = {
    {45, 0.0f},
    {135, 1.41421f},
    {225, 0.0f},
    {315, -1.41421f},
};

TEST(Flight, ViewAngleSwingsBetweenMinusAndPlusRootTwo)
{
    for (const ViewCase& view : kViewCases) {
        SCOPED_TRACE(view.frame);
        EXPECT_NEAR(FlyFrames(view.frame).viewAngle, view.viewAngle, 1e-5f);
    }
}

TEST(Flight, TheLapClosesAfter360FramesAndTheSecondLapRepeatsTheFirst)
{
    Flight flight;
    std::vector<Flight> firstLap;
    for (int frame = 1; frame <= 360; ++frame) {
        AdvanceFlight(flight);
        firstLap.push_back(flight);
    }
    // The lap ends with the heading at 360, not 0; the next advance must bring it to 1, as the
    // second loop checks from its first frame.
    EXPECT_EQ(flight.heading, 360.0f);
    EXPECT_NEAR(flight.cameraX, 0.0f, 1e-4f);
    EXPECT_NEAR(flight.cameraY, 0.0f, 1e-4f);

    for (int frame = 1; frame <= 360; ++frame) {
        AdvanceFlight(flight);
        // Entry 0 holds the state after the first advance, so frame n of this lap is matched with
        // entry n - 1. Angles must match exactly; positions are left out, as the lap closes only
        // to within 1e-4.
        const Flight& first = firstLap[static_cast<std::size_t>(frame - 1)];
        ASSERT_EQ(flight.heading, static_cast<float>(frame));
        EXPECT_EQ(flight.headingRadians, first.headingRadians) << "frame " << frame;
        EXPECT_EQ(flight.viewAngle, first.viewAngle) << "frame " << frame;
    }
}

TEST(Flight, TheCameraStaysWellInsideTheMapAndMovesHalfToOneAndAHalfUnitsPerFrame)
{
    Flight flight;
    // Starting the extremes at zero is harmless because the expected range spans zero on both
    // axes.
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    for (int frame = 1; frame <= 360; ++frame) {
        // The position is saved before the advance overwrites it, so that the step length can be
        // measured.
        const float fromX = flight.cameraX;
        const float fromY = flight.cameraY;
        AdvanceFlight(flight);
        const float step = std::hypot(flight.cameraX - fromX, flight.cameraY - fromY);
        EXPECT_GE(step, 0.5f - 1e-4f) << "frame " << frame;
        EXPECT_LE(step, 1.5f + 1e-4f) << "frame " << frame;
        minX = std::min(minX, flight.cameraX);
        maxX = std::max(maxX, flight.cameraX);
        minY = std::min(minY, flight.cameraY);
        maxY = std::max(maxY, flight.cameraY);
    }
    // Both spans come to about 128.1 units: 93.2 + 34.9 across and 6.5 + 121.6 along.
    EXPECT_NEAR(minX, -34.9f, 0.05f);
    EXPECT_NEAR(maxX, 93.2f, 0.05f);
    EXPECT_NEAR(minY, -121.6f, 0.05f);
    EXPECT_NEAR(maxY, 6.5f, 0.05f);
}

} // namespace
