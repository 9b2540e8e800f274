// voxelscape's start-up and frame: a voxel terrain drawn straight into a 640 x 480 window while
// the camera flies its closed path and the mouse row steers the horizon.
#include "voxelscape/voxelscape.h"

#include "gorsk/gorsk.h"
#include "voxelscape/render_voxels.h"

namespace {

constexpr const char* kTitle = "Voxel";

// What --help says of this program in particular; the toolkit adds the usage line and the options.
constexpr const char* kHelpDescription =
    "Flies a camera along a closed path over a terrain in a 640 x 480 window, drawn from\n"
    "height.bmp (red channel = height) and color.bmp in the folder it is started in.\n"
    "The row of the mouse pointer in the top 87 rows of the window steers the horizon.\n";

// The program's state: zero at start, set by the start-up, changed by the frames.
struct VoxelscapeState {
    TerrainMaps maps;
    Flight flight;
    float horizon = 0.0f; // from the mouse row: -1, or 0..86
};
VoxelscapeState state;

// Projection, maps (saying which cannot be read), camera, sky and point size, in that order.
void SetUpScene(const char* mapsFolder)
{
    state = VoxelscapeState{};
    SetOrtho2D(kVoxelWidth, kVoxelHeight);
    LoadTerrainMapsIn(state.maps, mapsFolder);
    TellUnreadableMaps(state.maps, mapsFolder);
    state.flight.cameraX = 0.0f;
    state.flight.cameraY = 0.0f;
    ClearColor(kVoxelSkyRed, kVoxelSkyGreen, kVoxelSkyBlue, kVoxelSkyAlpha);
    PointSize(kVoxelPointSize);
}

// Horizon from the mouse row, clamped above at 86, then one step of flight.
void StepFlight(const FrameInput& input)
{
    state.horizon = HorizonFromMouseRow(input.mouseRow);
    AdvanceFlight(state.flight);
}

// The terrain for the current flight and horizon, under the one projection set at start-up.
void DrawTerrain(const PointSink* sink)
{
    DrawIntoSink(sink, [](auto& points) {
        RenderVoxels(points, state.maps, state.flight.cameraX, state.flight.cameraY, state.flight.viewAngle,
                     state.horizon);
    });
}

} // namespace

// The row as a float, clamped above at 86; -1 passes unchanged.
float HorizonFromMouseRow(int32_t mouseRow)
{
    const float horizon = static_cast<float>(mouseRow);
    return horizon > kHighestHorizon ? kHighestHorizon : horizon;
}

// The one description.
const ProgramDescription& VoxelscapeProgram()
{
    static const ProgramDescription program = [] {
        ProgramDescription description;
        description.name = "voxelscape";
        description.width = kVoxelWidth;
        description.height = kVoxelHeight;
        description.title = kTitle;
        description.description = kHelpDescription;
        description.mouseRowSteers = true;
        description.setUp = SetUpScene;
        description.step = StepFlight;
        description.drawTerrain = DrawTerrain;
        return description;
    }();
    return program;
}
