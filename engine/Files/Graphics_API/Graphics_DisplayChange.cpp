#include "engine/Files/Graphics_API/Graphics_DisplayChange.h"

#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/window.h"
#include "host/gfx/device.h"

#include <algorithm>

namespace gfx = host::gfx;

namespace {

DisplayChangeState g_change;

// A resize the window reported since the last reset becomes the pending size.
void take_window_resize()
{
    MainWindowState& window = GetMainWindowState();
    if (!window.windowResized)
        return;
    window.windowResized = false;
    if (window.newClientWidth > 0 && window.newClientHeight > 0)
        SetPendingDisplaySize(window.newClientWidth, window.newClientHeight);
}

// Back buffer, its depth buffer and the screen target at a new size.
bool resize_swap_chain(int32_t width, int32_t height)
{
    GraphicsDisplay& display = GetGraphicsDisplay();
    gfx::Device* device = display.device;
    if (device == nullptr)
        return false;
    FlushVertexBatch();
    GraphicsDebugOutput("Resizing swap chain...\n");
    auto resized = device->resize_back_buffer(width, height);
    if (resized.is_error()) {
        CheckD3DResult(false, "g_SwapChain->ResizeBuffers", "Files/Graphics_API/WinMetro/Graphics_DisplayChange",
            __LINE__);
        if (device->status() != gfx::DeviceStatus::Ready)
            RecoverLostDevice();
        return false;
    }
    display.backBufferWidth = width;
    display.backBufferHeight = height;
    if (display.defaultDepth.is_valid())
        device->destroy_texture(display.defaultDepth);
    gfx::TextureDesc depth;
    depth.width = width;
    depth.height = height;
    depth.format = gfx::Format::D24S8;
    depth.bind = gfx::BIND_DEPTH_STENCIL;
    auto made = device->create_texture(depth);
    display.defaultDepth = made.is_error() ? gfx::TextureId {} : made.value();
    return true;
}

}

DisplayChangeState& GetDisplayChangeState() { return g_change; }

void SetPendingDisplaySize(int32_t width, int32_t height)
{
    g_change.pendingWidth = width;
    g_change.pendingHeight = height;
}

void KeepWindowClientSize()
{
    take_window_resize();
    if (FullscreenRequested || g_change.pendingWidth < 0)
        return;
    const host::ClientSize now = host::window_client_size();
    if (now.width != g_change.pendingWidth || now.height != g_change.pendingHeight)
        host::set_window_client_size(g_change.pendingWidth, g_change.pendingHeight);
    SetDisplayBufferSize(g_change.pendingWidth, g_change.pendingHeight);
}

bool ResetDisplay()
{
    ReleaseApplicationSurface();
    ApplyDisplayChange();
    if (GetGraphicsDevice() == nullptr)
        return false;
    ClearTargets(0, 1.0f, 0, 7);
    if (GetGameDataHeader().dataVersion2)
        StateManager::ForceApplyAll();
    else
        ResetRenderDefaults();
    return true;
}

void ApplyDisplayChange()
{
    take_window_resize();
    DisplayFrameState& frame = GetDisplayFrameState();
    frame.vsyncTimingFailed = false;
    const GraphicsDisplay& display = GetGraphicsDisplay();
    int32_t width = display.backBufferWidth, height = display.backBufferHeight;
    if (!FullscreenRequested && g_change.windowedWidth > 0) {
        if (g_change.pendingWidth < 0)
            SetPendingDisplaySize(g_change.windowedWidth, g_change.windowedHeight);
        g_change.windowedWidth = g_change.windowedHeight = -1;
    }
    if (FullscreenRequested) {
        const host::ScreenRect screen = host::has_window() ? host::screen_rect() : host::ScreenRect {};
        if (!FullscreenActive) {
            g_change.windowedWidth = width;
            g_change.windowedHeight = height;
        }
        // A size asked for meanwhile is the one to return to.
        if (g_change.pendingWidth > 0) {
            g_change.windowedWidth = g_change.pendingWidth;
            g_change.windowedHeight = g_change.pendingHeight;
        }
        // Without a window (or a screen to measure) the drawing keeps its size.
        if (screen.width > 0 && screen.height > 0) {
            width = screen.width;
            height = screen.height;
            SetMaxDisplaySize(width, height);
        }
        host::set_window_fullscreen(true);
        FullscreenActive = true;
    } else {
        if (FullscreenActive)
            host::set_window_fullscreen(false);
        FullscreenActive = false;
        if (g_change.pendingWidth > 0) {
            if (g_change.pendingWidth != width || g_change.pendingHeight != height)
                SetMaxDisplaySize(std::max(g_change.pendingWidth, GetMaxDisplayWidth()),
                    std::max(g_change.pendingHeight, GetMaxDisplayHeight()));
            width = g_change.pendingWidth;
            height = g_change.pendingHeight;
            GraphicsDebugOutput("Resizing window...\n");
            const host::ClientSize now = host::window_client_size();
            if (now.width != width || now.height != height)
                host::set_window_client_size(width, height);
        }
    }
    g_change.pendingWidth = g_change.pendingHeight = -1;
    if (width != display.backBufferWidth || height != display.backBufferHeight)
        if (!resize_swap_chain(width, height))
            return;
    // The old screen target may still be bound: forget every binding, the
    // next scene binds the new one.
    ResetTextureModuleForDevice();
    RecreateScreenTarget();
    SetDisplayBufferSize(width, height);
    SetRenderTarget(0, GetScreenTarget());
    ClearTargets(0, 1.0f, 0, 7);
    SetRenderTarget(0, nullptr);
    frame.sceneOpen = false;
}

void RecoverLostDevice()
{
    gfx::Device* device = GetGraphicsDevice();
    if (device == nullptr)
        return;
    const GraphicsDisplay& display = GetGraphicsDisplay();
    const int32_t width = display.backBufferWidth, height = display.backBufferHeight;
    const int32_t threads = device->thread_count();
    ReleaseApplicationSurface();
    // The scene (if open) starts again on the new device at the next frame.
    GetDisplayFrameState().sceneOpen = false;
    if (!GraphicsCreateDevice(width, height, threads))
        return;
    StateManager::ForceApplyAll();
    ResetRenderDefaults();
    int32_t bufferWidth = 0, bufferHeight = 0;
    GetDisplayBufferSize(&bufferWidth, &bufferHeight);
    SetViewport(0, 0, width, height);
    SetupViewProjection(0.0f, 0.0f, float(width), float(height), 0.0f);
}

namespace {

void reset_display() { ResetDisplay(); }

const RunStepAction DISPLAY_RESET_STEP(RunStep::DisplayResetStep, KeepWindowClientSize);
const RunStepAction DISPLAY_RESET(RunStep::DisplayReset, reset_display);

}  // namespace
