// flyscape's start-up, steps and pictures, and its description for the tools.
#include "flyscape/flyscape.h"

#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "voxelscape/voxelscape.h"

namespace {

constexpr const char* kTitle = "flyscape";
constexpr const char* kLookOption = "--look";
constexpr const char* kVoxelLookName = "voxel";
constexpr const char* kWatercolourLookName = "watercolour";

// What --help says of this program in particular.
constexpr const char* kHelpDescription =
    "Flies over any height and colour map by hand, in voxelscape's look or paintscape's\n"
    "watercolour look.\n";

FlyscapeState state;

// The maps of the folder as the two programs read them, the classic view's textures, the camera at
// the centre of the closed path.
void SetUpScene(const char* mapsFolder)
{
    const Look look = state.look;
    state = FlyscapeState{};
    state.look = look;
    LoadTerrainMapsIn(state.classicMaps, mapsFolder);
    TellUnreadableMaps(state.classicMaps, mapsFolder);
    SetUpClassicView(state.classic);
}

// The closed path's step; the voxel look's horizon from the mouse row, as voxelscape takes it.
void StepFlight(const FrameInput& input)
{
    state.horizon = state.look == Look::kVoxel ? HorizonFromMouseRow(input.mouseRow) : kPaintHorizon;
    AdvanceFlight(state.flight);
}

// The classic view of the current look. flyscape draws into its own frame: no sink is used.
void DrawTerrain(const PointSink* /*sink*/)
{
    if (state.look == Look::kVoxel) {
        DrawClassicVoxels(state.classic, state.classicMaps, state.flight, state.horizon);
    } else {
        DrawClassicWatercolour(state.classic, state.classicMaps, state.flight);
    }
}

// "--look voxel" or "--look watercolour": the look, and with it the window size and whether the
// mouse row steers.
bool Configure(ProgramDescription& program, const std::vector<std::string>& options, std::string* error)
{
    for (std::size_t i = 0; i + 1 < options.size(); i += 2) {
        const std::string& name = options[i];
        const std::string& value = options[i + 1];
        if (name != kLookOption) {
            *error = "unknown option: " + name;
            return false;
        }
        if (value == kVoxelLookName) {
            state.look = Look::kVoxel;
        } else if (value == kWatercolourLookName) {
            state.look = Look::kWatercolour;
        } else {
            *error = "bad value for --look: " + value + " (voxel or watercolour)";
            return false;
        }
    }
    const bool voxel = state.look == Look::kVoxel;
    program.width = voxel ? kVoxelWidth : kPaintWidth;
    program.height = voxel ? kVoxelHeight : kPaintHeight;
    program.mouseRowSteers = voxel;
    return true;
}

} // namespace

// The program's state.
FlyscapeState& Flyscape()
{
    return state;
}

// The one description.
const ProgramDescription& FlyscapeProgram()
{
    static const ProgramDescription program = [] {
        ProgramDescription description;
        description.name = "flyscape";
        description.width = kVoxelWidth;
        description.height = kVoxelHeight;
        description.title = kTitle;
        description.description = kHelpDescription;
        description.mouseRowSteers = true;
        description.setUp = SetUpScene;
        description.step = StepFlight;
        description.drawTerrain = DrawTerrain;
        description.configure = Configure;
        return description;
    }();
    return program;
}
