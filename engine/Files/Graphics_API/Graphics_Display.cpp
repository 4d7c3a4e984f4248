#include "engine/Files/Graphics_API/Graphics_Display.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "engine/Services/Services_Run.h"
#include "host/gfx/device.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gfx = host::gfx;

namespace {

constexpr uint32_t RESULT_DEVICE_REMOVED = 0x887A0005;
constexpr uint32_t RESULT_DEVICE_RESET = 0x887A0007;
constexpr uint32_t RESULT_FAIL = 0x80004005;

GraphicsDisplay g_display;
std::unique_ptr<gfx::Device> g_device;
bool g_cullStale = true;

}

GraphicsDisplay& GetGraphicsDisplay() { return g_display; }
gfx::Device* GetGraphicsDevice() { return g_display.device; }

bool GraphicsCreateDevice(int32_t width, int32_t height, int32_t threadCount)
{
    GraphicsDestroyDevice();
    gfx::DeviceOptions options;
    options.back_buffer_width = width;
    options.back_buffer_height = height;
    options.thread_count = threadCount;
    auto made = gfx::Device::create(options);
    if (made.is_error())
        return false;
    g_device = std::move(made.value());
    g_display = GraphicsDisplay {};
    g_display.device = g_device.get();
    g_display.backBuffer = g_device->back_buffer();
    g_display.backBufferWidth = width;
    g_display.backBufferHeight = height;
    gfx::TextureDesc depth;
    depth.width = width;
    depth.height = height;
    depth.format = gfx::Format::D24S8;
    depth.bind = gfx::BIND_DEPTH_STENCIL;
    auto depthMade = g_device->create_texture(depth);
    if (!depthMade.is_error())
        g_display.defaultDepth = depthMade.value();

    ResetTextureModuleForDevice();
    ResetVertexBuilder();
    StateManager::Init();
    ResetD3DStates();
    UpdateMaxTextureSize();
    CreateBuiltinTextures();
    CreateBuiltinShaders();
    ApplyViewportRect(0, 0, width, height);
    MarkD3DDirty(0x7FFF);
    return true;
}

void GraphicsDestroyDevice()
{
    if (g_device == nullptr)
        return;
    FlushVertexBatch();
    FreeBuiltinTextures();
    ReleaseBatchResources();
    for (GPUTexture* t = FirstGPUTexture(); t; t = t->next)
        ReleaseGPUObjects(t);
    ReleaseStateObjects();
    ResetTextureModuleForDevice();
    g_display = GraphicsDisplay {};
    g_device.reset();
}

void CheckD3DResult(bool ok, const char* call, const char* file, int32_t line)
{
    if (ok || g_display.deviceLost)
        return;
    const gfx::DeviceStatus status = g_display.device ? g_display.device->status() : gfx::DeviceStatus::Ready;
    const bool lost = status != gfx::DeviceStatus::Ready;
    const char* slash = std::strrchr(file, '/');
    char text[512];
    int n = std::snprintf(text, sizeof text, "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
        lost ? RESULT_DEVICE_REMOVED : RESULT_FAIL, call, line, slash ? slash + 1 : file);
    if (!lost) {
        GetRunServices().MessageBoxUTF8(text, "");
        return;
    }
    g_display.deviceLost = true;
    const uint32_t reason = status == gfx::DeviceStatus::Reset ? RESULT_DEVICE_RESET : RESULT_DEVICE_REMOVED;
    if (n > 0 && size_t(n) < sizeof text)
        std::snprintf(text + n, sizeof text - size_t(n), "\nDevice lost - reason: 0x%x\n", reason);
    if (reason == RESULT_DEVICE_REMOVED)
        GraphicsDebugOutput("%s", text);
    else
        GetRunServices().MessageBoxUTF8(text, "");
}

void InvalidateCullRect() { g_cullStale = true; }
bool CullRectIsStale() { return g_cullStale; }
void SetCullRectStale(bool stale) { g_cullStale = stale; }

void GraphicsDebugOutput(const char* format, ...)
{
    if (g_DebugConsole == nullptr)
        return;
    va_list args;
    va_start(args, format);
    g_DebugConsole->VOutput(format, args);
    va_end(args);
}
