// The OpenGL context in a browser: WebGL 2 on the canvas, made through emscripten's GL layer so
// that its emulation of OpenGL 1.1's immediate mode starts with it.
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
