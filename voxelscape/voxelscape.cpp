// voxelscape's start-up and frame: a voxel terrain drawn straight into a 640 x 480 window while
// the camera flies its closed path and the mouse row steers the horizon.
#include "voxelscape/voxelscape.h"

#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "voxelscape/render_voxels.h"

namespace {

// Bits per pixel of the full-screen display mode.
constexpr int kFullScreenDepth = 32;
// Pale blue-grey sky.
constexpr float kSkyRed = 0.7f;
constexpr float kSkyGreen = 0.7f;
constexpr float kSkyBlue = 0.8f;
constexpr float kSkyAlpha = 1.0f;
// Every plotted point is a square of 3 pixels.
constexpr float kPointSize = 3.0f;
// Only the top rows of the window steer: from this row down the horizon stays the same.
constexpr float kHighestHorizon = 86.0f;

VoxelscapeState state;

// What --help says of this program in particular; the toolkit adds the usage line and the options.
constexpr const char* kHelpDescription =
    "Flies a camera along a closed path over a terrain in a 640 x 480 window, drawn from\n"
    "height.bmp (red channel = height) and color.bmp in the folder it is started in.\n"
    "The row of the mouse pointer in the top 87 rows of the window steers the horizon.\n";

} // namespace

// The program's state.
VoxelscapeState& Voxelscape()
{
    return state;
}

// Platform, --help or --version (which end here), credit message, question and window, then the scene.
void StartVoxelscape(int argc, char** argv)
{
    state = VoxelscapeState{};
    PlatformInit(argc, argv);
    AnswerHelpOrVersion("voxelscape", kHelpDescription);
    ToolkitInit();
    OpenScreen(kVoxelWidth, kVoxelHeight, kFullScreenDepth, kVoxelTitle);
    SetUpVoxelscapeScene();
}

// Projection, maps (saying which are missing), camera, sky and point size, in that order.
void SetUpVoxelscapeScene()
{
    SetOrtho2D(kVoxelWidth, kVoxelHeight);
    LoadTerrainMaps(state.maps);
    TellMissingMaps();
    state.flight.cameraX = 0.0f;
    state.flight.cameraY = 0.0f;
    ClearColor(kSkyRed, kSkyGreen, kSkyBlue, kSkyAlpha);
    PointSize(kPointSize);
}

// Clear, Escape test, horizon from the mouse, one step of flight, the terrain, the frame's tail.
bool RunVoxelscapeFrame()
{
    ClearScreen();
    if (EscapePressed() != 0) {
        return false;
    }
    StepVoxelscapeFlight(ReadMouseY());
    DrawVoxelscapeTerrain();
    FinishFrame();
    return true;
}

// Horizon from the mouse row, clamped above at 86, then one step of flight.
void StepVoxelscapeFlight(int32_t mouseRow)
{
    state.horizon = static_cast<float>(mouseRow);
    if (state.horizon > kHighestHorizon) {
        state.horizon = kHighestHorizon;
    }
    AdvanceFlight(state.flight);
}

// The terrain for the current flight and horizon.
void DrawVoxelscapeTerrain()
{
    RenderVoxels(state.maps, state.flight.cameraX, state.flight.cameraY, state.flight.viewAngle, state.horizon);
}

// End sequence and exit 0.
void EndVoxelscape()
{
    EndProcess();
}
