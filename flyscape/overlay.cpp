// The help and the status line drawn as the toolkit's overlay text over dark panels.
#include "flyscape/overlay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "flyscape/flyscape.h"
#include "formats/printable_text.h"
#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "voxelscape/voxelscape.h"

namespace {

// The overlay's text: its scale, margins and backdrop.
constexpr float kTextScale = 1.5f;
constexpr float kMargin = 8.0f;
constexpr float kPadding = 6.0f;
constexpr float kPanelAlpha = 0.6f;
// The milliseconds in a second.
constexpr double kMsPerSecond = 1000.0;
// Degrees in a radian, and in a turn, for the status line.
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesInTurn = 360.0;

// The overlay's help: what each key does, one line each.
constexpr const char* kHelpText =
    "W/S  Up/Down       forward and back\n"
    "A/D  Left/Right    turn\n"
    "Q/E                sideways\n"
    "R/F  PgUp/PgDn     climb and sink\n"
    "mouse drag         look\n"
    "wheel              speed\n"
    "+ / -              draw distance\n"
    "Tab                voxel or watercolour look\n"
    "L                  level of detail\n"
    "C                  clamped or wrapped edge\n"
    "P                  the programs' own view\n"
    "Space              autopilot\n"
    "F3                 status line\n"
    "F5                 read the maps again\n"
    "F9                 record the flight\n"
    "F11                full screen\n"
    "F12                screenshot\n"
    "H or F1            this help\n"
    "Escape             quit";

// The frame rate and frame time the status line begins with.
std::string FrameRateText(const FlyscapeState& fly)
{
    const double milliseconds = fly.frameTime * kMsPerSecond;
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f fps  %.1f ms", milliseconds > 0.0 ? kMsPerSecond / milliseconds : 0.0,
                  milliseconds);
    return text;
}

// The status line of the programs' own view: whose picture, the frame of their path, its heading
// and camera, the horizon, the picture's size as shown in the window, the maps its grids come from.
std::string ClassicStatusText(const FlyscapeState& fly, int32_t windowWidth, int32_t windowHeight)
{
    const bool voxel = fly.look == Look::kVoxel;
    const int32_t width = voxel ? kVoxelWidth : kPaintWidth;
    const int32_t height = voxel ? kVoxelHeight : kPaintHeight;
    const ViewArea shown = LetterboxArea(windowWidth, windowHeight, width, height);
    const std::string heightName = std::filesystem::path(fly.heightPath).filename().string();
    const std::string colourName = std::filesystem::path(fly.colorPath).filename().string();
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%s  %s's view  frame %d  heading %.0f  x %.1f  y %.1f  horizon %.0f\n"
                  "%d x %d shown at %d x %d  grids of %s and %s",
                  FrameRateText(fly).c_str(), voxel ? "voxelscape" : "paintscape", fly.classicFrames,
                  static_cast<double>(fly.flight.heading), static_cast<double>(fly.flight.cameraX),
                  static_cast<double>(fly.flight.cameraY), static_cast<double>(fly.horizon), width, height,
                  shown.width, shown.height, PrintableText(heightName, kMostNameBytes).c_str(),
                  PrintableText(colourName, kMostNameBytes).c_str());
    return text;
}

} // namespace

// The free camera's, or the programs' own view's.
std::string StatusText(const FlyscapeState& fly, int32_t windowWidth, int32_t windowHeight)
{
    if (fly.classicView) {
        return ClassicStatusText(fly, windowWidth, windowHeight);
    }
    const double heading =
        std::fmod(std::fmod(-static_cast<double>(fly.camera.heading) * kRadiansToDegrees, kDegreesInTurn) + kDegreesInTurn,
                  kDegreesInTurn);
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%s  x %.1f  y %.1f  altitude %.0f  heading %.0f\n"
                  "distance %.0f  speed %.0f  %s%s%s%s  %s",
                  FrameRateText(fly).c_str(), fly.camera.x, fly.camera.y,
                  static_cast<double>(fly.camera.altitude), heading, static_cast<double>(fly.settings.distance),
                  static_cast<double>(fly.hand.speed), fly.look == Look::kVoxel ? "voxel" : "watercolour",
                  fly.settings.levelOfDetail ? ", detail" : "", fly.settings.wrapEdges ? ", wrapped" : ", clamped",
                  fly.hand.autopilot ? ", autopilot" : "",
                  fly.maps.name.c_str());
    return text;
}

namespace {

// Text over a dark panel at (x, y) of the window.
void DrawPanelText(const std::string& text, float x, float y)
{
    float width = 0.0f;
    float height = 0.0f;
    MeasureText(text.c_str(), &width, &height);
    DrawPanel(x, y, width * kTextScale + 2.0f * kPadding, height * kTextScale + 2.0f * kPadding, 0.0f, 0.0f, 0.0f,
              kPanelAlpha);
    DrawOverlayText(text.c_str(), x + kPadding, y + kPadding, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace

// The window's projection, then each panel that is shown.
void DrawOverlay(const FlyscapeState& fly)
{
    SetOrtho2D(Screen().width, Screen().height);
    if (fly.helpShown) {
        DrawPanelText(kHelpText, kMargin, kMargin);
    }
    if (fly.statusShown) {
        const std::string status = StatusText(fly, Screen().width, Screen().height);
        float width = 0.0f;
        float height = 0.0f;
        MeasureText(status.c_str(), &width, &height);
        DrawPanelText(status, kMargin,
                      static_cast<float>(Screen().height) - height * kTextScale - 2.0f * kPadding - kMargin);
    }
}
