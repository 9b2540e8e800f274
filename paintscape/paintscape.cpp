// paintscape's start-up and frame: the landscape is plotted under a 512 x 512 projection,
// captured into a texture and painted back as one opaque and five faint, shifted layers.
#include "paintscape/paintscape.h"

#include "gorsk/gorsk.h"
#include "paintscape/render_landscape.h"

namespace {

constexpr const char* kPaintTitle = "Brindlemark 100% shaderfree 100% non 3d ^^";
// TextureFromImage arguments: black key, rows bottom-up, repeat wrapping (linear filtering).
constexpr uint32_t kBlackKey = 0;
constexpr int32_t kNoClamp = 0;
// The capture is drawn turned by -90 degrees with width and height swapped, which shows it
// upright and unmirrored over the whole window.
constexpr float kCaptureAngle = -90.0f;
constexpr float kCentreX = kPaintWidth / 2.0f;
constexpr float kCentreY = kPaintHeight / 2.0f;
constexpr float kOpaque = 1.0f;

// What --help says of this program in particular; the toolkit adds the usage line and the options.
constexpr const char* kHelpDescription =
    "Flies a camera along a closed path over a terrain in an 800 x 600 window, drawn from\n"
    "height.bmp (red channel = height) and color.bmp in the folder it is started in.\n"
    "The landscape is painted as soft, bright watercolour layers.\n";

PaintscapeState state;

// Projection, maps (saying which cannot be read), work image and texture, camera, sky and point
// size, in that order.
void SetUpScene(const char* mapsFolder)
{
    state = PaintscapeState{};
    SetOrtho2D(kPaintWidth, kPaintHeight);
    LoadTerrainMapsIn(state.maps, mapsFolder);
    TellUnreadableMaps(state.maps, mapsFolder);
    state.frameTexture = CreateFrameTexture();
    state.flight.cameraX = 0.0f;
    state.flight.cameraY = 0.0f;
    ClearColor(kPaintSkyRed, kPaintSkyGreen, kPaintSkyBlue, kPaintSkyAlpha);
    PointSize(kPaintPointSize);
}

// Horizon 30, then one step of flight; the mouse is not read.
void StepFlight(const FrameInput& /*input*/)
{
    state.horizon = kPaintHorizon;
    AdvanceFlight(state.flight);
}

} // namespace

// The program's state.
PaintscapeState& Paintscape()
{
    return state;
}

// The one description.
const ProgramDescription& PaintscapeProgram()
{
    static const ProgramDescription program = [] {
        ProgramDescription description;
        description.name = "paintscape";
        description.width = kPaintWidth;
        description.height = kPaintHeight;
        description.title = kPaintTitle;
        description.description = kHelpDescription;
        description.setUp = SetUpScene;
        description.step = StepFlight;
        description.drawTerrain = DrawPaintscapeLandscape;
        description.finishPicture = CompositeCapturedFrame;
        return description;
    }();
    return program;
}

// The black work image in slot 1000, then its texture: black keyed, rows bottom-up, linear.
int32_t CreateFrameTexture()
{
    CreateBlackPicture(kWorkImageSlot, kCaptureSide, kCaptureSide);
    return TextureFromImage(kBlackKey, kScanColumnsUpRowsUp, kFilterLinear, kNoClamp);
}

// The 512 x 512 projection, then the landscape of the current flight.
void DrawPaintscapeLandscape(const PointSink* sink)
{
    SetOrtho2D(kCaptureSide, kCaptureSide);
    DrawIntoSink(sink, [](auto& points) {
        RenderLandscape(points, state.maps, state.flight.cameraX, state.flight.cameraY, state.flight.viewAngle,
                        state.horizon);
    });
}

// Captures the lower-left 512 x 512 pixels, then paints them over the cleared window.
void CompositeCapturedFrame()
{
    CopyScreenToTexture(state.frameTexture, kCaptureSide, kCopyRgb);
    PaintCapturedLayers(state.frameTexture);
}

// Once opaque and five times additively over the cleared window; blending is off afterwards.
void PaintCapturedLayers(int32_t frameTexture)
{
    SetOrtho2D(kPaintWidth, kPaintHeight);
    ClearScreen();
    DrawSprite(frameTexture, kCentreX, kCentreY, kCaptureAngle, kPaintHeight, kPaintWidth, kOpaque);
    BlendAdditive();
    for (int i = 1; i <= kPaintExtraLayers; ++i) {
        const float shift = static_cast<float>(i);
        DrawSprite(frameTexture, kCentreX - shift, kCentreY - shift, kCaptureAngle, kPaintHeight + shift,
                   kPaintWidth + shift, kPaintLayerAlpha);
    }
    BlendOff();
}
