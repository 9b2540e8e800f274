// Presenting a frame on SDL2: the window's buffer swap.
#include <SDL2/SDL.h>

#include "platform/platform.h"

// Presents the back buffer; failures are ignored.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (device != nullptr) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(device));
    }
}
