// paintscape's start-up and frame: the landscape is plotted under a 512 x 512 projection,
// captured into a texture and painted back as one opaque and five faint, shifted layers.
#include "paintscape/paintscape.h"

#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "paintscape/render_landscape.h"

namespace {

// Bits per pixel of the full-screen display mode.
constexpr int kFullScreenDepth = 32;
// Pale blue-grey sky.
constexpr float kSkyRed = 0.7f;
constexpr float kSkyGreen = 0.7f;
constexpr float kSkyBlue = 0.8f;
constexpr float kSkyAlpha = 1.0f;
// Every plotted point is a square of 3.5 pixels, which PointSize draws 4 pixels wide: with the
// point columns 1.5625 or 3.125 pixels apart, no pixel column between them is left bare.
constexpr float kPointSize = 3.5f;
// The fixed horizon of every frame.
constexpr float kHorizon = 30.0f;
// The terrain is drawn into, and captured from, this square of units and pixels.
constexpr int kCaptureSide = 512;
// CopyScreenToTexture mode for an RGB copy.
constexpr int kCopyRgb = 0;
// TextureFromImage arguments: black key, rows bottom-up, linear filtering, repeat wrapping.
constexpr uint32_t kBlackKey = 0;
constexpr int kScanRowsUp = 2;
constexpr int kFilterLinear = 1;
constexpr int kNoClamp = 0;
// The capture is drawn turned by -90 degrees with width and height swapped, which shows it
// upright and unmirrored over the whole window.
constexpr float kCaptureAngle = -90.0f;
constexpr float kCentreX = kPaintWidth / 2.0f;
constexpr float kCentreY = kPaintHeight / 2.0f;
constexpr float kOpaque = 1.0f;
// Five faint copies, each i units larger and shifted i units toward the upper left.
constexpr int kExtraLayers = 5;
constexpr float kLayerAlpha = 0.25f;

PaintscapeState state;

// What --help says of this program in particular; the toolkit adds the usage line and the options.
constexpr const char* kHelpDescription =
    "Flies a camera along a closed path over a terrain in an 800 x 600 window, drawn from\n"
    "height.bmp (red channel = height) and color.bmp in the folder it is started in.\n"
    "The landscape is painted as soft, bright watercolour layers.\n";

} // namespace

// The program's state.
PaintscapeState& Paintscape()
{
    return state;
}

// Platform, --help or --version (which end here), credit message, question and window, then the scene.
void StartPaintscape(int argc, char** argv)
{
    state = PaintscapeState{};
    PlatformInit(argc, argv);
    AnswerHelpOrVersion("paintscape", kHelpDescription);
    ToolkitInit();
    OpenScreen(kPaintWidth, kPaintHeight, kFullScreenDepth, kPaintTitle);
    SetUpPaintscapeScene();
}

// Projection, maps (saying which are missing), work image and texture, camera, sky and point size, in that order.
void SetUpPaintscapeScene()
{
    SetOrtho2D(kPaintWidth, kPaintHeight);
    LoadTerrainMaps(state.maps);
    TellMissingMaps();
    state.frameTexture = CreateFrameTexture();
    state.flight.cameraX = 0.0f;
    state.flight.cameraY = 0.0f;
    ClearColor(kSkyRed, kSkyGreen, kSkyBlue, kSkyAlpha);
    PointSize(kPointSize);
}

// The black work image in slot 1000, then its texture: black keyed, rows bottom-up, linear.
int32_t CreateFrameTexture()
{
    CreateBlackPicture(kWorkImageSlot, kCaptureSide, kCaptureSide);
    return TextureFromImage(kBlackKey, kScanRowsUp, kFilterLinear, kNoClamp);
}

// Clear, Escape test, one step of flight, the composite, the frame's tail.
bool RunPaintscapeFrame()
{
    ClearScreen();
    if (EscapePressed() != 0) {
        return false;
    }
    StepPaintscapeFlight();
    DrawPaintscapeComposite();
    FinishFrame();
    return true;
}

// Horizon 30, then one step of flight.
void StepPaintscapeFlight()
{
    state.horizon = kHorizon;
    AdvanceFlight(state.flight);
}

// Landscape under the 512 x 512 projection, then the capture and the composite.
void DrawPaintscapeComposite()
{
    DrawPaintscapeLandscape();
    CompositeCapturedFrame();
}

// The 512 x 512 projection, then the landscape of the current flight.
void DrawPaintscapeLandscape()
{
    SetOrtho2D(kCaptureSide, kCaptureSide);
    RenderLandscape(state.maps, state.flight.cameraX, state.flight.cameraY, state.flight.viewAngle, state.horizon);
}

// Captures the lower-left 512 x 512 pixels, then paints them over the cleared window once opaque
// and five times additively; blending is off again afterwards.
void CompositeCapturedFrame()
{
    CopyScreenToTexture(state.frameTexture, kCaptureSide, kCopyRgb);
    SetOrtho2D(kPaintWidth, kPaintHeight);
    ClearScreen();
    DrawSprite(state.frameTexture, kCentreX, kCentreY, kCaptureAngle, kPaintHeight, kPaintWidth, kOpaque);
    BlendAdditive();
    for (int i = 1; i <= kExtraLayers; ++i) {
        const float shift = static_cast<float>(i);
        DrawSprite(state.frameTexture, kCentreX - shift, kCentreY - shift, kCaptureAngle, kPaintHeight + shift,
                   kPaintWidth + shift, kLayerAlpha);
    }
    BlendOff();
}

// End sequence and exit 0.
void EndPaintscape()
{
    EndProcess();
}
