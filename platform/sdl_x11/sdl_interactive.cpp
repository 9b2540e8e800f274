// Interactive input on SDL2: the toolkit window made resizable with the desktop's ordinary frame,
// SDL's key, pointer, wheel and drop events turned into the shared input queue's events, game
// controllers through SDL_GameController, and full screen on the desktop's mode.
#include <SDL2/SDL.h>

#include "platform/interactive_input.h"
#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"
#include "platform/sdl_x11/x11_desktop.h"

namespace {

// Keys by their place on the keyboard (SDL's scan codes), for those not counted in a run.
struct PlacedKey {
    SDL_Scancode scancode;
    KeyCode key;
};
constexpr PlacedKey kPlacedKeys[] = {
    {SDL_SCANCODE_ESCAPE, kKeyEscape},     {SDL_SCANCODE_RETURN, kKeyReturn},
    {SDL_SCANCODE_KP_ENTER, kKeyReturn},   {SDL_SCANCODE_TAB, kKeyTab},
    {SDL_SCANCODE_SPACE, kKeySpace},       {SDL_SCANCODE_BACKSPACE, kKeyBackspace},
    {SDL_SCANCODE_UP, kKeyUp},             {SDL_SCANCODE_DOWN, kKeyDown},
    {SDL_SCANCODE_LEFT, kKeyLeft},         {SDL_SCANCODE_RIGHT, kKeyRight},
    {SDL_SCANCODE_PAGEUP, kKeyPageUp},     {SDL_SCANCODE_PAGEDOWN, kKeyPageDown},
    {SDL_SCANCODE_HOME, kKeyHome},         {SDL_SCANCODE_END, kKeyEnd},
    {SDL_SCANCODE_EQUALS, kKeyPlus},       {SDL_SCANCODE_KP_PLUS, kKeyPlus},
    {SDL_SCANCODE_MINUS, kKeyMinus},       {SDL_SCANCODE_KP_MINUS, kKeyMinus},
    {SDL_SCANCODE_LSHIFT, kKeyShift},      {SDL_SCANCODE_RSHIFT, kKeyShift},
    {SDL_SCANCODE_LCTRL, kKeyControl},     {SDL_SCANCODE_RCTRL, kKeyControl},
    {SDL_SCANCODE_LALT, kKeyAlt},          {SDL_SCANCODE_RALT, kKeyAlt},
};
// SDL's F-key scan codes run F1..F12 without a gap.
constexpr int kFunctionKeys = 12;

struct InteractiveState {
    bool controllersStarted = false;        // SDL's game controller subsystem is up
    SDL_GameController* controller = nullptr; // the controller ReadController reads, once found
} interactive;

// The key at this place on the keyboard; kKeyNone for a key the contract does not name.
int32_t KeyAt(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return kKeyA + (scancode - SDL_SCANCODE_A);
    }
    // The digit row runs 1..9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return kKey0 + 1 + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return kKey0;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode < SDL_SCANCODE_F1 + kFunctionKeys) {
        return kKeyF1 + (scancode - SDL_SCANCODE_F1);
    }
    for (const PlacedKey& placed : kPlacedKeys) {
        if (placed.scancode == scancode) {
            return placed.key;
        }
    }
    return kKeyNone;
}

// True for an event SDL addressed to the toolkit window.
bool ForToolkitWindow(Uint32 windowId)
{
    SDL_Window* window = ToolkitSdlWindow();
    return window != nullptr && windowId == SDL_GetWindowID(window);
}

// The contract's button for SDL's; 0 for the extra buttons it does not name.
int32_t ButtonOf(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return kButtonLeft;
    case SDL_BUTTON_MIDDLE:
        return kButtonMiddle;
    case SDL_BUTTON_RIGHT:
        return kButtonRight;
    default:
        return 0;
    }
}

// Queues what a window event means for input: the new size, or the keys released with the focus.
void QueueWindowChange(const SDL_WindowEvent& change)
{
    if (!ForToolkitWindow(change.windowID)) {
        return;
    }
    if (change.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        QueueResize(change.data1, change.data2);
    } else if (change.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ReleaseHeldKeys();
    }
}

// The wheel's turn in steps away from the user, fractions included.
float WheelSteps(const SDL_MouseWheelEvent& wheel)
{
    const float steps = wheel.preciseY;
    return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
}

// The first attached game controller, opened once and kept while it stays attached; null when none.
SDL_GameController* AttachedController()
{
    if (interactive.controller != nullptr && SDL_GameControllerGetAttached(interactive.controller) == SDL_TRUE) {
        return interactive.controller;
    }
    if (interactive.controller != nullptr) {
        SDL_GameControllerClose(interactive.controller);
        interactive.controller = nullptr;
    }
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index) == SDL_TRUE) {
            interactive.controller = SDL_GameControllerOpen(index);
            if (interactive.controller != nullptr) {
                break;
            }
        }
    }
    return interactive.controller;
}

} // namespace

// Once, with the toolkit window: input is queued from now on, the window gets its sizing border
// and close box, and game controllers are looked for.
void StartInteractiveInput()
{
    SDL_Window* window = ToolkitSdlWindow();
    if (window == nullptr || !StartInputQueueOnce()) {
        return;
    }
    StartEventInput();
    X11LetInputIn(window);
    SDL_SetWindowResizable(window, SDL_TRUE);
    X11SetOrdinaryFrame(window);
    // Their events go nowhere (the filter lets none in); SDL still updates the controllers' state
    // on every pump while those events are made.
    interactive.controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Keys and buttons of the toolkit window, its pointer and wheel, drops and size changes.
void QueueInteractiveEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (ForToolkitWindow(event.key.windowID)) {
            QueueKey(KeyAt(event.key.keysym.scancode), event.type == SDL_KEYDOWN, event.key.repeat != 0);
        }
        break;
    case SDL_MOUSEMOTION:
        if (ForToolkitWindow(event.motion.windowID) && event.motion.which != SDL_TOUCH_MOUSEID) {
            QueuePointerMove(event.motion.x, event.motion.y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ForToolkitWindow(event.button.windowID) && ButtonOf(event.button.button) != 0) {
            QueueButton(ButtonOf(event.button.button), event.type == SDL_MOUSEBUTTONDOWN, event.button.x,
                        event.button.y);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (ForToolkitWindow(event.wheel.windowID) && event.wheel.which != SDL_TOUCH_MOUSEID) {
            QueueWheel(WheelSteps(event.wheel));
        }
        break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
        // The filter lets no drop into SDL's queue, so its path is freed here.
        if (event.type == SDL_DROPFILE && event.drop.file != nullptr) {
            QueueDrop(event.drop.file, SDL_strlen(event.drop.file));
        }
        SDL_free(event.drop.file);
        break;
    case SDL_DROPCOMPLETE:
        QueueDropEnd();
        break;
    case SDL_WINDOWEVENT:
        QueueWindowChange(event.window);
        break;
    default:
        break;
    }
}

// The first attached game controller's sticks and triggers; nothing connected without one.
ControllerState ReadController()
{
    if (!interactive.controllersStarted || AttachedController() == nullptr) {
        return ControllerState{};
    }
    SDL_GameController* controller = interactive.controller;
    RawController raw;
    raw.leftX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    raw.leftY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    raw.rightX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    raw.rightY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY);
    raw.leftTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    raw.rightTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    raw.triggerFullScale = SDL_JOYSTICK_AXIS_MAX;
    return ControllerFromRaw(raw);
}

// SDL's full screen on the desktop's mode, or the window as it was; a window opened in a display
// mode of its own is left as it is.
void SetDesktopFullScreen(bool fullScreen)
{
    SDL_Window* window = ToolkitSdlWindow();
    if (window == nullptr) {
        return;
    }
    const Uint32 fullScreenFlags = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (fullScreenFlags == SDL_WINDOW_FULLSCREEN) {
        return;
    }
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}
