// The toolkit window's events on Win32: the window procedure that records window events in the
// shared list (a close request recorded and ignored) and, once interactive input has started,
// hands input messages to the shared input queue; the Tab / Shift+Tab accelerators, and the pump
// that takes one message per call with PeekMessageA.
#include <windows.h>

#include "platform/event_list.h"
#include "platform/interactive_input.h"
#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

// Command numbers of the two accelerators: focus to the next / previous child control.
constexpr WORD kNextControlCommand = 1;
constexpr WORD kPreviousControlCommand = 2;
// What WM_ACTIVATE is answered with: handled, without the default focus change.
constexpr LRESULT kActivateHandled = 1;
// The most messages one pump of interactive input handles: as many as the input queue holds.
constexpr int kMaxMessagesPerPump = kMaxInputEvents;

struct MessageState {
    HACCEL accelerators = nullptr; // Tab / Shift+Tab (ToolkitAccelerators)
    bool minimisedOrMaximised = false; // the last size change minimised or maximised the window
    bool interactive = false;      // input messages go to the shared input queue (StartMessageInput)
} messages;

// The event a WM_SIZE stands for: minimise, maximise, restore (back from either) or a size change.
int32_t SizeEventCode(WPARAM kind)
{
    switch (kind) {
    case SIZE_MINIMIZED:
        messages.minimisedOrMaximised = true;
        return kWindowEventMinimise;
    case SIZE_MAXIMIZED:
        messages.minimisedOrMaximised = true;
        return kWindowEventMaximise;
    case SIZE_RESTORED:
        if (messages.minimisedOrMaximised) {
            messages.minimisedOrMaximised = false;
            return kWindowEventRestore;
        }
        return kWindowEventSize;
    default:
        return kWindowEventSize;
    }
}

} // namespace

// Records what the window is told and answers as the message table says; before interactive input
// starts no key is handled.
LRESULT CALLBACK ToolkitWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT answer = 0;
    if (messages.interactive && QueueInputMessage(window, message, wParam, lParam, &answer)) {
        return answer;
    }
    switch (message) {
    case WM_CLOSE:
        RecordWindowEvent(kWindowEventClose);
        return 0;
    case WM_MOVE:
        RecordWindowEvent(kWindowEventMove);
        return 0;
    case WM_SIZE:
        RecordWindowEvent(SizeEventCode(wParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            RecordWindowEvent(kWindowEventActivate);
        }
        return kActivateHandled;
    case WM_ERASEBKGND:
        RecordWindowEvent(kWindowEventRepaint);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_GETMINMAXINFO:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Tab and Shift+Tab as virtual keys without menu highlight; made on first use.
HACCEL ToolkitAccelerators()
{
    if (messages.accelerators == nullptr) {
        ACCEL entries[2];
        entries[0].fVirt = FVIRTKEY | FNOINVERT;
        entries[0].key = VK_TAB;
        entries[0].cmd = kNextControlCommand;
        entries[1].fVirt = FVIRTKEY | FSHIFT | FNOINVERT;
        entries[1].key = VK_TAB;
        entries[1].cmd = kPreviousControlCommand;
        messages.accelerators = CreateAcceleratorTableA(entries, 2);
    }
    return messages.accelerators;
}

// Nothing recorded, and no size change remembered.
void ResetEvents()
{
    ForgetRecordedEvents();
    messages.minimisedOrMaximised = false;
}

// Input messages reach the shared input queue from now on, and Tab is a key, not an accelerator.
void StartMessageInput()
{
    messages.interactive = true;
}

// PeekMessageA with PM_REMOVE | PM_NOYIELD, one message at most; the toolkit window's
// accelerators see it first when that window is the active one (until interactive input starts),
// then TranslateMessage and DispatchMessageA. Returns the message number, 0 when the queue was empty.
int32_t DispatchOneMessage()
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        return 0;
    }
    HWND active = GetActiveWindow();
    const bool taken = !messages.interactive && active != nullptr && active == ToolkitWindowHandle() &&
                       TranslateAcceleratorA(active, ToolkitAccelerators(), &message) != 0;
    if (!taken) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int32_t>(message.message);
}

// DispatchOneMessage until the queue is empty, at most kMaxMessagesPerPump times: Windows keeps
// making mouse moves and timer messages while the pump runs, so it stops at the bound.
void PumpInputMessages()
{
    for (int handled = 0; handled < kMaxMessagesPerPump && DispatchOneMessage() != 0; ++handled) {
    }
}
