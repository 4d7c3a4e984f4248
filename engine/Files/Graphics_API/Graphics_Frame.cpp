#include "engine/Files/Graphics_API/Graphics_Frame.h"

#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics/Graphics_Surface.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/Graphics_DisplayChange.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "host/clock.h"
#include "host/gfx/device.h"

#include <algorithm>
#include <array>

// [SECTION] Start-up and shutdown
// [SECTION] Scenes
// [SECTION] Present and pacing
// [SECTION] Display values

namespace gfx = host::gfx;

extern int32_t DisplayResetCountdown;

namespace {

DisplayFrameState g_frame;
gfx::Presenter* g_presenter = nullptr;
ScreenBlitFn g_blit = &BlitScreenTargetPlain;

// When the latest frames were presented, for the frame-rate line at shutdown:
// five seconds of frames at 60 per second.
constexpr uint64_t PRESENT_TIMES_KEPT = 301;
std::array<int64_t, PRESENT_TIMES_KEPT> g_presentTimes {};

// The rate the pacing achieved, measured on the program's own clock away
// from start-up: tests and users read it from the debug output.
void report_frame_rate()
{
    const uint64_t n = g_frame.presents;
    if (n < 2)
        return;
    const uint64_t intervals = std::min(n - 1, PRESENT_TIMES_KEPT - 1);
    const int64_t last = g_presentTimes[(n - 1) % PRESENT_TIMES_KEPT];
    const int64_t first = g_presentTimes[(n - 1 - intervals) % PRESENT_TIMES_KEPT];
    GraphicsDebugOutput("Frames presented: %llu, the last %llu frame times: %lld us\n",
        static_cast<unsigned long long>(n), static_cast<unsigned long long>(intervals),
        static_cast<long long>(last - first));
}

}

DisplayFrameState& GetDisplayFrameState() { return g_frame; }
void SetDisplayPresenter(gfx::Presenter* presenter) { g_presenter = presenter; }
void SetScreenBlit(ScreenBlitFn blit) { g_blit = blit ? blit : &BlitScreenTargetPlain; }

// [SECTION] Start-up and shutdown

bool GR_D3D_Init(int32_t width, int32_t height, uint32_t flags, int32_t threadCount)
{
    g_frame = DisplayFrameState {};
    g_frame.flags = flags;
    g_frame.vsyncFlag = (flags & DISPLAY_VSYNC) != 0;
    VsyncWanted = g_frame.vsyncFlag;
    if (!GraphicsCreateDevice(std::max(width, 1), std::max(height, 1), threadCount))
        return false;
    // Surfaces name entries of the table that goes.
    SurfaceFreeAll();
    ClearTextureTable();
    GetApplicationSurface().texture = APPLICATION_SURFACE_NONE;
    ResetDrawColourState(GetGameDataHeader().dataVersion2);
    ResetDrawingSpace();
    SetDisplayBufferSize(std::max(width, 1), std::max(height, 1));
    StateManager::Init();
    ResetRenderDefaults();
    SetRenderTarget(0, GetScreenTarget());
    ApplyViewportRect(0, 0, width, height);
    ClearTargets(0, 1.0f, 0, 7);
    SetRenderTarget(0, nullptr);
    return true;
}

void GraphicsShutdown()
{
    report_frame_rate();
    ReleaseApplicationSurface();
    SurfaceFreeAll();
    ShutdownTextureTable();
    GraphicsDestroyDevice();
    g_frame.sceneOpen = false;
}

// [SECTION] Scenes

bool GraphicsBeginScene()
{
    if (GetGraphicsDevice() == nullptr)
        return false;
    g_frame.betweenFrames = false;
    if (!g_frame.sceneOpen) {
        ++g_frame.frameCount;
        ResetTextureBindCount();
        g_frame.frameParity = !g_frame.frameParity;
        BindWhiteTextureAllStages();
        SetRenderTarget(0, GetScreenTarget());
        g_frame.sceneOpen = true;
    }
    return true;
}

void GraphicsEndScene()
{
    if (!g_frame.sceneOpen)
        return;
    if (GetGraphicsDevice()) {
        FlushVertexBatch();
        BatchEndFrame();
    }
    g_frame.sceneOpen = false;
}

bool GraphicsEndFrame(bool present)
{
    if (GetGraphicsDevice() == nullptr)
        return false;
    GraphicsEndScene();
    if (present) {
        const int64_t start = host::clock().now_us();
        PresentFrame();
        g_frame.lastPresentTime = host::clock().now_us() - start - g_frame.lastVBlankWait;
    } else {
        VsyncPacingWait();
        g_frame.lastPresentTime = 0;
    }
    return true;
}

// [SECTION] Present and pacing

void BlitScreenTargetPlain()
{
    gfx::Device* device = GetGraphicsDevice();
    GPUTexture* screen = GetScreenTarget();
    if (device == nullptr || screen == nullptr)
        return;
    const GraphicsDisplay& display = GetGraphicsDisplay();
    // The back buffer is level 0's fallback target; draw the screen target
    // over it with straight copies of the texels.
    SetRenderTarget(0, nullptr);
    ApplyViewportRect(0, 0, display.backBufferWidth, display.backBufferHeight);
    // Nothing drawn into either since the last copy: an idle frame costs no
    // full-screen draw.
    const uint64_t screenSerial = screen->objects ? device->content_serial(screen->objects->texture) : 0;
    if (screenSerial != 0 && screenSerial == g_frame.blitScreenSerial
        && device->content_serial(display.backBuffer) == g_frame.blitBackSerial)
        return;
    // Same size: the texel-for-texel copy the quad below would draw.
    if (screen->objects && screen->width == display.backBufferWidth && screen->height == display.backBufferHeight
        && !device->copy_texture(display.backBuffer, screen->objects->texture).is_error()) {
        g_frame.blitScreenSerial = device->content_serial(screen->objects->texture);
        g_frame.blitBackSerial = device->content_serial(display.backBuffer);
        return;
    }
    float saved[3][16];
    const int32_t order[3] = { MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION };
    Matrix4 identity;
    MatrixIdentity(identity);
    for (int32_t i = 0; i < 3; ++i) {
        GetMatrix(order[i], saved[i]);
        SetMatrix(order[i], identity.m);
    }
    SaveD3DStates();
    D3DStateBlock& b = GetD3DStateBlock();
    b.blendEnable = false;
    b.depthEnable = false;
    b.alphaTestEnable = false;
    b.cull = gfx::CullMode::None;
    b.colourWriteMask = 15;
    b.sampler[0][0] = b.sampler[0][1] = 0;
    MarkD3DDirty(D3D_DIRTY_ALL_OBJECTS);
    auto* v = static_cast<gfx::TexturedVertex*>(BatchAllocVertices(PRIM_TRIANGLE_STRIP, screen, 24, 4));
    v[0] = { 0, 0, 0xFFFFFFFFu, -1, 1, 0 };
    v[1] = { 1, 0, 0xFFFFFFFFu, 1, 1, 0 };
    v[2] = { 0, 1, 0xFFFFFFFFu, -1, -1, 0 };
    v[3] = { 1, 1, 0xFFFFFFFFu, 1, -1, 0 };
    FlushVertexBatch();
    for (int32_t i = 0; i < 3; ++i)
        SetMatrix(order[i], saved[i]);
    RestoreD3DStates();
    g_frame.blitScreenSerial = device->content_serial(screen->objects ? screen->objects->texture : gfx::TextureId {});
    g_frame.blitBackSerial = device->content_serial(display.backBuffer);
}

bool PresentFrame()
{
    gfx::Device* device = GetGraphicsDevice();
    if (device == nullptr)
        return false;
    g_frame.betweenFrames = true;
    g_frame.firstShow = false;
    g_blit();
    if (DisplayResetCountdown == 1)
        return true;
    int32_t interval;
    g_frame.lastVBlankWait = 0;
    if (!SleepTiming && !g_frame.vsyncTimingFailed) {
        const int64_t start = host::clock().now_us();
        const bool noWait = VsyncPacingWait();
        g_frame.lastVBlankWait = host::clock().now_us() - start;
        interval = !noWait ? 1 : (SwapInterval != 0 ? 1 : 0);
    } else {
        interval = g_frame.vsyncFlag ? 1 : 0;
    }
    auto status = device->present(g_presenter, interval);
    g_presentTimes[g_frame.presents % PRESENT_TIMES_KEPT] = host::clock().now_us();
    ++g_frame.presents;
    if (status.is_error() || status.value() != gfx::PresentStatus::Presented)
        CheckD3DResult(false, "g_SwapChain->Present", "Files/Graphics_API/WinMetro/Graphics_Frame", __LINE__);
    if (!status.is_error() && status.value() != gfx::PresentStatus::Presented)
        RecoverLostDevice();
    return true;
}

bool VsyncPacingWait()
{
    host::Clock& clock = host::clock();
    const int64_t before = g_frame.previousEnd;
    const int64_t now = clock.now_us();
    if (g_frame.previousEnd == -1)
        g_frame.previousEnd = now;
    const double speed = GetGameSpeedFPS();
    const int64_t frameTime = int64_t(1000000.0 / (speed > 0.0 ? speed : 60.0));
    const float refreshPeriod = 1000000.0f / (DisplayFrequency > 0.0f ? DisplayFrequency : 60.0f);
    bool answer;
    if (DisplayResetCountdown == 1) {
        answer = false;
    } else if (SwapInterval < 1) {
        answer = true;
    } else {
        const int64_t elapsed = now - g_frame.previousEnd;
        if (elapsed - g_frame.timingError >= frameTime) {
            answer = true;
        } else {
            int64_t sleep = int64_t(float(frameTime - 1500 - elapsed + g_frame.timingError));
            sleep = std::clamp<int64_t>(sleep, 0, 1000000);
            SleepMicroseconds(TrimObjectFreeLists(sleep), true);
            // The software device has no output whose vertical blank can be
            // waited for: pacing falls back to sleeping, once and for good.
            GraphicsDebugOutput("Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
            g_frame.vsyncTimingFailed = true;
            VsyncTimingUnsupported = true;
            answer = false;
        }
    }
    const int64_t end = clock.now_us();
    g_frame.previousEnd = end;
    if (before != -1) {
        const int64_t p = int64_t(refreshPeriod);
        g_frame.timingError = std::clamp<int64_t>(before + g_frame.timingError - end + frameTime, -p, p);
    }
    return answer;
}

// [SECTION] Display values

void SetMultisampleLevel(int32_t level)
{
    g_frame.multisampleLevel = level != 0 && (g_frame.multisampleSupport & uint32_t(level)) ? level : 0;
}

void SetVsyncEnabled(bool on)
{
    g_frame.vsyncFlag = on;
    VsyncWanted = on;
}

bool DisplayInterpolationOn() { return (g_frame.flags & DISPLAY_INTERPOLATE) != 0; }

int32_t GetDisplayTimingMethod() { return SleepTiming ? 0 : 1; }

void SetDisplayTimingMethod(int32_t method)
{
    if (method == 0 || method == 1)
        SleepTiming = method == 0;
}
