// What a column renderer draws into: the toolkit's OpenGL points (ToolkitPoints in gorsk.h), a
// recording for tests, the benchmark's counter, flyscape's CPU frame. A renderer is a template over
// its sink and calls nothing else to draw, so tests, the benchmark and fast paths choose what
// stands behind it, and each sink's calls are direct (inlined where the sink allows it).
//
// A sink is any type with these two members:
//   void SetColor(float red, float green, float blue, float alpha); // colour of every later point
//   void Plot(int32_t x, int32_t y); // one point of the current colour, later points over earlier
// Channels run 0..1 as a rule; larger values are passed on unchanged, as OpenGL takes them.
// Coordinates are integers of the projection the renderer draws under.
//
// Header only: a renderer includes it without linking the toolkit or OpenGL.
#pragma once

#include <cstdint>

// The sink over two plain function pointers and a context: what a sink looks like where its type
// cannot be a template parameter (a program's description, the tests' recording).
struct PointSink {
    void (*setColor)(void* self, float red, float green, float blue, float alpha) = nullptr;
    void (*plot)(void* self, int32_t x, int32_t y) = nullptr;
    void* self = nullptr; // what the two operations draw into; handed back to them as it is

    void SetColor(float red, float green, float blue, float alpha) const { setColor(self, red, green, blue, alpha); }
    void Plot(int32_t x, int32_t y) const { plot(self, x, y); }
};
