// Keys and the cursor on Win32: Escape through GetAsyncKeyState, the cursor through GetCursorPos
// and ScreenToClient.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

// GetAsyncKeyState(VK_ESCAPE) as it comes: non-zero when the key is down now or was pressed
// since the previous query, whichever window has the focus.
int32_t PollEscapeKey()
{
    return static_cast<int32_t>(static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)));
}

// The cursor in client coordinates (it may lie outside the client area); false without the window.
bool CursorClientPosition(WindowHandle window, int* x, int* y)
{
    if (window == nullptr || window != ToolkitWindowHandle()) {
        return false;
    }
    POINT cursor;
    if (!GetCursorPos(&cursor)) {
        return false;
    }
    ScreenToClient(static_cast<HWND>(window), &cursor);
    *x = cursor.x;
    *y = cursor.y;
    return true;
}
