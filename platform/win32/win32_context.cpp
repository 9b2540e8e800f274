// The OpenGL context on Win32 and WGL: the window's device context, the one pixel format, the
// context made current on it, and presenting a frame (SwapBuffers).
#include <windows.h>

#include "platform/platform.h"

namespace {

// The pixel format every window asks for: RGBA, 32 colour bits, 16 depth bits, double-buffered.
constexpr WORD kPixelFormatSize = 40;
constexpr WORD kPixelFormatVersion = 1;
constexpr DWORD kPixelFormatFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
static_assert(kPixelFormatFlags == 0x25, "window, OpenGL, double buffer");
constexpr BYTE kColourBits = 32;
constexpr BYTE kDepthBits = 16;

} // namespace

// The window's device context, taken once with GetDC and never released.
DeviceHandle WindowDevice(WindowHandle window)
{
    if (window == nullptr) {
        return nullptr;
    }
    return GetDC(static_cast<HWND>(window));
}

// ChoosePixelFormat and SetPixelFormat with the one request, then wglCreateContext and
// wglMakeCurrent; null when no context could be made.
RenderHandle CreateRenderContext(DeviceHandle device)
{
    HDC deviceContext = static_cast<HDC>(device);
    if (deviceContext == nullptr) {
        return nullptr;
    }
    PIXELFORMATDESCRIPTOR request;
    ZeroMemory(&request, sizeof(request));
    request.nSize = kPixelFormatSize;
    request.nVersion = kPixelFormatVersion;
    request.dwFlags = kPixelFormatFlags;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = kColourBits;
    request.cDepthBits = kDepthBits;
    request.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(deviceContext, &request);
    SetPixelFormat(deviceContext, format, &request);
    HGLRC context = wglCreateContext(deviceContext);
    wglMakeCurrent(deviceContext, context);
    return context;
}

// SwapBuffers; failures are ignored.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (device != nullptr) {
        SwapBuffers(static_cast<HDC>(device));
    }
}
