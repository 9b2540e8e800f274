// Interactive input on Win32: the toolkit window given a sizing border and a close box, its key,
// pointer, wheel, size and dropped-file messages turned into the shared input queue's events,
// controllers through XInput, and full screen as a frameless window over the monitor. XInput and
// the shell's drop procedures are loaded at run time, so the programs import no DLL beyond those
// every Windows has.
#include <windows.h>
#include <windowsx.h>
#include <shellapi.h>
#include <xinput.h>

#include <string>

#include "platform/interactive_input.h"
#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

// The frame interactive input gives the windowed form: title bar, window menu with its close
// box, sizing border, minimise and maximise boxes.
constexpr DWORD kResizableStyle = WS_OVERLAPPEDWINDOW;
// The desktop full-screen form: no frame at all.
constexpr DWORD kDesktopFullScreenStyle = WS_POPUP;

// Where a key message's lParam carries the key's scan code, its "extended" mark (the second of
// two keys with one code, such as the arrows beside the keypad) and "the key was down already".
constexpr int kScanCodeShift = 16;
constexpr LPARAM kScanCodeMask = 0xFF;
constexpr LPARAM kExtendedKeyBit = LPARAM{1} << 24;
constexpr LPARAM kWasDownBit = LPARAM{1} << 30;
// An extended key's code in the table below: its scan code plus this.
constexpr int kExtended = 0x100;

// The letter and digit rows as scan codes number them: each row's first key and its keys in order.
struct KeyRow {
    int firstScanCode;
    const char* keys;
};
constexpr KeyRow kCharacterRows[] = {
    {0x02, "1234567890"},
    {0x10, "QWERTYUIOP"},
    {0x1E, "ASDFGHJKL"},
    {0x2C, "ZXCVBNM"},
};

// The other keys by their scan code (plus kExtended for an extended one), in the contract's order.
constexpr int kNamedScanCodes[kKeyF1 - kKeyEscape] = {
    0x01,             0x1C,             0x0F,             0x39,           0x0E,           // Escape .. Backspace
    kExtended + 0x48, kExtended + 0x50, kExtended + 0x4B, kExtended + 0x4D,                 // arrows
    kExtended + 0x49, kExtended + 0x51, kExtended + 0x47, kExtended + 0x4F,                 // page up .. end
    0x0D,             0x0C,             0x2A,             0x1D,           0x38,           // plus .. alt
};
// Second keys with the same meaning: keypad Enter, keypad plus and minus, right Shift, Control and Alt.
constexpr int kSecondScanCodes[][2] = {
    {kExtended + 0x1C, kKeyReturn}, {0x4E, kKeyPlus},           {0x4A, kKeyMinus},
    {0x36, kKeyShift},              {kExtended + 0x1D, kKeyControl}, {kExtended + 0x38, kKeyAlt},
};
// F1..F10 run without a gap; F11 and F12 come later.
constexpr int kF1ScanCode = 0x3B;
constexpr int kF10 = 10;
constexpr int kF11ScanCode = 0x57;
constexpr int kF12ScanCode = 0x58;

// The mouse buttons a drag may hold (wParam of a mouse message).
constexpr WPARAM kAnyButton = MK_LBUTTON | MK_MBUTTON | MK_RBUTTON;
// DragQueryFileA's index that asks how many files were dropped.
constexpr UINT kCountDroppedFiles = 0xFFFFFFFF;

// How often XInput is asked again for a controller when none was connected: asking about an
// empty slot is slow on Windows, so it is not done every frame.
constexpr ULONGLONG kControllerSearchMilliseconds = 1000;
// XInput's libraries, newest first, and its full trigger value.
constexpr const char* kXInputLibraries[] = {"xinput1_4.dll", "xinput9_1_0.dll"};
constexpr int32_t kTriggerFullScale = 255;
// The shell's library, for dropped files.
constexpr const char* kShellLibrary = "shell32.dll";

using XInputGetStateProc = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
using DragAcceptFilesProc = void(WINAPI*)(HWND, BOOL);
using DragQueryFileProc = UINT(WINAPI*)(HDROP, UINT, LPSTR, UINT);
using DragFinishProc = void(WINAPI*)(HDROP);

struct InteractiveState {
    XInputGetStateProc getState = nullptr;       // XInput's, when a library was found
    DWORD controllerSlot = 0;                    // the slot read last
    bool controllerConnected = false;            // that slot answered last time
    ULONGLONG lastSearch = 0;                    // GetTickCount64 at the last search of all slots
    bool searched = false;                       // a search has been made
    DragQueryFileProc dragQueryFile = nullptr;   // the shell's, when it could be loaded
    DragFinishProc dragFinish = nullptr;
    bool desktopFullScreen = false;              // SetDesktopFullScreen(true) is in force
    LONG_PTR savedStyle = 0;                     // the window's style before it
    RECT savedRectangle{};                       // and its outer rectangle
} interactive;

// A procedure of a loaded library as the type it has; null when it is missing.
template <typename Proc>
Proc LoadedProc(HMODULE library, const char* name)
{
    if (library == nullptr) {
        return nullptr;
    }
    // Through a procedure type without parameters, which converts to any other without a warning.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The key at this place on the keyboard; kKeyNone for a key the contract does not name.
int32_t KeyAt(int scanCode)
{
    for (const KeyRow& row : kCharacterRows) {
        const int index = scanCode - row.firstScanCode;
        if (index >= 0 && index < static_cast<int>(std::char_traits<char>::length(row.keys))) {
            return row.keys[index];
        }
    }
    if (scanCode >= kF1ScanCode && scanCode < kF1ScanCode + kF10) {
        return kKeyF1 + (scanCode - kF1ScanCode);
    }
    if (scanCode == kF11ScanCode || scanCode == kF12ScanCode) {
        return kKeyF1 + kF10 + (scanCode - kF11ScanCode);
    }
    for (int index = 0; index < kKeyF1 - kKeyEscape; ++index) {
        if (kNamedScanCodes[index] == scanCode) {
            return kKeyEscape + index;
        }
    }
    for (const auto& second : kSecondScanCodes) {
        if (second[0] == scanCode) {
            return second[1];
        }
    }
    return kKeyNone;
}

// The key a key message is about: its scan code from lParam, or from the virtual key when the
// sender left it out (a program that fakes keys may).
int32_t KeyOfMessage(WPARAM virtualKey, LPARAM lParam)
{
    int scanCode = static_cast<int>((lParam >> kScanCodeShift) & kScanCodeMask);
    if (scanCode == 0) {
        scanCode = static_cast<int>(MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC));
    }
    return KeyAt(scanCode + ((lParam & kExtendedKeyBit) != 0 ? kExtended : 0));
}

// Queues a key message. System keys other than Alt and F10 still go on to the window procedure,
// so Alt+F4 still asks to close; Alt and F10 alone would open the window menu, so they stop here.
bool QueueKeyMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    QueueKey(KeyOfMessage(wParam, lParam), down, down && (lParam & kWasDownBit) != 0);
    const bool systemKey = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    return !systemKey || wParam == VK_MENU || wParam == VK_F10;
}

// Queues a button message; the pointer is captured while any button is down, so a drag that
// leaves the window still ends with its button-up.
void QueueButtonMessage(HWND window, int32_t button, bool down, WPARAM wParam, LPARAM lParam)
{
    QueueButton(button, down, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (down) {
        SetCapture(window);
    } else if ((wParam & kAnyButton) == 0 && GetCapture() == window) {
        ReleaseCapture();
    }
}

// Queues each dropped file's path, then the end of the drop, and lets the shell free the drop.
void QueueDroppedFiles(HDROP drop)
{
    if (interactive.dragQueryFile == nullptr || interactive.dragFinish == nullptr) {
        return;
    }
    const UINT count = interactive.dragQueryFile(drop, kCountDroppedFiles, nullptr, 0);
    std::string path;
    for (UINT index = 0; index < count; ++index) {
        const UINT length = interactive.dragQueryFile(drop, index, nullptr, 0);
        path.assign(length + 1, '\0');
        const UINT copied = interactive.dragQueryFile(drop, index, path.data(), length + 1);
        QueueDrop(path.data(), copied);
    }
    interactive.dragFinish(drop);
    QueueDropEnd();
}

// The window takes dropped files from the shell, whose procedures are loaded for it.
void AcceptDroppedFiles(HWND window)
{
    HMODULE shell = LoadLibraryA(kShellLibrary);
    const auto dragAcceptFiles = LoadedProc<DragAcceptFilesProc>(shell, "DragAcceptFiles");
    interactive.dragQueryFile = LoadedProc<DragQueryFileProc>(shell, "DragQueryFileA");
    interactive.dragFinish = LoadedProc<DragFinishProc>(shell, "DragFinish");
    if (dragAcceptFiles != nullptr) {
        dragAcceptFiles(window, TRUE);
    }
}

// The windowed form gets the resizable frame around the same client rectangle; a frameless
// (full-screen) window is left as it is.
void MakeResizable(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    if ((style & WS_POPUP) != 0) {
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const DWORD resizable = kResizableStyle | (static_cast<DWORD>(style) & WS_VISIBLE);
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(resizable));
    AdjustWindowRect(&client, resizable, FALSE);
    SetWindowPos(window, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// XInputGetState from the newest XInput library there is; null without one.
XInputGetStateProc LoadXInput()
{
    for (const char* name : kXInputLibraries) {
        const auto getState = LoadedProc<XInputGetStateProc>(LoadLibraryA(name), "XInputGetState");
        if (getState != nullptr) {
            return getState;
        }
    }
    return nullptr;
}

// The state of the controller in use, looking through every slot again at most once a second
// while none answers; false when none is connected.
bool ConnectedControllerState(XINPUT_STATE* state)
{
    if (interactive.controllerConnected &&
        interactive.getState(interactive.controllerSlot, state) == ERROR_SUCCESS) {
        return true;
    }
    interactive.controllerConnected = false;
    const ULONGLONG now = GetTickCount64();
    if (interactive.searched && now - interactive.lastSearch < kControllerSearchMilliseconds) {
        return false;
    }
    interactive.searched = true;
    interactive.lastSearch = now;
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        if (interactive.getState(slot, state) == ERROR_SUCCESS) {
            interactive.controllerSlot = slot;
            interactive.controllerConnected = true;
            return true;
        }
    }
    return false;
}

} // namespace

// Once, with the toolkit window: input is queued from now on, the window gets its sizing border
// and close box and takes dropped files, and XInput is loaded.
void StartInteractiveInput()
{
    HWND window = ToolkitWindowHandle();
    if (window == nullptr || !StartInputQueueOnce()) {
        return;
    }
    StartMessageInput();
    MakeResizable(window);
    AcceptDroppedFiles(window);
    interactive.getState = LoadXInput();
}

// Keys, pointer, buttons, wheel and drops are queued and answered here; a size change and a
// focus loss are queued and left to the window procedure too.
bool QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer)
{
    *answer = 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return QueueKeyMessage(message, wParam, lParam);
    case WM_MOUSEMOVE:
        QueuePointerMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        QueueButtonMessage(window, kButtonLeft, true, wParam, lParam);
        return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        QueueButtonMessage(window, kButtonMiddle, true, wParam, lParam);
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        QueueButtonMessage(window, kButtonRight, true, wParam, lParam);
        return true;
    case WM_LBUTTONUP:
        QueueButtonMessage(window, kButtonLeft, false, wParam, lParam);
        return true;
    case WM_MBUTTONUP:
        QueueButtonMessage(window, kButtonMiddle, false, wParam, lParam);
        return true;
    case WM_RBUTTONUP:
        QueueButtonMessage(window, kButtonRight, false, wParam, lParam);
        return true;
    case WM_MOUSEWHEEL:
        QueueWheel(static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA));
        return true;
    case WM_DROPFILES:
        QueueDroppedFiles(reinterpret_cast<HDROP>(wParam));
        return true;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            QueueResize(LOWORD(lParam), HIWORD(lParam));
        }
        return false;
    case WM_KILLFOCUS:
        ReleaseHeldKeys();
        return false;
    default:
        return false;
    }
}

// The first connected XInput controller's sticks (y turned to point down) and triggers.
ControllerState ReadController()
{
    XINPUT_STATE state;
    if (interactive.getState == nullptr || !ConnectedControllerState(&state)) {
        return ControllerState{};
    }
    RawController raw;
    raw.leftX = state.Gamepad.sThumbLX;
    raw.leftY = -int32_t{state.Gamepad.sThumbLY};
    raw.rightX = state.Gamepad.sThumbRX;
    raw.rightY = -int32_t{state.Gamepad.sThumbRY};
    raw.leftTrigger = state.Gamepad.bLeftTrigger;
    raw.rightTrigger = state.Gamepad.bRightTrigger;
    raw.triggerFullScale = kTriggerFullScale;
    return ControllerFromRaw(raw);
}

// A frameless window over the whole monitor it is on, or the saved style and rectangle again; a
// window opened full screen (frameless already) is left as it is.
void SetDesktopFullScreen(bool fullScreen)
{
    HWND window = ToolkitWindowHandle();
    if (window == nullptr || fullScreen == interactive.desktopFullScreen) {
        return;
    }
    if (!fullScreen) {
        // Back to the saved size while still frameless, then the frame: a desktop that fits a
        // newly framed window to the screen finds it small already.
        const RECT& saved = interactive.savedRectangle;
        SetWindowPos(window, nullptr, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top,
                     SWP_NOZORDER | SWP_NOOWNERZORDER);
        SetWindowLongPtrA(window, GWL_STYLE, interactive.savedStyle);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        interactive.desktopFullScreen = false;
        return;
    }
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    if ((style & WS_POPUP) != 0 ||
        !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    interactive.savedStyle = style;
    GetWindowRect(window, &interactive.savedRectangle);
    const DWORD frameless = kDesktopFullScreenStyle | (static_cast<DWORD>(style) & WS_VISIBLE);
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(frameless));
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    interactive.desktopFullScreen = true;
}
