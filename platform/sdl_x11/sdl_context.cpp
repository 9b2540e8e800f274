// The OpenGL context on SDL2: the frame buffer every window asks for, a current compatibility
// context on the toolkit window, and presenting a frame (the window's buffer swap).
#include <SDL2/SDL.h>

#include "platform/platform.h"
#include "platform/sdl_x11/sdl_internal.h"
#include "platform/sdl_x11/x11_desktop.h"

namespace {

// Colour, alpha and depth bits of the OpenGL frame buffer.
constexpr int kColourChannelBits = 8;
constexpr int kAlphaBits = 0;
constexpr int kDepthBits = 16;
// Buffer swaps never wait for the display's refresh.
constexpr int kSwapImmediately = 0;

} // namespace

// The frame buffer every window of this system asks for; must precede window creation.
void RequestFrameBuffer()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// The SDL window is its own device: buffer swaps go through it.
DeviceHandle WindowDevice(WindowHandle window)
{
    return window;
}

// A current compatibility context with swaps that never wait; null when none could be made. A
// window another program has destroyed ends the program with one line and exit code 1.
RenderHandle CreateRenderContext(DeviceHandle device)
{
    SDL_Window* window = static_cast<SDL_Window*>(device);
    if (window == nullptr) {
        return nullptr;
    }
    // SDL crashes making a context on a window that no longer exists.
    if (X11WindowGone(window)) {
        EndWithLostWindow();
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        // Destroyed in the meantime, the window is the better reason to give.
        if (X11WindowGone(window)) {
            EndWithLostWindow();
        }
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(kSwapImmediately);
    return context;
}

// Presents the back buffer; failures are ignored.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (device != nullptr) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(device));
    }
}
