#pragma once
// The display objects the back-end draws with: the software device, the
// window's back buffer and its default depth buffer, and the device-lost
// report every failed creation goes through.

#include "host/gfx/types.h"

#include <cstdint>

namespace host::gfx {
class Device;
}

struct GraphicsDisplay {
    host::gfx::Device* device = nullptr;
    host::gfx::TextureId backBuffer {};
    host::gfx::TextureId defaultDepth {};
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    // 0: render targets are single-sampled (the software device has no
    // multisampling, so it stays 0).
    int32_t sampleCount = 0;
    bool deviceLost = false;
};

GraphicsDisplay& GetGraphicsDisplay();
// Null while no device exists.
host::gfx::Device* GetGraphicsDevice();

// Makes the device and the back-end's built-in objects; false when the
// device cannot be made. threadCount 0 uses every core.
bool GraphicsCreateDevice(int32_t width, int32_t height, int32_t threadCount);
// Releases everything of the back-end and the device.
void GraphicsDestroyDevice();

// The shared report of a failed device call ("call" may be empty).
void CheckD3DResult(bool ok, const char* call, const char* file, int32_t line);

// Marks the drawing cull rectangle stale; read by sprite culling.
void InvalidateCullRect();
bool CullRectIsStale();
void SetCullRectStale(bool stale);

// Debug console output of the back-end (shown only with debug output on).
void GraphicsDebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
