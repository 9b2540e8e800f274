// What the user is shown or handed on SDL2: the one-button message and the Yes/No question, shown
// without an owner window, and the files the program writes, which stay where they were written.
#include <SDL2/SDL.h>

#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"

namespace {

// Button numbers handed back by SDL's message box.
constexpr int kButtonNo = 0;
constexpr int kButtonYes = 1;
constexpr int kButtonOk = 2;

// The button the user chose, or -1 when the box could not be shown or was closed.
int ShowBox(const char* text, const char* caption, const SDL_MessageBoxButtonData* buttons, int buttonCount)
{
    StartVideo();
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = buttonCount;
    box.buttons = buttons;
    box.colorScheme = nullptr;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        return -1;
    }
    return chosen;
}

} // namespace

// Returns once the one-button box is confirmed or dismissed (or could not be shown).
void ShowMessage(const char* text, const char* caption)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonOk, "OK"},
    };
    ShowBox(text, caption, buttons, SDL_arraysize(buttons));
}

// True only when Yes was chosen; Return picks Yes, Escape and a failed box give No.
bool AskYesNo(const char* text, const char* caption)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kButtonYes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonNo, "No"},
    };
    return ShowBox(text, caption, buttons, SDL_arraysize(buttons)) == kButtonYes;
}

// The file stays where the program wrote it.
void OfferWrittenFile(const char* /*path*/)
{
}
