// What the user is shown or handed on Win32: the credit box and the Yes/No question, both modal
// MessageBoxA boxes without an owner window, and the files the program writes, which stay where
// they were written.
#include <windows.h>

#include "platform/platform.h"

// Returns once the box is confirmed (or could not be shown).
void ShowMessage(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_OK);
}

// True only for IDYES; a box that could not be shown (0) counts as No.
bool AskYesNo(const char* text, const char* caption)
{
    return MessageBoxA(nullptr, text, caption, MB_YESNO) == IDYES;
}

// The file stays where the program wrote it.
void OfferWrittenFile(const char* /*path*/)
{
}
