// The help and the status line drawn as the toolkit's overlay text over dark panels.
#include "flyscape/overlay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "flyscape/flyscape.h"
#include "gorsk/gorsk.h"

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
    "Tab or V           voxel or watercolour look\n"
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

// The status line's text.
std::string StatusText(const FlyscapeState& fly)
{
    const double milliseconds = fly.frameTime * kMsPerSecond;
    const double heading =
        std::fmod(std::fmod(-static_cast<double>(fly.camera.heading) * kRadiansToDegrees, kDegreesInTurn) + kDegreesInTurn,
                  kDegreesInTurn);
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%.1f fps  %.1f ms  x %.1f  y %.1f  altitude %.0f  heading %.0f\n"
                  "distance %.0f  speed %.0f  %s%s%s%s  %s",
                  milliseconds > 0.0 ? kMsPerSecond / milliseconds : 0.0, milliseconds, fly.camera.x, fly.camera.y,
                  static_cast<double>(fly.camera.altitude), heading, static_cast<double>(fly.settings.distance),
                  static_cast<double>(fly.hand.speed), fly.look == Look::kVoxel ? "voxel" : "watercolour",
                  fly.settings.levelOfDetail ? ", detail" : "", fly.settings.wrapEdges ? ", wrapped" : ", clamped",
                  fly.classicView ? ", the programs' view" : fly.hand.autopilot ? ", autopilot" : "",
                  fly.maps.name.c_str());
    return text;
}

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
        const std::string status = StatusText(fly);
        float width = 0.0f;
        float height = 0.0f;
        MeasureText(status.c_str(), &width, &height);
        DrawPanelText(status, kMargin,
                      static_cast<float>(Screen().height) - height * kTextScale - 2.0f * kPadding - kMargin);
    }
}
