// What the web backend's own files share and nothing above platform/ sees: the canvas that is the
// toolkit window, the page's events and the way a point of the page becomes a canvas pixel. The
// page itself (site/page.js) hands this backend a Module.gorskPage object with its
// dialogs, title bar and downloads, the canvas as Module.canvas, and for a run held at a frame (a
// test's still) Module.gorskHoldAt and Module.gorskPointerRow.
#pragma once

#include "platform/backend.h"

// The CSS selector of the canvas, for emscripten's HTML5 API (the page gives it this id).
constexpr const char* kCanvasSelector = "#canvas";

// True while the toolkit window (the canvas, shown) exists.
bool ToolkitWindowOpen();

// The toolkit window's handle while it exists, else null.
void* ToolkitWindowHandle();

// The canvas pixel under a point of the page given in CSS pixels from the viewport's top-left
// (an event's clientX and clientY): scaled from the canvas's shown size to its drawing size, with
// the bands that keep its shape in full screen taken off. May lie outside the canvas.
void CanvasPixelAt(double clientX, double clientY, int* x, int* y);

// Starts listening to the page: keys (Escape for PollEscapeKey, and every key once interactive
// input starts), the pointer's position, the focus and full-screen changes. Called once, when the
// window is made; the listeners go with the run (emscripten removes them at exit).
void StartPageEvents();

// Forgets every recorded event, the Escape mark and what the pointer and keys were.
void ResetPageEvents();

// True when an Escape press reached the page since the previous call; clears the mark.
bool TakeEscapePressMark();

// True when an Escape press reached the page since TakeEscapePressMark last cleared the mark; the
// mark stays.
bool EscapePressWaiting();

// True while Escape is held down in the page.
bool EscapeHeld();

// The pointer's last position in the page in CSS pixels, and whether any has been seen.
bool LastPointerPosition(double* clientX, double* clientY);

// Shows the frame drawn for the window (the canvas's, or the pixels over it) as a buffer swap does:
// counts it on the page, returns at the browser's next animation frame, and holds a held frame.
void ShowPageFrame();

// The pixels PresentPixels put over the canvas are hidden (the canvas's own picture shows again).
void HidePresentedPixels();

// Removes the pixels of an earlier run from the page.
void RemovePresentedPixels();

// Leaves the browser's full screen if the canvas has it.
void LeaveFullScreen();

// Called by the page events when the canvas enters or leaves the browser's full screen: the
// desktop full screen of interactive input follows (the canvas takes the screen's size, or its
// own again) and the new size is queued.
void FullScreenChanged(bool fullScreen);
