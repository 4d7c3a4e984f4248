// Frame pacing: the wait before a frame, vsync matching, the game clock,
// the sleep and the free-list trimming, all on the fake clock.
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Run/RecordingRunServices.h"
#include "engine/Files/Run/Run_Pacing.h"

#include <gtest/gtest.h>

namespace {

class PacingTest : public ShellTest {};

TEST_F(PacingTest, FrameWaitAndSwapInterval) {
    struct Case {
        const char* name;
        int32_t fps;
        float displayHz;
        bool vsyncWanted;
        bool presentCannotPace;
        int64_t elapsed;
        int64_t wantWait;
        int32_t wantSwap;
    };
    const Case cases[] = {
        {"30 fps on 60 Hz: vsync, two refreshes", 30, 60.0f, true, false, 0, 0, 2},
        {"30 fps on 75 Hz: sleeps the rest of 1/30 s", 30, 75.0f, true, false, 3'333, 30'000, 1},
        {"60 fps on 120 Hz: vsync, two refreshes", 60, 120.0f, true, false, 0, 0, 2},
        {"12 fps on 60 Hz: a ratio of 5 sleeps", 12, 60.0f, true, false, 0, 83'333, 1},
        {"1000 fps on 60 Hz with vsync: the present limits it", 1000, 60.0f, true, false, 0, 0, 1},
        {"1000 fps on 60 Hz without vsync: still sleeps", 1000, 60.0f, false, false, 200, 800, 0},
        {"30 fps on 60 Hz, present cannot pace: sleeps", 30, 60.0f, true, true, 0, 33'333, 7},
        {"a late frame does not wait", 30, 75.0f, true, false, 50'000, 0, 1},
        {"at most one second", 1, 75.0f, true, false, 0, 1'000'000, 1},
        {"a rate below 1 counts as 1", 0, 75.0f, true, false, 0, 1'000'000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayFrequency = c.displayHz;
        VsyncWanted = c.vsyncWanted;
        VsyncTimingUnsupported = c.presentCannotPace;
        SwapInterval = 7;
        EXPECT_EQ(ComputeFrameWait(c.fps, true, false, c.elapsed), c.wantWait);
        EXPECT_EQ(SwapInterval, c.wantSwap);
    }
}

TEST_F(PacingTest, UnknownRateSleepTimingAndUnpacedClocks) {
    // A game clock without speed: no wait; vsync (when wanted) alone limits.
    SwapInterval = 7;
    EXPECT_EQ(ComputeFrameWait(60, false, true, 0), 0);
    EXPECT_EQ(SwapInterval, 1);

    // The display-rate check needs a known rate.
    EXPECT_EQ(ComputeFrameWait(30, false, false, 0), 33'333);

    SleepTiming = true;
    SwapInterval = 7;
    EXPECT_EQ(ComputeFrameWait(30, true, false, 0), 33'333);
    EXPECT_EQ(SwapInterval, 7);

    SleepTiming = false;
    TimingEnabled = false;
    EXPECT_EQ(ComputeFrameWait(30, true, false, 0), 33'333);
    EXPECT_EQ(SwapInterval, 7);
}

TEST_F(PacingTest, FramesWithoutVsyncSleepUntilTheirDueTime) {
    // A present that does not block must not leave the loop spinning.
    VsyncTimingUnsupported = true;
    GameRunning = true;
    services.roomSpeed = 30;
    const int64_t start = clock.now_us();
    FrameStartTime = start;
    for (int i = 0; i < 30; ++i) FrameStep();
    // 30 frames of 1/30 s; each frame's wait ends within the truncated microsecond.
    EXPECT_NEAR(static_cast<double>(clock.now_us() - start), 1'000'000.0, 30.0);
    EXPECT_GE(clock.slept_us(), 999'970);
}

TEST_F(PacingTest, LateWakeUpsDoNotSlowTheFrameRate) {
    // Every sleep wakes 300 us late, as on a busy machine: frames stay on
    // their absolute timeline, 60 per second, each waking once.
    VsyncTimingUnsupported = true;
    GameRunning = true;
    services.roomSpeed = 60;
    clock.set_oversleep_us(300);
    const int64_t start = clock.now_us();
    FrameStartTime = start;
    const int64_t sleepsBefore = clock.sleeps();
    for (int i = 0; i < 300; ++i) FrameStep();
    // 300 frames in 5 s: only the last wake-up's lateness shows.
    EXPECT_EQ(FrameStartTime - start, 5'000'000 + 300);
    EXPECT_EQ(clock.sleeps() - sleepsBefore, 300);
}

TEST_F(PacingTest, AFrameFarBehindStartsTheTimelineAgainInsteadOfBursting) {
    VsyncTimingUnsupported = true;
    GameRunning = true;
    services.roomSpeed = 50;
    FrameStartTime = clock.now_us();
    FrameStep();
    FrameStep();
    // A frame that stalls for a tenth of a second (five frame times).
    services.onCall = [this](const std::string& call) {
        if (call == "Audio_Tick") clock.advance_us(100'000);
    };
    FrameStep();
    services.onCall = nullptr;
    struct Step {
        const char* name;
        int64_t wantWait;
    };
    for (const Step& s : {Step{"due at once", 0}, Step{"then a whole frame time", 20'000},
                          Step{"and on", 20'000}}) {
        SCOPED_TRACE(s.name);
        const int64_t before = clock.now_us();
        FrameStep();
        EXPECT_EQ(FrameStartTime - before, s.wantWait);
    }
}

TEST_F(PacingTest, DataVersion2PacesByTheGameClockOrNotAtAll) {
    VsyncTimingUnsupported = true;
    GameRunning = true;
    GetGameDataHeader().dataVersion2 = true;

    SetGameSpeed(0.0);
    const int64_t before = clock.slept_us();
    FrameStep();
    EXPECT_EQ(clock.slept_us(), before);

    SetGameSpeed(50.0);
    FrameStartTime = clock.now_us();
    FrameStep();
    EXPECT_EQ(TargetFPS, 50);
    EXPECT_NEAR(static_cast<double>(clock.slept_us() - before), 20'000.0, 1.0);
}

TEST_F(PacingTest, GameClockStepsByTheSpeedNotTheRealTime) {
    SetGameSpeed(60.0);
    EXPECT_EQ(g_GameClock.lastTick, clock.now_us());
    clock.advance_us(123'456);
    GameClockTick();
    GameClockTick();
    EXPECT_EQ(g_GameClock.lastDelta, 16'666);
    EXPECT_EQ(g_GameClock.accumulatedTime, 33'332);

    g_GameClock.paused = true;
    GameClockTick();
    EXPECT_EQ(g_GameClock.accumulatedTime, 33'332);

    SetGameSpeed(0.0);
    EXPECT_EQ(g_GameClock.lastTick, 0);
    EXPECT_FALSE(g_GameClock.paused);
    EXPECT_DOUBLE_EQ(GetGameSpeedFPS(), 30.0);  // nothing known yet
    clock.advance_us(20'000);
    g_GameClock.lastTick = clock.now_us() - 20'000;
    GameClockTick();
    EXPECT_DOUBLE_EQ(GetGameSpeedFPS(), 50.0);  // from the last real step
}

TEST_F(PacingTest, SleepWithSpinDrainsMessagesAndEndsOnTime) {
    SleepMargin = 2;
    host::post_message(host::WM_SETFOCUS, 0, 0);
    const int64_t start = clock.now_us();
    SleepMicroseconds(16'500, true);
    EXPECT_EQ(clock.now_us() - start, 16'500);
    EXPECT_TRUE(services.has("Dispatch 7"));

    const int64_t capped = clock.now_us();
    SleepMicroseconds(10'000'000, false);
    EXPECT_EQ(clock.now_us() - capped, 3'000'000);
}

TEST_F(PacingTest, TrimmingChecksTheBudgetAfterEveryEighthDeletion) {
    struct Case {
        const char* name;
        std::vector<int> lists;
        int64_t budget;
        std::vector<int> wantLeft;
        int64_t wantReturned;
    };
    const Case cases[] = {
        {"everything fits", {5, 20, 3}, 10'000, {0, 0, 0}, 10'000 - 2'800},
        {"stops inside a list at a multiple of eight", {20, 4}, 500, {12, 4}, 0},
        {"a short list is emptied whole", {5, 20}, 100, {0, 12}, 0},
    };
    services.deleteCostUs = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.freeLists = c.lists;
        EXPECT_EQ(TrimObjectFreeLists(c.budget), c.wantReturned);
        EXPECT_EQ(services.freeLists, c.wantLeft);
    }
}

}  // namespace

namespace {

// A frame whose own work takes 25 ms could run at 40 frames a second,
// whatever the wait before it.
TEST_F(PacingTest, RealFrameRateMeasuresTheFramesOwnWork) {
    VsyncTimingUnsupported = true;
    GameRunning = true;
    services.roomSpeed = 10;
    FrameStartTime = clock.now_us();
    services.onCall = [this](const std::string& call) {
        if (call.rfind("GraphicsBeginScene", 0) == 0) clock.advance_us(25'000);
    };
    FrameStep();
    services.onCall = nullptr;
    EXPECT_FLOAT_EQ(RealFrameRate, 40.0f);
}

}  // namespace
