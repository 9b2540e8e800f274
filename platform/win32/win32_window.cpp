// The toolkit's window on Win32: its class, the window in its two forms, the focus and the
// client size.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

constexpr const char* kWindowClassName = "WindowClass_0";
// The module's icon resource; the programs carry none, so the class gets no icon.
constexpr WORD kIconResource = 1;
// The system's arrow cursor (IDC_ARROW), spelled as its number so the narrow call takes it
// whether or not UNICODE is defined.
constexpr WORD kArrowCursorResource = 32512;

// The windowed form: a title bar and a thin border, no window menu, so no close box.
constexpr DWORD kWindowedStyle = WS_CAPTION;
// The full-screen form: no frame, no title bar, shown maximised.
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_MAXIMIZE;
static_assert(kWindowedStyle == 0x00C00000, "title bar only");
static_assert(kFullScreenStyle == 0x81000000, "popup, maximised");

struct WindowState {
    HWND window = nullptr;    // the toolkit window (CreateToolkitWindow)
    bool classRegistered = false; // RegisterClassA was called (CreateToolkitWindow)
} windowState;

// Registers the toolkit's window class; its result is not examined.
void RegisterToolkitClass(HINSTANCE instance)
{
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = ToolkitWindowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(kArrowCursorResource));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassA(&windowClass);
    windowState.classRegistered = true;
}

// The windowed form: the outer rectangle AdjustWindowRect gives for the client size, each
// dimension cut to the primary screen, centred (halves truncated); shown normally.
HWND CreateWindowedForm(HINSTANCE instance, const char* title, int width, int height)
{
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, kWindowedStyle, FALSE);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    if (outerWidth > screenWidth) {
        outerWidth = screenWidth;
    }
    if (outerHeight > screenHeight) {
        outerHeight = screenHeight;
    }
    const int x = (screenWidth - outerWidth) / 2;
    const int y = (screenHeight - outerHeight) / 2;
    HWND window = CreateWindowExA(0, kWindowClassName, title, kWindowedStyle, x, y, outerWidth, outerHeight, nullptr,
                                  nullptr, instance, nullptr);
    if (window != nullptr) {
        ShowWindow(window, SW_SHOWNORMAL);
    }
    return window;
}

// The full-screen form: frameless at (0, 0), width x height, shown maximised.
HWND CreateFullScreenForm(HINSTANCE instance, const char* title, int width, int height)
{
    HWND window = CreateWindowExA(0, kWindowClassName, title, kFullScreenStyle, 0, 0, width, height, nullptr, nullptr,
                                  instance, nullptr);
    if (window != nullptr) {
        ShowWindow(window, SW_SHOWMAXIMIZED);
    }
    return window;
}

} // namespace

// The toolkit window in the requested form, shown; null when it could not be made. A window
// still open from an earlier call is destroyed first: there is only ever one.
WindowHandle CreateToolkitWindow(const char* title, int width, int height, bool fullScreen)
{
    DestroyToolkitWindow();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterToolkitClass(instance);
    windowState.window = fullScreen ? CreateFullScreenForm(instance, title, width, height)
                                    : CreateWindowedForm(instance, title, width, height);
    return windowState.window;
}

// SetForegroundWindow, then SetFocus; results ignored.
void RaiseAndFocus(WindowHandle window)
{
    if (window == nullptr || window != windowState.window) {
        return;
    }
    SetForegroundWindow(static_cast<HWND>(window));
    SetFocus(static_cast<HWND>(window));
}

// GetClientRect's size; 0 x 0 without the window.
void WindowClientSize(WindowHandle window, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (window == nullptr || window != ToolkitWindowHandle()) {
        return;
    }
    RECT client;
    if (GetClientRect(static_cast<HWND>(window), &client)) {
        *width = client.right - client.left;
        *height = client.bottom - client.top;
    }
}

// The toolkit window, or null.
HWND ToolkitWindowHandle()
{
    return windowState.window;
}

// DestroyWindow, then UnregisterClassA; the OpenGL context and device context are left alone.
void DestroyToolkitWindow()
{
    if (windowState.window != nullptr) {
        DestroyWindow(windowState.window);
        windowState.window = nullptr;
    }
    if (windowState.classRegistered) {
        UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr));
        windowState.classRegistered = false;
    }
}
