// The order of a game frame's phases, where a room change cuts the update
// short, and the frame step around them.
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Run/RecordingRunServices.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_ImageStep.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

const char* const APPLY = "ApplyPendingInstanceChanges";

class FramePhasesTest : public ShellTest {};

TEST_F(FramePhasesTest, UpdatePhasesRunInTheirFixedOrderEachFollowedByPendingChanges) {
    services.prePass.anyTimeLineRunning = true;
    UpdateStep();
    const Calls want = {
        "UpdateInstancesPrePass", "RoomAnimateLayers",
        "SequencesPerformEvent 3,1", "PerformStepEvent 1", APPLY,  // begin step
        "SocketPoll", APPLY,
        "UpdateTimeLines", APPLY,
        "UpdateTimeSources", APPLY,
        "PerformAlarmEvents", APPLY,
        "PerformKeyboardEvents", APPLY,
        "PerformJoystickEvents", APPLY,
        "PerformMouseEvents", APPLY,
        "FilterHostEvent step", "SequencesAdvance", "SequencesPerformEvent 3,0", "PerformStepEvent 0",
        "SequencesBroadcastMessages", APPLY,  // step
        "UpdateInstanceMotion", APPLY,
        "PerformOtherEvents", APPLY,
        "ExtensionFrame",                // libraries' desktop events become asynchronous events
        "ProcessAsyncRequests", APPLY,  // asynchronous events after step and motion, before collisions
        "CollisionEvents", APPLY,
        "SequencesPerformEvent 3,2", "PerformStepEvent 2", APPLY,  // end step
        "UpdateParticleSystems", APPLY,
    };
    EXPECT_EQ(services.calls, want);
}

TEST_F(FramePhasesTest, PhysicsWorldReplacesMotionAndCollisionEvents) {
    services.physics = true;
    services.prePass.anyInstanceOnPath = true;
    services.roomSpeed = 30;
    UpdateStep();
    EXPECT_TRUE(services.has("PhysicsWorldUpdate 30,1"));
    EXPECT_FALSE(services.has("UpdateInstanceMotion"));
    EXPECT_FALSE(services.has("CollisionEvents"));
    EXPECT_FALSE(services.has("UpdateTimeLines"));  // no time line runs
}

TEST_F(FramePhasesTest, RoomChangeRequestedInAPhaseSkipsEveryLaterPhase) {
    struct Case {
        const char* requestedDuring;
        const char* lastCall;
    };
    const Case cases[] = {
        {"PerformStepEvent 1", APPLY},
        {"PerformAlarmEvents", APPLY},
        {"ProcessAsyncRequests", APPLY},
        {"PerformStepEvent 2", APPLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestedDuring);
        services.calls.clear();
        NewRoom = ROOM_NONE;
        services.onCall = [&](const std::string& call) {
            if (call == c.requestedDuring) NewRoom = 3;
        };
        UpdateStep();
        const int at = services.index_of(c.requestedDuring);
        ASSERT_GE(at, 0);
        // Only the pending changes of that phase follow the request.
        EXPECT_EQ(static_cast<int>(services.calls.size()), at + 2);
        EXPECT_EQ(services.calls.back(), c.lastCall);
        EXPECT_FALSE(services.has("UpdateParticleSystems"));
    }
}

TEST_F(FramePhasesTest, GameFrameRunsInputUpdateDrawThenOneCollectorStep) {
    GameFrame();
    const Calls frame = services.without({APPLY});
    const Calls head(frame.begin(), frame.begin() + 4);
    EXPECT_EQ(head, (Calls{"StateManagerForceApplyAll", "PerformPendingLoad", "UpdateInputState", "UpdatePauseEvent"}));
    const Calls tail(frame.end() - 5, frame.end());
    EXPECT_EQ(tail, (Calls{"RemoveDestroyedInstances 0", "RoomRenderPass", "ScrollBackgrounds", "VideoStep",
                           "RunGarbageCollector -1"}));
    EXPECT_EQ(DrawCounter, 1);
}

TEST_F(FramePhasesTest, FrozenWhileInactiveSkipsUpdateDrawAndCollection) {
    GetGameDataHeader().freezeWhenInactive = true;
    services.windowActive = false;
    GameFrame();
    EXPECT_EQ(services.calls.back(), "UpdatePauseEvent");
    EXPECT_FALSE(services.has("RunGarbageCollector -1"));

    services.calls.clear();
    services.windowActive = true;
    GameFrame();
    EXPECT_EQ(services.calls.back(), "RunGarbageCollector -1");
}

TEST_F(FramePhasesTest, DrawDisabledSkipsTheRenderPassButScrollsAndCounts) {
    DrawEnabled = false;
    DrawStep();
    EXPECT_EQ(services.without({APPLY}), (Calls{"RemoveDestroyedInstances 0", "ScrollBackgrounds", "VideoStep"}));
    EXPECT_EQ(DrawCounter, 1);
}

TEST_F(FramePhasesTest, RoomChangeInBeginStepIsDrawnNotPresentedAndSwitchedAfterTheFrame) {
    GameRunning = true;
    services.onCall = [&](const std::string& call) {
        if (call == "PerformStepEvent 1") NewRoom = 2;
    };
    FrameStep();
    const int present = services.index_of("GraphicsEndFrame 0");
    const int draw = services.index_of("RoomRenderPass");
    const int roomEnd = services.index_of("PerformEventAll 7,5");
    const int roomStart = services.index_of("RoomStorageSelect 2");
    EXPECT_FALSE(services.has("PerformAlarmEvents"));
    EXPECT_LT(draw, present);
    EXPECT_LT(present, roomEnd);
    EXPECT_LT(roomEnd, roomStart);
    EXPECT_EQ(NewRoom, ROOM_NONE);
}

TEST_F(FramePhasesTest, FrameStepRunsTheFrameBodyInOrder) {
    GameRunning = true;
    DisplayResetCountdown = 2;
    FrameStep();
    const Calls frame = services.calls;
    const Calls head(frame.begin(), frame.begin() + 4);
    EXPECT_EQ(head, (Calls{"ProfilerFrameStart", "Audio_Tick", "DisplayResetStep", "GraphicsBeginScene"}));
    const Calls tail(frame.end() - 4, frame.end());
    EXPECT_EQ(tail, (Calls{"DrawVirtualKeys", "GraphicsEndFrame 1", "ProfilerFrameEnd", "DebugNetworkPoll"}));
    EXPECT_EQ(DisplayResetCountdown, 1);

    services.calls.clear();
    FrameStep();
    EXPECT_TRUE(services.has("DisplayReset"));
    EXPECT_EQ(DisplayResetCountdown, 0);
}

TEST_F(FramePhasesTest, PausedDebuggerOnlyTicksAudioAndPollsTheDebugger) {
    GameRunning = true;
    DebuggerPaused = true;
    FrameStep();
    EXPECT_EQ(services.calls, (Calls{"ProfilerFrameStart", "Audio_Tick", "ProfilerFrameEnd", "DebugNetworkPoll"}));
}

TEST_F(FramePhasesTest, StoppedGameEndsTheFrameBeforeItsBodyAndAsksForSixty) {
    GameRunning = false;
    services.roomSpeed = 30;
    EXPECT_EQ(FrameStep(), 60);
    EXPECT_EQ(services.calls, (Calls{"ProfilerFrameStart", "ProfilerFrameEnd"}));
}

TEST_F(FramePhasesTest, FrameStepAnswersTheNextFrameRate) {
    GameRunning = true;
    services.roomSpeed = 0;  // below 1 is stored back as 1
    EXPECT_EQ(FrameStep(), 1);
    EXPECT_EQ(services.roomSpeed, 1);

    GetGameDataHeader().dataVersion2 = true;
    SetGameSpeed(45.0);
    EXPECT_EQ(FrameStep(), 45);

    NewRoom = ROOM_END_GAME;
    EXPECT_EQ(FrameStep(), 60);
    EXPECT_FALSE(GameRunning);
}

// The frame hook takes over the game frame; the table lists the phases by
// position.
FramePhaseTable* g_hookTable = nullptr;
void record_hook(FramePhaseTable* table) {
    g_hookTable = table;
    table->input();
}

TEST_F(FramePhasesTest, FrameHookReceivesThePhaseTableAndReplacesTheGameFrame) {
    FramePhaseTable* table = SetGameFrameHook(record_hook);
    ASSERT_EQ(table->initialised, 1);
    EXPECT_EQ(table->wholeFrame, &GameFrame);
    EXPECT_EQ(table->update, &UpdateStep);
    EXPECT_EQ(table->draw, &DrawStep);

    RunGameFrame();
    EXPECT_EQ(g_hookTable, table);
    EXPECT_EQ(services.calls, (Calls{"UpdateInputState", "UpdatePauseEvent"}));

    SetGameFrameHook(nullptr);
    services.calls.clear();
    RunGameFrame();
    EXPECT_EQ(services.calls.back(), "RunGarbageCollector -1");

    SetFrameCounter(100);
    EXPECT_EQ(GetDeferredDestroyFrame(), 40);
}

TEST_F(FramePhasesTest, FramesPerSecondIsCountedOncePerWholeSecond) {
    GameRunning = true;
    TimingEnabled = false;
    for (int i = 0; i < 10; ++i) {
        FrameStep();
        clock.advance_us(100'000);
    }
    EXPECT_EQ(FramesPerSecond, 0);  // no whole second has passed since the first frame
    FrameStep();
    EXPECT_EQ(FramesPerSecond, 10);
}

TEST(ImageStep, WrapAndStep) {
    struct WrapCase {
        const char* name;
        float index;
        float want;
        bool wrapped;
    };
    const WrapCase wraps[] = {
        {"past the end", 4.5f, 0.5f, true},
        {"below zero", -0.5f, 3.5f, true},
        {"inside", 3.5f, 3.5f, false},
    };
    for (const WrapCase& c : wraps) {
        SCOPED_TRACE(c.name);
        float index = c.index;
        EXPECT_EQ(WrapImageIndex(index, 4), c.wrapped);
        EXPECT_FLOAT_EQ(index, c.want);
    }
    EXPECT_FLOAT_EQ(ImageIndexStep(0.5f, false, true, SpriteSpeedType::FramesPerSecond, 15.0f, 60.0), 0.5f);
    EXPECT_FLOAT_EQ(ImageIndexStep(0.5f, true, true, SpriteSpeedType::FramesPerGameFrame, 2.0f, 60.0), 1.0f);
    EXPECT_FLOAT_EQ(ImageIndexStep(1.0f, true, true, SpriteSpeedType::FramesPerSecond, 15.0f, 60.0), 0.25f);
    EXPECT_FLOAT_EQ(ImageIndexStep(1.0f, true, true, SpriteSpeedType::FramesPerSecond, 15.0f, 0.0), 0.0f);

    const SequenceFrameKey keys[] = {{0.0, 2.0}, {2.0, 2.0}, {4.0, 2.0}, {6.0, 2.0}};
    EXPECT_DOUBLE_EQ(SequenceHeadForImageIndex(1.5f, 4, keys), 3.0);
    EXPECT_DOUBLE_EQ(SequenceHeadForImageIndex(5.0f, 4, keys), 10.0);  // one whole cycle of 8 plus key 1
}

}  // namespace
