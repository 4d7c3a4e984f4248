#pragma once
// The frame of the display: start-up, opening and closing the scene,
// presenting with frame pacing, and the display's timing values. The frame
// is drawn into the screen target and copied to the back buffer just
// before it is presented.

#include <cstdint>

namespace host::gfx {
class Presenter;
}

// Display flags given at start-up.
constexpr uint32_t DISPLAY_FULLSCREEN = 0x1;
constexpr uint32_t DISPLAY_VSYNC = 0x2;
constexpr uint32_t DISPLAY_INTERPOLATE = 0x8;
constexpr uint32_t DISPLAY_SHOW_ONCE = 0x4000;

// Start-up of the display: device, screen target, states, first clear.
// `threadCount` 0 renders on every core.
bool GR_D3D_Init(int32_t width, int32_t height, uint32_t flags, int32_t threadCount);
// Frees everything of the display; no device afterwards.
void GraphicsShutdown();
// Where frames are shown; null shows nothing (headless). Kept, not owned.
void SetDisplayPresenter(host::gfx::Presenter* presenter);

bool GraphicsBeginScene();
void GraphicsEndScene();
bool GraphicsEndFrame(bool present);
bool PresentFrame();
// True when the caller should present without waiting for the refresh.
bool VsyncPacingWait();

// Copies the screen target onto the back buffer before the present; the
// room pass replaces the plain full-window copy with its own.
using ScreenBlitFn = void (*)();
void SetScreenBlit(ScreenBlitFn blit);
void BlitScreenTargetPlain();

struct DisplayFrameState {
    bool sceneOpen = false;
    uint64_t frameCount = 0;
    bool frameParity = false;
    bool betweenFrames = false;
    bool firstShow = true;
    bool vsyncTimingFailed = false;
    bool vsyncFlag = false;
    uint32_t flags = 0;
    int32_t multisampleLevel = 0;
    uint32_t multisampleSupport = 0; // none: the device is single-sampled
    int64_t previousEnd = -1;
    int64_t timingError = 0;
    int64_t lastPresentTime = 0;
    int64_t lastVBlankWait = 0;
    uint64_t presents = 0;
    // Contents of the screen target and back buffer after the last plain
    // blit; while both hold, the back buffer already shows the screen.
    uint64_t blitScreenSerial = 0;
    uint64_t blitBackSerial = 0;
};
DisplayFrameState& GetDisplayFrameState();

// Display flag: linear filtering of every stage.
bool DisplayInterpolationOn();

void SetMultisampleLevel(int32_t level);
void SetVsyncEnabled(bool on);
// 0 sleep timing, 1 vsync counting.
int32_t GetDisplayTimingMethod();
void SetDisplayTimingMethod(int32_t method);
