// What a column renderer draws into: the toolkit's OpenGL points (ToolkitPoints in gorsk.h), a
// recording for tests, the benchmark's counter, a CPU frame. A renderer is handed one and calls
// nothing else to draw, so tests, the benchmark and fast paths choose what stands behind it.
// Header only: a renderer includes it without linking the toolkit or OpenGL.
#pragma once

#include <cstdint>

// The two drawing operations of a column renderer, as plain function pointers over a context.
// setColor sets the colour of every later point (channels 0..1 as a rule; larger values are passed
// on unchanged, as OpenGL takes them); plot draws one point of the current colour at integer
// coordinates of the current projection, later points over earlier ones.
struct PointSink {
    void (*setColor)(void* self, float red, float green, float blue, float alpha) = nullptr;
    void (*plot)(void* self, int32_t x, int32_t y) = nullptr;
    void* self = nullptr; // what the two operations draw into; handed back to them as it is
};
