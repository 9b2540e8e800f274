// Presenting a frame on Win32: SwapBuffers on the window's device context.
#include <windows.h>

#include "platform/platform.h"

// SwapBuffers; failures are ignored.
void SwapDeviceBuffers(DeviceHandle device)
{
    if (device != nullptr) {
        SwapBuffers(static_cast<HDC>(device));
    }
}
