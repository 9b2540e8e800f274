// Frames in memory in a browser: the canvas holds the WebGL context the programs draw with, and a
// canvas has one context only, so the pixels go to a 2D canvas of their own laid exactly over it
// (putImageData: a copy, against WebGL's texture upload and quad), which lets the pointer through
// to the canvas beneath and is hidden again when the canvas presents its own picture. In the
// browser's full screen only the canvas shows, and frames take WebGL again.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

// 1 when the page has the canvas and it is not in the browser's full screen.
EM_JS(int, PixelsCanShow, (), {
    const canvas = Module["canvas"];
    return canvas && canvas.parentNode && document.fullscreenElement !== canvas ? 1 : 0;
});

// The words at pixels (bytes R, G, B, A) into the 2D canvas over the canvas (made the first time,
// laid over it each time: the page may have moved or scaled it), shown.
EM_JS(void, PutPixelsOverCanvas, (const void* pixels, int width, int height), {
    const canvas = Module["canvas"];
    let over = Module["gorskPixelCanvas"];
    if (!over) {
        over = document.createElement("canvas");
        over.id = "canvas-pixels";
        over.style.position = "absolute";
        over.style.pointerEvents = "none";
        over.setAttribute("aria-hidden", "true");
        Module["gorskPixelCanvas"] = over;
        Module["gorskPixelContext"] = over.getContext("2d", { alpha: false });
    }
    if (over.parentNode !== canvas.parentNode || over.previousSibling !== canvas) {
        canvas.after(over);
    }
    if (over.width !== width || over.height !== height) {
        over.width = width;
        over.height = height;
    }
    // The canvas's shown size to the fraction of a pixel (the page may scale it to any).
    const box = canvas.getBoundingClientRect();
    over.style.left = canvas.offsetLeft + "px";
    over.style.top = canvas.offsetTop + "px";
    over.style.width = box.width + "px";
    over.style.height = box.height + "px";
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module["gorskPixelContext"].putImageData(new ImageData(bytes, width, height), 0, 0);
    over.style.display = "block";
});

// The 2D canvas hidden, when there is one.
EM_JS(void, HidePixelCanvas, (), {
    const over = Module["gorskPixelCanvas"];
    if (over) {
        over.style.display = "none";
    }
});

// Every 2D canvas of an earlier run out of the page.
EM_JS(void, RemovePixelCanvases, (), {
    document.querySelectorAll("#canvas-pixels").forEach(over => over.remove());
    Module["gorskPixelCanvas"] = null;
});

} // namespace

// While the canvas is on the page and not in full screen.
bool PresentsPixels()
{
    return ToolkitWindowOpen() && PixelsCanShow() != 0;
}

// Over the canvas, then shown as a buffer swap shows a frame.
bool PresentPixels(WindowHandle window, const uint32_t* pixels, int width, int height)
{
    if (window == nullptr || window != ToolkitWindowHandle() || pixels == nullptr || width <= 0 || height <= 0 ||
        PixelsCanShow() == 0) {
        return false;
    }
    PutPixelsOverCanvas(pixels, width, height);
    ShowPageFrame();
    return true;
}

// Hidden until the next PresentPixels.
void HidePresentedPixels()
{
    HidePixelCanvas();
}

// None left.
void RemovePresentedPixels()
{
    RemovePixelCanvases();
}
