// Keys and the cursor in a browser: Escape polled with "down now or pressed since the last query"
// meaning from the page's key events (the page has to have the keyboard: a browser tells a page
// nothing of other windows), and the pointer as a pixel of the canvas, or in a row the page pins.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

// Poll result bits: the key is down now / it was pressed since the previous query.
constexpr int32_t kEscapeDownNow = 0x8000;
constexpr int32_t kEscapePressedSince = 0x0001;
// The column a pinned row is read in.
constexpr int kPinnedColumn = 0;

// 1 with the row at row when the page pins the pointer's row (Module.gorskPointerRow, a whole
// number; -1 puts the pointer off the canvas), else 0.
EM_JS(int, PinnedPointerRow, (int* row), {
    const pinned = Module["gorskPointerRow"];
    if (!Number.isInteger(pinned)) {
        return 0;
    }
    HEAP32[row >> 2] = pinned;
    return 1;
});

} // namespace

// Non-zero when Escape is down in the page or was pressed there since the previous call; clears
// the "pressed since" mark.
int32_t PollEscapeKey()
{
    int32_t state = TakeEscapePressMark() ? kEscapePressedSince : 0;
    if (EscapeHeld()) {
        state |= kEscapeDownNow;
    }
    return state;
}

// The pointer's last position in the page as a canvas pixel (it may lie outside the canvas), or
// column 0 of the row the page pins; false without the window or before the pointer has moved
// over the page.
bool CursorClientPosition(WindowHandle window, int* x, int* y)
{
    if (window == nullptr || window != ToolkitWindowHandle()) {
        return false;
    }
    int row = 0;
    if (PinnedPointerRow(&row) != 0) {
        *x = kPinnedColumn;
        *y = row;
        return true;
    }
    double clientX = 0.0;
    double clientY = 0.0;
    if (!LastPointerPosition(&clientX, &clientY)) {
        return false;
    }
    CanvasPixelAt(clientX, clientY, x, y);
    return true;
}
