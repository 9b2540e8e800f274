// The page's events in a browser, through emscripten's HTML5 API: the browser calls these listeners
// whenever the program has handed it control (a sleep, a swap, a dialog). Escape presses and the
// pointer's position (a mouse's, or a finger's on the canvas) are noted for the polling
// procedures; window events (focus, full screen) are recorded in the shared list; once interactive
// input starts, keys, buttons, the pointer, a finger dragged on the canvas (as the left button),
// the wheel, the keys of the page's own on-screen buttons and what the page was given to fly become
// the shared input queue's events. Keys are the program's while the canvas (or the page itself)
// has the focus; while one of the page's controls has it, only Escape is, and Tab always moves the
// focus between the canvas and the page's controls, as a browser's keyboard users expect.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/event_list.h"
#include "platform/interactive_input.h"
#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

// Keys by their place on the keyboard (KeyboardEvent.code), for those not counted in a run.
struct PlacedKey {
    const char* code;
    KeyCode key;
};
constexpr PlacedKey kPlacedKeys[] = {
    {"Escape", kKeyEscape},        {"Enter", kKeyReturn},         {"NumpadEnter", kKeyReturn},
    {"Tab", kKeyTab},              {"Space", kKeySpace},          {"Backspace", kKeyBackspace},
    {"ArrowUp", kKeyUp},           {"ArrowDown", kKeyDown},       {"ArrowLeft", kKeyLeft},
    {"ArrowRight", kKeyRight},     {"PageUp", kKeyPageUp},        {"PageDown", kKeyPageDown},
    {"Home", kKeyHome},            {"End", kKeyEnd},              {"Equal", kKeyPlus},
    {"NumpadAdd", kKeyPlus},       {"Minus", kKeyMinus},          {"NumpadSubtract", kKeyMinus},
    {"ShiftLeft", kKeyShift},      {"ShiftRight", kKeyShift},     {"ControlLeft", kKeyControl},
    {"ControlRight", kKeyControl}, {"AltLeft", kKeyAlt},          {"AltRight", kKeyAlt},
};
// The function keys the contract names, F1..F12.
constexpr int kFunctionKeys = 12;
// The finger that stands for the left button: the first one on the canvas, till it lifts.
constexpr int kNoFinger = -1;
// Mouse buttons as the page numbers them: main, auxiliary (the wheel), secondary.
constexpr unsigned short kPageButtonMain = 0;
constexpr unsigned short kPageButtonAuxiliary = 1;
constexpr unsigned short kPageButtonSecondary = 2;
// The wheel's distances per step: a notch scrolls 100 pixels, or 3 lines, or one page.
constexpr double kPixelsPerWheelStep = 100.0;
constexpr double kLinesPerWheelStep = 3.0;
// Room for a key's code from the page ("ArrowLeft"), with its ending zero.
constexpr int kKeyCodeBytes = 32;
// Room for one dropped path, with its ending zero.
constexpr int kDropPathBytes = static_cast<int>(kMaxDroppedPathBytes) + 1;
// What TakePageDrop hands out.
constexpr int kNoDrop = 0;
constexpr int kDroppedPath = 1;
constexpr int kDropEnded = 2;

struct PageEventState {
    bool listening = false;      // the listeners are registered (StartPageEvents)
    bool escapePressed = false;  // an Escape press since the last query
    bool escapeHeld = false;     // Escape is down
    bool pointerSeen = false;    // a pointer position has come
    double pointerX = 0.0;       // the pointer's last position in the page, CSS pixels
    double pointerY = 0.0;
    int finger = kNoFinger;      // the touch on the canvas that is the left button
} events;

// 1 when a key belongs to the program: the canvas or the page itself has the focus, not one of
// the page's controls (a button, a link, a field).
EM_JS(int, CanvasHasKeys, (), {
    const focused = document.activeElement;
    return !focused || focused === document.body || focused === document.documentElement || focused === Module["canvas"]
               ? 1 : 0;
});

// The contract's key at this place on the keyboard; kKeyNone for one it does not name.
int32_t KeyAt(const char* code)
{
    const std::size_t length = std::strlen(code);
    if (length == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z') {
        return kKeyA + (code[3] - 'A');
    }
    if (length == 6 && std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9') {
        return kKey0 + (code[5] - '0');
    }
    if ((length == 2 || length == 3) && code[0] == 'F') {
        int number = 0;
        for (std::size_t i = 1; i < length; ++i) {
            number = code[i] >= '0' && code[i] <= '9' ? number * 10 + (code[i] - '0') : -1;
            if (number < 0) {
                break;
            }
        }
        if (number >= 1 && number <= kFunctionKeys) {
            return kKeyF1 + number - 1;
        }
    }
    for (const PlacedKey& placed : kPlacedKeys) {
        if (std::strcmp(placed.code, code) == 0) {
            return placed.key;
        }
    }
    return kKeyNone;
}

// The contract's button for the page's; 0 for the extra buttons.
int32_t ButtonOf(unsigned short pageButton)
{
    switch (pageButton) {
    case kPageButtonMain:
        return kButtonLeft;
    case kPageButtonAuxiliary:
        return kButtonMiddle;
    case kPageButtonSecondary:
        return kButtonRight;
    default:
        return 0;
    }
}

// Escape for the polling; every named key for the input queue once it runs. A key the program
// takes does nothing else on the page (no scrolling, no focus moving on Tab).
EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* key, void* /*unused*/)
{
    const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    const int32_t code = KeyAt(key->code);
    if (code == kKeyEscape) {
        events.escapePressed = events.escapePressed || down;
        events.escapeHeld = down;
    }
    if (!InputQueueStarted()) {
        return code == kKeyEscape ? EM_TRUE : EM_FALSE;
    }
    // A key released goes to the program whatever has the focus, so none stays held.
    if (code == kKeyNone || code == kKeyTab || (down && code != kKeyEscape && CanvasHasKeys() == 0)) {
        if (!down && code != kKeyNone) {
            QueueKey(code, false, false);
        }
        return EM_FALSE;
    }
    QueueKey(code, down, down && key->repeat != 0);
    return EM_TRUE;
}

// The pointer's position anywhere in the page; queued as a move of the canvas pixel once input runs.
EM_BOOL OnPointerMove(int /*eventType*/, const EmscriptenMouseEvent* mouse, void* /*unused*/)
{
    events.pointerSeen = true;
    events.pointerX = static_cast<double>(mouse->clientX);
    events.pointerY = static_cast<double>(mouse->clientY);
    if (InputQueueStarted()) {
        int x = 0;
        int y = 0;
        CanvasPixelAt(events.pointerX, events.pointerY, &x, &y);
        QueuePointerMove(x, y);
    }
    return EM_FALSE;
}

// A button pressed on the canvas, or released anywhere (a drag may end off the canvas).
EM_BOOL OnButton(int eventType, const EmscriptenMouseEvent* mouse, void* /*unused*/)
{
    const int32_t button = ButtonOf(mouse->button);
    if (!InputQueueStarted() || button == 0) {
        return EM_FALSE;
    }
    int x = 0;
    int y = 0;
    CanvasPixelAt(static_cast<double>(mouse->clientX), static_cast<double>(mouse->clientY), &x, &y);
    QueueButton(button, eventType == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
    // A press on the canvas keeps the focus on it and starts no text selection.
    return eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

// The wheel over the canvas, in steps away from the user; the page does not scroll meanwhile.
EM_BOOL OnWheel(int /*eventType*/, const EmscriptenWheelEvent* wheel, void* /*unused*/)
{
    if (!InputQueueStarted()) {
        return EM_FALSE;
    }
    double steps = -wheel->deltaY;
    if (wheel->deltaMode == DOM_DELTA_PIXEL) {
        steps /= kPixelsPerWheelStep;
    } else if (wheel->deltaMode == DOM_DELTA_LINE) {
        steps /= kLinesPerWheelStep;
    }
    QueueWheel(static_cast<float>(steps));
    return EM_TRUE;
}

// The canvas pixel under the finger that is the left button, or false when none of the event's
// touches is it.
bool FingerPixel(const EmscriptenTouchEvent* touch, bool changedOnly, int* x, int* y, double* clientX,
                 double* clientY)
{
    for (int i = 0; i < touch->numTouches; ++i) {
        const EmscriptenTouchPoint& point = touch->touches[i];
        if (point.identifier == events.finger && (!changedOnly || point.isChanged != 0)) {
            *clientX = static_cast<double>(point.clientX);
            *clientY = static_cast<double>(point.clientY);
            CanvasPixelAt(*clientX, *clientY, x, y);
            return true;
        }
    }
    return false;
}

// A finger on the canvas is the pointer, and pressed, the left button: its first touch presses
// it where the finger is, moving it moves the pointer (dragged, for a program that takes input),
// lifting it releases the button. The page neither scrolls nor zooms meanwhile, and no mouse
// events are made of it.
EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* touch, void* /*unused*/)
{
    if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART && events.finger == kNoFinger) {
        for (int i = 0; i < touch->numTouches; ++i) {
            if (touch->touches[i].isChanged != 0) {
                events.finger = touch->touches[i].identifier;
                break;
            }
        }
    }
    int x = 0;
    int y = 0;
    double clientX = 0.0;
    double clientY = 0.0;
    const bool lifted = eventType == EMSCRIPTEN_EVENT_TOUCHEND || eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    if (!FingerPixel(touch, eventType != EMSCRIPTEN_EVENT_TOUCHMOVE, &x, &y, &clientX, &clientY)) {
        return EM_TRUE;
    }
    events.pointerSeen = true;
    events.pointerX = clientX;
    events.pointerY = clientY;
    if (InputQueueStarted()) {
        QueuePointerMove(x, y);
        if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART || lifted) {
            QueueButton(kButtonLeft, !lifted, x, y);
        }
    }
    if (lifted) {
        events.finger = kNoFinger;
    }
    return EM_TRUE;
}

// The page lost the keyboard: every key counts as released.
EM_BOOL OnBlur(int /*eventType*/, const EmscriptenFocusEvent* /*focus*/, void* /*unused*/)
{
    events.escapeHeld = false;
    events.finger = kNoFinger;
    if (InputQueueStarted()) {
        ReleaseHeldKeys();
    }
    return EM_FALSE;
}

// The page has the keyboard again.
EM_BOOL OnFocus(int /*eventType*/, const EmscriptenFocusEvent* /*focus*/, void* /*unused*/)
{
    RecordWindowEvent(kWindowEventActivate);
    return EM_FALSE;
}

// The canvas entered or left full screen: its shown size changed.
EM_BOOL OnFullScreenChange(int /*eventType*/, const EmscriptenFullscreenChangeEvent* change, void* /*unused*/)
{
    RecordWindowEvent(kWindowEventSize);
    FullScreenChanged(change->isFullscreen != 0);
    return EM_FALSE;
}

// The next of the paths the page was given (Module.gorskDropQueue: paths in emscripten's file
// system, "" closing each drop): kDroppedPath with the path in out, kDropEnded, or kNoDrop.
EM_JS(int, TakePageDrop, (char* out, int capacity), {
    const queue = Module["gorskDropQueue"];
    if (!queue || queue.length === 0) {
        return 0;
    }
    const path = queue.shift();
    if (path === "") {
        return 2;
    }
    stringToUTF8(path, out, capacity);
    return 1;
});

// The next key the page's own on-screen buttons pressed or released (Module.gorskPageKeys: objects
// { code, down }, code a KeyboardEvent.code): 1 with the code in out and down set when it went
// down, else 0.
EM_JS(int, TakePageKey, (char* out, int capacity, int* down), {
    const queue = Module["gorskPageKeys"];
    if (!queue || queue.length === 0) {
        return 0;
    }
    const press = queue.shift();
    stringToUTF8(String(press.code), out, capacity);
    HEAP32[down >> 2] = press.down ? 1 : 0;
    return 1;
});

// Every key the page's buttons pressed or released since the last look, as the keyboard's.
void TakePageKeys()
{
    char code[kKeyCodeBytes];
    int down = 0;
    while (TakePageKey(code, kKeyCodeBytes, &down) != 0) {
        const int32_t key = KeyAt(code);
        if (key != kKeyNone) {
            QueueKey(key, down != 0, false);
        }
    }
}

// Every path the page has been given since the last look, as drops.
void TakePageDrops()
{
    char path[kDropPathBytes];
    for (;;) {
        const int taken = TakePageDrop(path, kDropPathBytes);
        if (taken == kNoDrop) {
            return;
        }
        if (taken == kDropEnded) {
            QueueDropEnd();
        } else if (taken == kDroppedPath) {
            QueueDrop(path, std::strlen(path));
        }
    }
}

} // namespace

// The listeners, once: keys on the page's window, the pointer anywhere in the document, buttons,
// touches and the wheel on the canvas, the focus and full-screen changes.
void StartPageEvents()
{
    if (events.listening) {
        return;
    }
    events.listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnPointerMove);
    emscripten_set_mousedown_callback(kCanvasSelector, nullptr, EM_FALSE, OnButton);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnButton);
    emscripten_set_wheel_callback(kCanvasSelector, nullptr, EM_FALSE, OnWheel);
    emscripten_set_touchstart_callback(kCanvasSelector, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvasSelector, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvasSelector, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvasSelector, nullptr, EM_FALSE, OnTouch);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnFullScreenChange);
}

// Nothing recorded, no Escape, no pointer seen.
void ResetPageEvents()
{
    ForgetRecordedEvents();
    events.escapePressed = false;
    events.escapeHeld = false;
    events.pointerSeen = false;
    events.finger = kNoFinger;
}

// Reads and clears the Escape mark.
bool TakeEscapePressMark()
{
    const bool pressed = events.escapePressed;
    events.escapePressed = false;
    return pressed;
}

// Reads the Escape mark and leaves it.
bool EscapePressWaiting()
{
    return events.escapePressed;
}

// Escape is down in the page.
bool EscapeHeld()
{
    return events.escapeHeld;
}

// The pointer's last position, once one has come.
bool LastPointerPosition(double* clientX, double* clientY)
{
    *clientX = events.pointerX;
    *clientY = events.pointerY;
    return events.pointerSeen;
}

// The listeners have recorded what came while the program had handed the browser control; nothing
// waits in a queue here.
int32_t DispatchOneMessage()
{
    return 0;
}

// The listeners queue input as it comes; the page's buttons' keys and what the page was given to
// fly are taken here.
void PumpInputMessages()
{
    TakePageKeys();
    TakePageDrops();
}
