// Frames in memory in a browser: the canvas holds the WebGL context the programs draw with, and a
// canvas has one context only, so frames reach it through WebGL (the toolkit's texture quad).
#include "platform/platform.h"

// Not without a 2D context.
bool PresentsPixels()
{
    return false;
}

// Nothing is shown.
bool PresentPixels(WindowHandle /*window*/, const uint32_t* /*pixels*/, int /*width*/, int /*height*/)
{
    return false;
}
