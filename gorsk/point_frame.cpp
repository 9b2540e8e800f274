// Frames in memory for the point sink.
#include "gorsk/point_frame.h"

// Every pixel the fill word; the storage is kept when the size stays.
void ResetPixelFrame(PixelFrame& frame, int width, int height, uint32_t fill)
{
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}
