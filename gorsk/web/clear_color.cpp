// The clear colour in a browser: WebGL turns a clear colour into bytes its own way (0.7 gives 179
// in Chromium's software WebGL where Mesa gives 178), so each channel is rounded first to the byte
// a desktop's OpenGL makes of it; a whole number of 255ths then gives that byte in either. The
// picture held in memory after a clear (points.cpp) is cleared to the same bytes.
#include <GL/gl.h>

#include "gorsk/point_frame.h"
#include "gorsk/target.h"
#include "gorsk/web/held_picture.h"

namespace {

// The channel as the byte a desktop's OpenGL stores, back in 0..1.
float RoundedChannel(float channel)
{
    return static_cast<float>(ChannelByte(channel)) / kChannelScale;
}

} // namespace

// The colour ClearScreen fills with, each channel rounded to OpenGL's byte first.
void ClearColor(float red, float green, float blue, float alpha)
{
    glClearColor(RoundedChannel(red), RoundedChannel(green), RoundedChannel(blue), RoundedChannel(alpha));
    KeepClearWord(PixelWord(red, green, blue, alpha));
}
