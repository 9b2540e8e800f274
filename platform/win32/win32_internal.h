// What the Win32 backend's own files share and nothing above platform/ sees: the toolkit
// window's handle, the window procedure and accelerators, the pump's reset and the system's
// wording of errors.
#pragma once

#include <windows.h>

#include <string>

#include "platform/backend.h"

// The toolkit window, or null when none exists.
HWND ToolkitWindowHandle();

// The toolkit window's procedure: records window events as the message table says.
LRESULT CALLBACK ToolkitWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the Tab / Shift+Tab accelerator table once; null when it cannot be made.
HACCEL ToolkitAccelerators();

// Forgets every recorded event and what the pump remembers of earlier messages.
void ResetEvents();

// From now on the window procedure hands input messages to QueueInputMessage and the pump leaves
// Tab to the window. Called once, by StartInteractiveInput.
void StartMessageInput();

// Queues what an input message to the toolkit window means (keys, pointer, buttons with the
// capture while one is down, the wheel, dropped files, the new size, keys released with the
// focus). True when that is all the message needs, with the window procedure's answer in answer;
// false when the window procedure must still handle it.
bool QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);

// The system's wording of the calling thread's last error, on one line; "no reason given" if none.
std::string LastErrorText();
