// The OpenGL context in a browser: WebGL 2 on the canvas, made through emscripten's GL layer so
// that its emulation of OpenGL 1.1's immediate mode starts with it; and presenting a frame: the
// browser shows what was drawn into the canvas once the program hands control back to it; the
// swap does so and waits for the page's next animation frame, so every frame is shown and the
// frame rate follows the display. A page may hold its run at one frame (the tests compare it with
// the desktop's still of that frame).
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

// The context's handle: what the toolkit holds, never looked into.
char contextToken = 0;

// 1 when a WebGL 2 context is current on the canvas. No alpha (as the desktop's frame buffer), a
// depth buffer (WebGL chooses its bits), no antialiasing, and a drawing buffer kept after it is
// shown, so the page can read the picture (screenshots, tests) between frames.
EM_JS(int, CreateCanvasContext, (), {
    const canvas = Module["canvas"];
    if (!canvas) {
        return 0;
    }
    const attributes = {
        alpha: false,
        depth: true,
        stencil: false,
        antialias: false,
        preserveDrawingBuffer: true,
        majorVersion: 2,
        minorVersion: 0,
    };
    return Browser.createContext(canvas, true, true, attributes) ? 1 : 0;
});

// How long a held run hands the browser control between two looks at Escape, in milliseconds.
constexpr unsigned int kHoldPauseMs = 10;

// Counts the frame on the page (Module.gorskFramesShown, which the page's tests read for frames
// per second) and returns at the browser's next animation frame, or after a second where a hidden
// page gets none, so a program in a background tab still ends when asked.
EM_ASYNC_JS(void, ShowFrame, (), {
    Module["gorskFramesShown"] = (Module["gorskFramesShown"] || 0) + 1;
    await new Promise(resolve => {
        const timer = setTimeout(resolve, 1000);
        requestAnimationFrame(() => { clearTimeout(timer); resolve(); });
    });
});

// 1 when the frame just shown is the one the page holds the run at: the page's Module.gorskHoldAt
// counts frames shown (the window's first, black one included).
EM_JS(int, HoldsThisFrame, (), {
    const holdAt = Module["gorskHoldAt"] || 0;
    return holdAt > 0 && Module["gorskFramesShown"] === holdAt ? 1 : 0;
});

} // namespace

// The canvas is its own device: buffer swaps go through it.
DeviceHandle WindowDevice(WindowHandle window)
{
    return window;
}

// The current context, or null where the browser offers no WebGL 2.
RenderHandle CreateRenderContext(DeviceHandle device)
{
    if (device == nullptr || device != ToolkitWindowHandle()) {
        return nullptr;
    }
    return CreateCanvasContext() != 0 ? &contextToken : nullptr;
}

// Hands the frame to the browser; a swap without the window does nothing. The canvas's own
// picture comes back in front of the pixels PresentPixels put over it.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (device == nullptr || device != ToolkitWindowHandle()) {
        return;
    }
    HidePresentedPixels();
    ShowPageFrame();
}

// Counted, then the browser's next animation frame; a held frame stays on show, with the browser in
// control, until Escape is down or pressed (the program's own test then sees it).
void ShowPageFrame()
{
    ShowFrame();
    if (HoldsThisFrame() != 0) {
        while (!EscapeHeld() && !EscapePressWaiting()) {
            emscripten_sleep(kHoldPauseMs);
        }
    }
}
