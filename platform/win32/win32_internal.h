// What the Win32 backend's own files share and nothing above platform/ sees: the toolkit
// window's handle and class, the window procedure, the recorded-event list and the pictures.
#pragma once

#include <windows.h>

// The toolkit window, or null when none exists.
HWND ToolkitWindowHandle();

// Destroys the toolkit window if there is one and unregisters its window class.
void DestroyToolkitWindow();

// The toolkit window's procedure: records window events as the message table says.
LRESULT CALLBACK ToolkitWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the Tab / Shift+Tab accelerator table once; null when it cannot be made.
HACCEL ToolkitAccelerators();

// Forgets every recorded event.
void ResetEvents();

// Gives back the memory of the recorded-event list.
void ReleaseEventMemory();
