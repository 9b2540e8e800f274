// Full screen in a browser: instead of a display mode, the browser's full screen for the canvas,
// asked for right after the click that answered "Fullscreen?" (browsers grant it only so). The
// canvas keeps its own size in pixels and is shown over the whole screen, its shape kept. A refusal
// is a refused mode.
#include <emscripten.h>

#include <string>

#include "platform/platform.h"

namespace {

// Room for the browser's reason for a refusal.
constexpr int kReasonBytes = 512;

struct DisplayModeState {
    std::string refusal; // why the last request was refused
} modeState;

// 1 once the canvas is shown full screen (Escape then still comes to the page where the browser can
// be asked to leave it there); 0, with the browser's reason in reason, when it is refused.
EM_ASYNC_JS(int, RequestCanvasFullScreen, (char* reason, int capacity), {
    const canvas = Module["canvas"];
    const say = text => { stringToUTF8(text, reason, capacity); return 0; };
    if (!canvas || !canvas.requestFullscreen) {
        return say("this browser offers no full screen");
    }
    try {
        await canvas.requestFullscreen({ navigationUI: "hide" });
    } catch (error) {
        return say(String(error && error.message ? error.message : error));
    }
    // While the keyboard is locked, a press of Escape reaches the page (holding it leaves full screen).
    try {
        if (navigator.keyboard && navigator.keyboard.lock) {
            await navigator.keyboard.lock(["Escape"]);
        }
    } catch (ignored) {
    }
    return 1;
});

} // namespace

// The browser's full screen for the canvas, whatever the size and depth (the canvas is scaled); a
// refusal keeps the mode looked for and the browser's reason in one line.
bool SetDisplayMode(int width, int height, int bitsPerPixel)
{
    char reason[kReasonBytes] = {};
    if (RequestCanvasFullScreen(reason, kReasonBytes) != 0) {
        return true;
    }
    modeState.refusal = "no full screen for " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                        std::to_string(bitsPerPixel) + " bits per pixel: the browser refused it (" + reason + ")";
    return false;
}

// The last refusal's line, or "".
const char* DisplayModeRefusal()
{
    return modeState.refusal.c_str();
}
