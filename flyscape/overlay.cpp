// The help, the status line, the notices, the recording marker and the progress of maps being read,
// drawn as the toolkit's overlay text over dark panels.
#include "flyscape/overlay.h"

#include <algorithm>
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
// The room between the help's two columns, at the text's scale 1.
constexpr float kColumnGap = 12.0f;
// The milliseconds in a second.
constexpr double kMsPerSecond = 1000.0;
// The recording marker: a red square of this side beside its word.
constexpr float kMarkerSide = 12.0f;
constexpr const char* kMarkerWord = "recording";
// A load's progress bar: its height, and its width as a share of the window's within bounds.
constexpr float kBarHeight = 14.0f;
constexpr float kBarShare = 0.5f;
constexpr float kNarrowestBar = 160.0f;
constexpr float kWidestBar = 640.0f;
// The bar's frame and filling.
constexpr float kBarFrameGrey = 0.3f;
constexpr float kBarFillGrey = 0.85f;
// A flight's first maps that take longer than this (seconds) are shown being read; quicker ones
// leave the window black until they are flown. Without a thread of its own a load is shown at
// once (the next frame waits for it).
constexpr double kQuietLoadSeconds = 0.2;
// What a cut notice shows where its middle was.
constexpr const char* kCut = "...";

// What each key does: the keys, and their meaning, one line each.
struct HelpLine {
    const char* keys;
    const char* what;
};
constexpr HelpLine kHelp[] = {
    {"W/S  Up/Down", "forward and back"},
    {"A/D  Left/Right", "turn"},
    {"Q/E", "sideways"},
    {"R/F  PgUp/PgDn", "climb and sink"},
    {"mouse drag", "look"},
    {"wheel", "speed"},
    {"+ / -", "draw distance"},
    {"V / B", "visibility: farther or nearer haze"},
    {"Tab or T", "voxel or watercolour look"},
    {"L", "level of detail"},
    {"C", "clamped or wrapped edge"},
    {"G", "smooth or blocky ground"},
    {"Z / X", "less or more relief"},
    {"P", "the programs' own view"},
    {"Space", "autopilot"},
    {"F3", "status line"},
    {"F5", "read the maps again"},
    {"F9", "record the flight"},
    {"F11", "full screen"},
    {"F12", "screenshot (without this overlay)"},
    {"H or F1", "this help"},
    {"Escape", "quit"},
};

// The width and height of the text at the overlay's scale.
void MeasureScaled(const std::string& text, float* width, float* height)
{
    MeasureText(text.c_str(), width, height);
    *width *= kTextScale;
    *height *= kTextScale;
}

// Text over a dark panel with its top-left corner at (x, y) of the window.
void DrawPanelText(const std::string& text, float x, float y)
{
    float width = 0.0f;
    float height = 0.0f;
    MeasureScaled(text, &width, &height);
    DrawPanel(x, y, width + 2.0f * kPadding, height + 2.0f * kPadding, 0.0f, 0.0f, 0.0f, kPanelAlpha);
    DrawOverlayText(text.c_str(), x + kPadding, y + kPadding, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
}

// The height a panel of the text takes, padding included.
float PanelHeight(const std::string& text)
{
    float width = 0.0f;
    float height = 0.0f;
    MeasureScaled(text, &width, &height);
    return height + 2.0f * kPadding;
}

// The text as it fits in width pixels at the overlay's scale: whole, or with its middle given up
// for kCut (the start and the end of a path say most).
std::string FitText(const std::string& text, float width)
{
    const auto fits = [width](const std::string& candidate) {
        float w = 0.0f;
        float h = 0.0f;
        MeasureScaled(candidate, &w, &h);
        return w <= width;
    };
    if (fits(text)) {
        return text;
    }
    for (std::size_t keep = text.size(); keep > 0; --keep) {
        const std::size_t head = keep / 3;
        const std::string candidate = text.substr(0, head) + kCut + text.substr(text.size() - (keep - head));
        if (fits(candidate)) {
            return candidate;
        }
    }
    return kCut;
}

// The help's two columns, each drawn on its own from the same top so that the rows line up
// whatever the font's widths: the keys, then their meanings past the widest keys.
void DrawHelp()
{
    std::string keys;
    std::string meanings;
    for (const HelpLine& line : kHelp) {
        keys += std::string(keys.empty() ? "" : "\n") + line.keys;
        meanings += std::string(meanings.empty() ? "" : "\n") + line.what;
    }
    float keysWidth = 0.0f;
    float meaningsWidth = 0.0f;
    float height = 0.0f;
    MeasureScaled(keys, &keysWidth, &height);
    MeasureScaled(meanings, &meaningsWidth, &height);
    const float gap = kColumnGap * kTextScale;
    DrawPanel(kMargin, kMargin, keysWidth + gap + meaningsWidth + 2.0f * kPadding, height + 2.0f * kPadding, 0.0f, 0.0f,
              0.0f, kPanelAlpha);
    const float top = kMargin + kPadding;
    DrawOverlayText(keys.c_str(), kMargin + kPadding, top, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
    DrawOverlayText(meanings.c_str(), kMargin + kPadding + keysWidth + gap, top, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
}

// A red square and its word on a panel at the window's top right.
void DrawRecordingMarker()
{
    float width = 0.0f;
    float height = 0.0f;
    MeasureScaled(kMarkerWord, &width, &height);
    const float panelWidth = kMarkerSide + kPadding + width + 2.0f * kPadding;
    const float x = static_cast<float>(Screen().width) - kMargin - panelWidth;
    DrawPanel(x, kMargin, panelWidth, height + 2.0f * kPadding, 0.0f, 0.0f, 0.0f, kPanelAlpha);
    DrawPanel(x + kPadding, kMargin + kPadding + (height - kMarkerSide) / 2.0f, kMarkerSide, kMarkerSide, 1.0f, 0.1f,
              0.1f, 1.0f);
    DrawOverlayText(kMarkerWord, x + 2.0f * kPadding + kMarkerSide, kMargin + kPadding, kTextScale, 1.0f, 1.0f, 1.0f,
                    1.0f);
}

// A bar filled by share (0..1), width x kBarHeight, with its top-left corner at (x, y).
void DrawBar(float x, float y, float width, float share)
{
    DrawPanel(x, y, width, kBarHeight, kBarFrameGrey, kBarFrameGrey, kBarFrameGrey, 1.0f);
    DrawPanel(x + 2.0f, y + 2.0f, (width - 4.0f) * std::clamp(share, 0.0f, 1.0f), kBarHeight - 4.0f, kBarFillGrey,
              kBarFillGrey, kBarFillGrey, 1.0f);
}

// The width of a progress bar in this window.
float BarWidth()
{
    return std::clamp(static_cast<float>(Screen().width) * kBarShare, kNarrowestBar, kWidestBar);
}

// The screen before the first maps are flown: what is being read, a bar, and how to leave, in the
// middle of the black window.
void DrawFirstLoad(const FlyscapeState& fly)
{
    const MapsLoad& load = fly.load;
    if (load.threaded && SecondsNow() - load.startedAt < kQuietLoadSeconds) {
        return;
    }
    const float windowWidth = static_cast<float>(Screen().width);
    const float room = windowWidth - 2.0f * kMargin;
    const std::string title = FitText("flyscape is " + LoadWords(load), room);
    const std::string hint = "Escape quits";
    float titleWidth = 0.0f;
    float lineHeight = 0.0f;
    MeasureScaled(title, &titleWidth, &lineHeight);
    float hintWidth = 0.0f;
    MeasureScaled(hint, &hintWidth, &lineHeight);
    const float barWidth = BarWidth();
    const float top = static_cast<float>(Screen().height) / 2.0f - lineHeight - kBarHeight;
    DrawOverlayText(title.c_str(), (windowWidth - titleWidth) / 2.0f, top, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
    DrawBar((windowWidth - barWidth) / 2.0f, top + lineHeight + kPadding, barWidth, LoadShare(load));
    DrawOverlayText(hint.c_str(), (windowWidth - hintWidth) / 2.0f, top + lineHeight + kBarHeight + 2.0f * kPadding,
                    kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
}

// The notices on show and a load under way beside a flight, stacked upward from bottom (the
// newest lowest), each cut to the window's width.
void DrawNotices(FlyscapeState& fly, float bottom)
{
    const double now = SecondsNow();
    fly.notices.erase(std::remove_if(fly.notices.begin(), fly.notices.end(),
                                     [now](const Notice& notice) { return notice.until <= now; }),
                      fly.notices.end());
    const float room = static_cast<float>(Screen().width) - 2.0f * (kMargin + kPadding);
    float y = bottom;
    if (LoadUnderWay(fly.load) && !AwaitingFirstMaps(fly)) {
        const std::string words = FitText(LoadWords(fly.load), room - BarWidth() - kPadding);
        float width = 0.0f;
        float height = 0.0f;
        MeasureScaled(words, &width, &height);
        y -= height + 2.0f * kPadding + kMargin;
        DrawPanel(kMargin, y, width + 3.0f * kPadding + BarWidth(), height + 2.0f * kPadding, 0.0f, 0.0f, 0.0f,
                  kPanelAlpha);
        DrawOverlayText(words.c_str(), kMargin + kPadding, y + kPadding, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f);
        DrawBar(kMargin + 2.0f * kPadding + width, y + kPadding + (height - kBarHeight) / 2.0f, BarWidth(),
                LoadShare(fly.load));
    }
    for (auto notice = fly.notices.rbegin(); notice != fly.notices.rend(); ++notice) {
        const std::string text = FitText(notice->text, room);
        y -= PanelHeight(text) + kMargin;
        DrawPanelText(text, kMargin, y);
    }
}

// The frame rate and frame time the status line begins with.
std::string FrameRateText(const FlyscapeState& fly)
{
    const double milliseconds = fly.frameTime * kMsPerSecond;
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f fps  %.1f ms", milliseconds > 0.0 ? kMsPerSecond / milliseconds : 0.0,
                  milliseconds);
    return text;
}

// How the status line says where the maps' proportions come from.
const char* ReliefWords(const FlyMaps& maps)
{
    switch (maps.relief) {
    case Relief::kProportions:
        return " (true proportions)";
    case Relief::kAssumed:
        return " (assumed: no proportions.txt)";
    default:
        return "";
    }
}

// The status line of the programs' own view: whose picture, the frame of their path, its heading
// (degrees, as the programs count it) and camera, the horizon, the picture's size as shown in the
// window, the maps its grids come from.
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

// The programs' own view's, or the free camera's: frame rate and time, position, altitude, heading
// (radians, as the flight files have it), distance, visibility, speed, look, settings, the
// exaggeration and where the maps' proportions come from, and the maps' name.
std::string StatusText(const FlyscapeState& fly, int32_t windowWidth, int32_t windowHeight)
{
    if (fly.classicView) {
        return ClassicStatusText(fly, windowWidth, windowHeight);
    }
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%s  x %.1f  y %.1f  altitude %.0f  heading %.3f\n"
                  "distance %.0f  visibility %.0f  speed %.0f  %s%s%s%s%s  relief x%.2f%s  %s",
                  FrameRateText(fly).c_str(), fly.camera.x, fly.camera.y, static_cast<double>(fly.camera.altitude),
                  static_cast<double>(fly.camera.heading), static_cast<double>(fly.settings.distance),
                  static_cast<double>(fly.settings.visibility), static_cast<double>(fly.hand.speed),
                  fly.look == Look::kVoxel ? "voxel" : "watercolour", fly.settings.levelOfDetail ? ", detail" : "",
                  fly.settings.wrapEdges ? ", wrapped" : ", clamped", fly.settings.smoothGround ? "" : ", blocky",
                  fly.hand.autopilot ? ", autopilot" : "", static_cast<double>(fly.settings.exaggeration),
                  ReliefWords(fly.maps), fly.maps.name.c_str());
    return text;
}

// The display record's window.
std::string StatusText(const FlyscapeState& fly)
{
    return StatusText(fly, Screen().width, Screen().height);
}

// Stderr, then the window's notices.
void Tell(FlyscapeState& fly, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName(), text.c_str());
    if (!fly.byHand) {
        return;
    }
    fly.notices.push_back(Notice{WordsForWindow(text), SecondsNow() + kNoticeSeconds});
    if (fly.notices.size() > kMostNotices) {
        fly.notices.erase(fly.notices.begin());
    }
}

// The window's projection, then each part that is shown.
void DrawOverlay(FlyscapeState& fly)
{
    SetOrtho2D(Screen().width, Screen().height);
    if (AwaitingFirstMaps(fly) && LoadUnderWay(fly.load)) {
        DrawFirstLoad(fly);
    } else if (fly.helpShown) {
        DrawHelp();
    }
    if (fly.recording.file.is_open()) {
        DrawRecordingMarker();
    }
    float bottom = static_cast<float>(Screen().height);
    if (fly.statusShown) {
        const std::string status = StatusText(fly);
        bottom -= PanelHeight(status) + kMargin;
        DrawPanelText(status, kMargin, bottom);
    }
    DrawNotices(fly, bottom);
}
