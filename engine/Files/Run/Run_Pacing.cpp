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

constexpr int64_t US_PER_SECOND = 1'000'000;
constexpr int64_t MAX_FRAME_WAIT_US = 1'000'000;
constexpr int64_t MAX_SLEEP_US = 3'000'000;
constexpr int32_t FREE_LIST_CLOCK_CHECK_EVERY = 8;
// A timeline further behind than this many frames starts again from now
// rather than running the missed frames back to back.
constexpr int64_t MAX_FRAMES_BEHIND = 2;

// Frames due at anchor + n x (1 s / fps): the nth deadline never depends on
// how late the earlier wake-ups were.
struct FrameTimeline {
    bool running = false;
    int32_t fps = 0;
    int64_t anchor = 0;
    int64_t frames = 0;
};
FrameTimeline g_timeline;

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
    ResetFrameTimeline();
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

// [SECTION] Frame timeline

int64_t NextFrameDeadline(int64_t previousStart, int64_t now, int32_t fps) {
    fps = std::max(fps, 1);
    FrameTimeline& t = g_timeline;
    if (!t.running || t.fps != fps || now < t.anchor) t = FrameTimeline{true, fps, previousStart, 0};
    ++t.frames;
    const int64_t deadline = t.anchor + t.frames * US_PER_SECOND / fps;
    if (now - deadline > MAX_FRAMES_BEHIND * US_PER_SECOND / fps) {
        t = FrameTimeline{true, fps, now, 0};
        return now;
    }
    return deadline;
}

void ResetFrameTimeline() { g_timeline = FrameTimeline{}; }

// [SECTION] Sleeping

void SleepUntil(int64_t deadline) {
    host::Clock& clock = host::clock();
    ProcessMessages();
    const int64_t now = clock.now_us();
    if (deadline > now) clock.sleep_until_us(std::min(deadline, now + MAX_SLEEP_US));
}

void SleepMicroseconds(int64_t microseconds, bool spin) {
    microseconds = std::min(microseconds, MAX_SLEEP_US);
    if (microseconds <= 0) return;
    host::Clock& clock = host::clock();
    if (spin)
        SleepUntil(clock.now_us() + microseconds);
    else
        clock.sleep_us(microseconds);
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
