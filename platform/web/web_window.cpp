// The toolkit's window in a browser: the page's canvas, its drawing size the window's client size,
// its title shown in the page's title bar above it; the point of the page under a canvas pixel.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

struct WindowState {
    bool open = false; // the canvas is the toolkit window (CreateToolkitWindow .. DestroyToolkitWindow)
} windowState;

// The window's handle: what the toolkit holds, never looked into.
char windowToken = 0;

// The page's title bar shows the title (Module.gorskPage.showTitle); nothing without a page.
EM_JS(void, ShowTitleOnPage, (const char* title), {
    const page = Module["gorskPage"];
    if (page && page.showTitle) {
        page.showTitle(UTF8ToString(title));
    }
});

// 1 when the page handed the program a canvas.
EM_JS(int, PageHasCanvas, (), {
    return Module["canvas"] ? 1 : 0;
});

// The canvas pixel under a page point, written as two ints at out: the shown box (content box,
// less the bands object-fit: contain leaves in full screen) scaled to the drawing size.
EM_JS(void, CanvasPixelOf, (double clientX, double clientY, int* out), {
    const canvas = Module["canvas"];
    let x = -1;
    let y = -1;
    if (canvas) {
        const box = canvas.getBoundingClientRect();
        let left = box.left;
        let top = box.top;
        let width = box.width;
        let height = box.height;
        if (document.fullscreenElement === canvas && canvas.width > 0 && canvas.height > 0) {
            const scale = Math.min(width / canvas.width, height / canvas.height);
            left += (width - canvas.width * scale) / 2;
            top += (height - canvas.height * scale) / 2;
            width = canvas.width * scale;
            height = canvas.height * scale;
        }
        if (width > 0 && height > 0) {
            x = Math.floor((clientX - left) * canvas.width / width);
            y = Math.floor((clientY - top) * canvas.height / height);
        }
    }
    HEAP32[out >> 2] = x;
    HEAP32[(out >> 2) + 1] = y;
});

// Takes the canvas out of the browser's full screen, and the keyboard lock with it.
EM_JS(void, ExitCanvasFullScreen, (), {
    if (navigator.keyboard && navigator.keyboard.unlock) {
        navigator.keyboard.unlock();
    }
    if (document.fullscreenElement && document.exitFullscreen) {
        document.exitFullscreen().catch(() => {});
    }
});

} // namespace

// The canvas at width x height pixels, titled; in full screen it already fills the screen (the
// browser granted it to SetDisplayMode). Null when the page has no canvas.
WindowHandle CreateToolkitWindow(const char* title, int width, int height, bool /*fullScreen*/)
{
    DestroyToolkitWindow();
    RemovePresentedPixels();
    if (width <= 0 || height <= 0 || PageHasCanvas() == 0) {
        return nullptr;
    }
    emscripten_set_canvas_element_size(kCanvasSelector, width, height);
    ShowTitleOnPage(title);
    windowState.open = true;
    StartPageEvents();
    return &windowToken;
}

// The canvas takes the keyboard focus.
void RaiseAndFocus(WindowHandle window)
{
    if (window != nullptr && window == ToolkitWindowHandle()) {
        EM_ASM({
            const canvas = Module["canvas"];
            if (canvas && canvas.focus) {
                canvas.focus({ preventScroll: true });
            }
        });
    }
}

// The canvas's drawing size; 0 x 0 without the window.
void WindowClientSize(WindowHandle window, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (window != nullptr && window == ToolkitWindowHandle()) {
        emscripten_get_canvas_element_size(kCanvasSelector, width, height);
    }
}

// True while the canvas is the toolkit window.
bool ToolkitWindowOpen()
{
    return windowState.open;
}

// The handle while the window exists.
void* ToolkitWindowHandle()
{
    return windowState.open ? &windowToken : nullptr;
}

// Out of full screen; the window is gone.
void DestroyToolkitWindow()
{
    if (windowState.open) {
        LeaveFullScreen();
    }
    windowState.open = false;
}

// The canvas pixel under the page point.
void CanvasPixelAt(double clientX, double clientY, int* x, int* y)
{
    int pixel[2] = {-1, -1};
    CanvasPixelOf(clientX, clientY, pixel);
    *x = pixel[0];
    *y = pixel[1];
}

// The browser's full screen ends.
void LeaveFullScreen()
{
    ExitCanvasFullScreen();
}
