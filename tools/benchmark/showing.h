// The ways of putting a frame in memory on the window, measured in the window that is open, each
// in turn: the toolkit's two routes (a texture and a quad; the window's frame in memory, handed to
// the platform's own presentation) and glDrawPixels, each from a frame of rows and of columns.
// Built for every desktop backend: the benchmark runs it on SDL, gorsk-show-benchmark under Wine.
#pragma once

#include "tools/benchmark/figures.h"

// The ways, in the order of the figures.
constexpr int kShowWays = 6;
// What each way is called in the tables and the JSON file.
struct ShowWayName {
    const char* label;
    const char* key;
};
constexpr ShowWayName kShowWayNames[kShowWays] = {
    {"texture sub-image and a quad, rows", "texture_rows"},
    {"the same, columns (the quad transposes)", "texture_columns"},
    {"glDrawPixels, rows", "draw_pixels_rows"},
    {"the same, columns transposed first", "draw_pixels_columns"},
    {"the platform's own, rows", "platform_rows"},
    {"the same, columns transposed on the way", "platform_columns"},
};

// Returns once the window server has taken everything sent to it (the window's size is asked of it
// after the frame): its share of a presentation is charged to the frame that sent it, not to the
// frame the server would otherwise work beside on a machine of few processors.
void AwaitWindowServer();

// A frame of width x height (the window's size, Screen()) shown and presented each way in turn, 120
// times, each timed from its first call until the window server has taken the presentation and the
// event pump has run once (Wine hands GDI's drawing on to the X server from the pump).
void MeasureShowing(int width, int height, Spread (&show)[kShowWays]);
