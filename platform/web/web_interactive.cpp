// Interactive input in a browser: the page's events go to the shared input queue (web_events.cpp),
// the first standard game pad through the Gamepad API, and full screen on the whole screen for the
// canvas (its drawing size following).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string_view>

#include "platform/interactive_input.h"
#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

// The standard game pad's axes and analog buttons (the Gamepad API's "standard" mapping).
constexpr int kLeftStickX = 0;
constexpr int kLeftStickY = 1;
constexpr int kRightStickX = 2;
constexpr int kRightStickY = 3;
constexpr int kLeftTriggerButton = 6;
constexpr int kRightTriggerButton = 7;
// The raw scale the shared mapping takes: sticks to 32767, triggers to 255.
constexpr double kRawStickScale = 32767.0;
constexpr int32_t kRawTriggerScale = 255;

struct InteractiveState {
    bool started = false;        // StartInteractiveInput has run with a window
    bool fullScreen = false;     // the canvas fills the screen at the screen's size
    int windowedWidth = 0;       // the canvas's drawing size before full screen
    int windowedHeight = 0;
} interactive;

// The screen's size in CSS pixels, written as two ints at out.
EM_JS(void, ScreenSize, (int* out), {
    HEAP32[out >> 2] = Math.round(window.innerWidth);
    HEAP32[(out >> 2) + 1] = Math.round(window.innerHeight);
});

// Asks for the canvas's full screen (a key press just before counts as the user's doing); the
// answer comes as a full-screen change.
EM_JS(void, AskCanvasFullScreen, (), {
    const canvas = Module["canvas"];
    if (canvas && canvas.requestFullscreen) {
        canvas.requestFullscreen({ navigationUI: "hide" }).then(() => {
            if (navigator.keyboard && navigator.keyboard.lock) {
                navigator.keyboard.lock(["Escape"]).catch(() => {});
            }
        }).catch(() => {});
    }
});

// A raw stick value for the shared mapping.
int32_t RawStick(double axis)
{
    return static_cast<int32_t>(std::lround(axis * kRawStickScale));
}

// A raw trigger value for the shared mapping.
int32_t RawTrigger(double press)
{
    return static_cast<int32_t>(std::lround(press * kRawTriggerScale));
}

} // namespace

// Once, with the window: input is queued from now on. The canvas keeps its place on the page; a
// browser has no sizing border or close box for it.
void StartInteractiveInput()
{
    if (interactive.started || !ToolkitWindowOpen()) {
        return;
    }
    interactive.started = true;
    BeginInputQueue();
}

// The first game pad with the standard mapping; nothing connected without one.
ControllerState ReadController()
{
    if (!interactive.started || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return ControllerState{};
    }
    const int count = emscripten_get_num_gamepads();
    for (int index = 0; index < count; ++index) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(index, &pad) != EMSCRIPTEN_RESULT_SUCCESS || pad.connected == 0 ||
            std::string_view(pad.mapping) != "standard" || pad.numAxes <= kRightStickY ||
            pad.numButtons <= kRightTriggerButton) {
            continue;
        }
        RawController raw;
        raw.leftX = RawStick(pad.axis[kLeftStickX]);
        raw.leftY = RawStick(pad.axis[kLeftStickY]);
        raw.rightX = RawStick(pad.axis[kRightStickX]);
        raw.rightY = RawStick(pad.axis[kRightStickY]);
        raw.leftTrigger = RawTrigger(pad.analogButton[kLeftTriggerButton]);
        raw.rightTrigger = RawTrigger(pad.analogButton[kRightTriggerButton]);
        raw.triggerFullScale = kRawTriggerScale;
        return ControllerFromRaw(raw);
    }
    return ControllerState{};
}

// Full screen for the canvas, or back; the size comes with the full-screen change.
void SetDesktopFullScreen(bool fullScreen)
{
    if (!ToolkitWindowOpen()) {
        return;
    }
    if (fullScreen) {
        AskCanvasFullScreen();
    } else {
        LeaveFullScreen();
    }
}

// Once input runs, the canvas takes the screen's size in full screen and its own size again after.
void FullScreenChanged(bool fullScreen)
{
    if (!interactive.started || fullScreen == interactive.fullScreen) {
        return;
    }
    interactive.fullScreen = fullScreen;
    int width = 0;
    int height = 0;
    if (fullScreen) {
        emscripten_get_canvas_element_size(kCanvasSelector, &interactive.windowedWidth, &interactive.windowedHeight);
        int screen[2] = {0, 0};
        ScreenSize(screen);
        width = screen[0];
        height = screen[1];
    } else {
        width = interactive.windowedWidth;
        height = interactive.windowedHeight;
    }
    if (width > 0 && height > 0) {
        emscripten_set_canvas_element_size(kCanvasSelector, width, height);
        QueueResize(width, height);
    }
}
