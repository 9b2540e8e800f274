// Presenting a frame in a browser: the browser shows what was drawn into the canvas once the
// program hands control back to it; the swap does so and waits for the page's next animation
// frame, so every frame is shown and the frame rate follows the display.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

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

} // namespace

// Hands the frame to the browser; a swap without the window does nothing.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (device != nullptr && device == ToolkitWindowHandle()) {
        ShowFrame();
    }
}
