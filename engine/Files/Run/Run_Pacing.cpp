#include "engine/Files/Run/Run_Pacing.h"

#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Services/Services_Run.h"
#include "host/clock.h"

#include <algorithm>
#include <cmath>

int32_t TargetFPS = 60;
bool TimingEnabled = true;
bool VsyncWanted = true;
float DisplayFrequency = 60.0f;
uint32_t SleepMargin = 10;
bool SleepTiming = false;
bool VsyncTimingUnsupported = false;
int32_t SwapInterval = 1;

GameClock g_GameClock;

namespace {

constexpr int64_t MAX_FRAME_WAIT_US = 1'000'000;
constexpr int64_t MAX_SLEEP_US = 3'000'000;
// Sleeps on Linux end within tens of microseconds of their deadline, so the
// margin is spent in short sleeps between message drains, not a busy spin.
constexpr int64_t SPIN_STEP_US = 1'000;
constexpr int32_t FREE_LIST_CLOCK_CHECK_EVERY = 8;

}  // namespace

void ResetPacingSettings() {
    TargetFPS = 60;
    TimingEnabled = true;
    VsyncWanted = true;
    DisplayFrequency = 60.0f;
    SleepMargin = 10;
    SleepTiming = false;
    VsyncTimingUnsupported = false;
    SwapInterval = 1;
    g_GameClock = GameClock{};
}

// [SECTION] Game clock

void GameClockTick() {
    int64_t next;
    if (g_GameClock.speed > 0.0)
        next = g_GameClock.lastTick + static_cast<int64_t>(1'000'000.0 / g_GameClock.speed);
    else
        next = host::clock().now_us();
    g_GameClock.lastDelta = next - g_GameClock.lastTick;
    g_GameClock.lastTick = next;
    if (!g_GameClock.paused) g_GameClock.accumulatedTime += g_GameClock.lastDelta;
}

void GameClockReset() {
    g_GameClock.accumulatedTime = 0;
    g_GameClock.lastTick = g_GameClock.speed > 0.0 ? host::clock().now_us() : 0;
    g_GameClock.lastDelta = 0;
    g_GameClock.paused = false;
}

void SetGameSpeed(double fps) {
    g_GameClock.speed = fps;
    GameClockReset();
}

double GetGameSpeedFPS() {
    if (g_GameClock.speed > 0.0) return g_GameClock.speed;
    if (g_GameClock.lastDelta > 0) return 1'000'000.0 / static_cast<double>(g_GameClock.lastDelta);
    return 30.0;
}

// [SECTION] Frame wait

int64_t ComputeFrameWait(int32_t fps, bool rateKnown, bool unpaced, int64_t elapsed) {
    // A game speed below one frame per second would divide by zero.
    fps = std::max(fps, 1);
    int64_t wait = 0;
    if (!unpaced) {
        const float w = std::max(1'000'000.0f / static_cast<float>(fps) - static_cast<float>(elapsed), 0.0f);
        wait = std::min(static_cast<int64_t>(w), MAX_FRAME_WAIT_US);
    }
    if (!TimingEnabled || SleepTiming || VsyncTimingUnsupported) return wait;

    const int32_t vsyncInterval = VsyncWanted ? 1 : 0;
    SwapInterval = vsyncInterval;
    if (!rateKnown) return wait;

    const float m = DisplayFrequency / static_cast<float>(fps);
    const float below = std::floor(m);
    const int32_t t = static_cast<int32_t>(m - below > 0.5f ? below + 1.0f : below);
    const float u = std::fabs(m - static_cast<float>(t));
    if (u >= 0.1f || t >= 5) return wait;
    // Far above the display rate with no vsync wanted nothing would hold the
    // frame back, so the sleep stays.
    if (t == 0 && !VsyncWanted) return wait;
    SwapInterval = std::max(t, vsyncInterval);
    return 0;
}

// [SECTION] Sleeping

void SleepMicroseconds(int64_t microseconds, bool spin) {
    microseconds = std::min(microseconds, MAX_SLEEP_US);
    if (microseconds <= 0) return;
    host::Clock& clock = host::clock();
    if (!spin) {
        clock.sleep_us(microseconds);
        return;
    }
    const int64_t start = clock.now_us();
    const int64_t coarseMs = (microseconds - static_cast<int64_t>(SleepMargin) * 1000) / 1000;
    if (coarseMs > 0) clock.sleep_us(coarseMs * 1000);
    for (;;) {
        ProcessMessages();
        const int64_t now = clock.now_us();
        if (now < start) break;  // the clock went back
        const int64_t remaining = start + microseconds - now;
        if (remaining <= 0) break;
        clock.sleep_us(std::min(remaining, SPIN_STEP_US));
    }
}

// [SECTION] Free-list trimming

int64_t TrimObjectFreeLists(int64_t budget) {
    host::Clock& clock = host::clock();
    RunServices& services = GetRunServices();
    const int64_t start = clock.now_us();
    for (int32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
        int32_t deleted = 0;
        bool overBudget = false;
        while (services.FreeListDeleteHead(kind)) {
            ++deleted;
            if (deleted % FREE_LIST_CLOCK_CHECK_EVERY == 0 && clock.now_us() - start > budget) {
                overBudget = true;
                break;
            }
        }
        if (overBudget) break;
    }
    return std::max<int64_t>(budget - (clock.now_us() - start), 0);
}
