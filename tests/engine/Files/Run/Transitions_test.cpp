// Room and game transitions: the order of room end and room start, what a
// persistent room keeps, and what each pending room change does.
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Run/RecordingRunServices.h"
#include "engine/Files/Run/Run_Transitions.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// Pending-change and removal steps repeat between every step; the order of
// the rest is what these tests read.
Calls actions(const RecordingRunServices& s) {
    return s.without({"ApplyPendingInstanceChanges", "RemoveDestroyedInstances 0", "RemoveDestroyedInstances 1"});
}

class TransitionsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        GetGameDataHeader().roomOrder = {0, 1, 2};
    }
};

TEST_F(TransitionsTest, RoomEndOfANonPersistentRoom) {
    RoomEnd(false);
    EXPECT_EQ(actions(services), (Calls{
        "RoomMarkViewCameras 0",
        "FilterHostEvent room_end", "PerformEventAll 7,5",
        "ParticleSystemsLeaveRoom", "ClearVirtualKeys", "ActivatePendingInstances",
        "CollectPersistentInstances", "MarkInstanceListsChanged",
        "FreeCurrentRoom", "ClearActivationChangeList",
    }));
}

TEST_F(TransitionsTest, RoomEndOfAPersistentRoomStoresItAndKeepsTheCarriedInstancesOut) {
    services.persistent = true;
    GetGameDataHeader().dataVersion2 = true;
    RoomEnd(true);
    EXPECT_EQ(actions(services), (Calls{
        "RoomMarkViewCameras 1", "CameraManagerRoomEnd",
        "FilterHostEvent room_end", "PerformEventAll 7,5",
        "PerformEventAll 7,3", "CleanUpPersistentInstances",
        "ParticleSystemsLeaveRoom", "ClearVirtualKeys", "ActivatePendingInstances",
        "CollectPersistentInstances", "RemoveCarriedInstancesFromRoom", "MarkInstanceListsChanged",
        "StoreRoomAway", "ClearActivationChangeList",
    }));
}

TEST_F(TransitionsTest, RoomEndEventsAreNotSuppressedByThePendingChange) {
    NewRoom = 2;
    std::vector<int32_t> seen;
    services.onCall = [&](const std::string& call) {
        if (call.rfind("PerformEventAll", 0) == 0) seen.push_back(NewRoom);
    };
    RoomEnd(true);
    EXPECT_EQ(seen, (std::vector<int32_t>{ROOM_NONE, ROOM_NONE}));
    EXPECT_EQ(NewRoom, 2);
}

TEST_F(TransitionsTest, RoomEndWithoutARoomDoesNothing) {
    services.hasRoom = false;
    RoomEnd(true);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(TransitionsTest, NewFirstRoomCreatesItsInstancesThenFiresGameAndRoomStart) {
    services.createdIds = {100001, 100002, 100003};
    services.creationStates[100002] = CreatedInstanceState::SkipCreation;
    services.creationStates[100003] = CreatedInstanceState::Gone;
    services.creationCode = true;
    CurrentEventContext during{};
    services.onCall = [&](const std::string& call) {
        if (call == "RunRoomCreationCode") during = g_EventContext;
    };
    g_EventContext.eventType = 3;
    RoomStart(1, true);

    EXPECT_EQ(actions(services), (Calls{
        "ClearInputState", "ClearEffectParticles",
        "RoomStorageSelect 1", "CreateRoomFromTemplate 1",
        "EnsureCollisionTree", "RoomLayerSetup", "ParticleSystemsEnterRoom", "FitApplicationSurfaceToRoom",
        "BringInPersistentInstances",
        "PerformInstanceEvent 100001 14,0", "PreCreateCode 100001",
        "PerformInstanceEvent 100001 0,0", "CreationCode 100001", "MarkInstanceCreated 100001",
        "ClearSkipCreationMark 100002",
        "PerformEventAll 7,2",
        "RunRoomCreationCode",
        "PerformEventAll 7,4", "FilterHostEvent room_start",
    }));
    EXPECT_EQ(during.eventType, EVENT_TYPE_ROOM_CREATION);
    EXPECT_EQ(during.eventNumber, -1);
    EXPECT_EQ(during.ownerIndex, -1);
    EXPECT_EQ(g_EventContext.eventType, 3);  // put back after the creation code
}

TEST_F(TransitionsTest, StoredRoomIsReenteredWithoutCreationEventsOrCode) {
    services.storedRoom = true;
    services.creationCode = true;
    services.createdIds = {100001};
    RoomStart(1, false);
    const Calls calls = actions(services);
    EXPECT_TRUE(services.has("ReenterStoredRoom"));
    EXPECT_FALSE(services.has("CreateRoomFromTemplate 1"));
    EXPECT_FALSE(services.has("PerformInstanceEvent 100001 0,0"));
    EXPECT_FALSE(services.has("RunRoomCreationCode"));
    EXPECT_FALSE(services.has("PerformEventAll 7,2"));
    EXPECT_EQ(calls.back(), "FilterHostEvent room_start");
    EXPECT_TRUE(services.has("PerformEventAll 7,4"));
}

TEST_F(TransitionsTest, PendingRoomChangeCodes) {
    struct Case {
        const char* name;
        int32_t code;
        bool wantEnded;
        bool wantRunning;
        int32_t wantNewRoom;
        Calls wantInOrder;
    };
    const Case cases[] = {
        {"none", ROOM_NONE, false, true, ROOM_NONE, {}},
        {"end", ROOM_END_GAME, true, false, ROOM_END_GAME, {}},
        {"end after an error", ROOM_ABORT_GAME, true, false, ROOM_ABORT_GAME, {}},
        {"restart", ROOM_RESTART_GAME, false, true, ROOM_NONE,
         {"PerformEventAll 7,3", "DeleteAllRoomRecords", "RunExtensionFinals", "GamepadAnnounceAll",
          "DebugRearmBreakpoints", "RunExtensionInits", "RoomStorageSelect 0", "PerformEventAll 7,2"}},
        {"load", ROOM_LOAD_GAME, false, true, ROOM_NONE, {"ClearInputState", "LoadPendingGame"}},
        {"room", 2, false, true, ROOM_NONE,
         {"PerformEventAll 7,5", "FreeCurrentRoom", "RoomStorageSelect 2", "PerformEventAll 7,4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.calls.clear();
        GameRunning = true;
        NewRoom = c.code;
        EXPECT_EQ(HandleRoomChange(), c.wantEnded);
        EXPECT_EQ(GameRunning, c.wantRunning);
        EXPECT_EQ(NewRoom, c.wantNewRoom);
        int last = -1;
        for (const std::string& call : c.wantInOrder) {
            SCOPED_TRACE(call);
            const int at = services.index_of(call);
            EXPECT_GT(at, last);
            last = at;
        }
        if (c.wantInOrder.empty()) {
            EXPECT_TRUE(services.calls.empty());
        }
    }
}

TEST_F(TransitionsTest, FirstRoomAskingForAnotherRoomSwitchesWithinGameStart) {
    services.createdIds = {100001};
    std::vector<int32_t> atGameStart;
    services.onCall = [&](const std::string& call) {
        if (call == "PerformInstanceEvent 100001 0,0") NewRoom = 2;
        if (call == "PerformEventAll 7,2") atGameStart.push_back(NewRoom);
    };
    GameStart();
    // The game-start event is sent while the change is pending, so it
    // reaches no instance; the switch follows at once.
    EXPECT_EQ(atGameStart, (std::vector<int32_t>{2}));
    EXPECT_LT(services.index_of("RoomStorageSelect 0"), services.index_of("RoomStorageSelect 2"));
    EXPECT_EQ(NewRoom, ROOM_NONE);
}

TEST_F(TransitionsTest, GameStartWithoutAFirstRoomOrWithFailingExtensionsEntersNoRoom) {
    GetGameDataHeader().roomOrder.clear();
    GameStart();
    EXPECT_FALSE(services.has("RoomStorageSelect -1"));
    EXPECT_EQ(NewRoom, ROOM_NONE);

    services.calls.clear();
    GetGameDataHeader().roomOrder = {0};
    services.extensionInitsOk = false;
    GameStart();
    EXPECT_EQ(services.calls.back(), "RunExtensionInits");
}

TEST_F(TransitionsTest, GameEndCleansUpOnlyWhenTheExtensionsFinished) {
    GameEnd();
    const Calls tail(services.calls.end() - 7, services.calls.end());
    EXPECT_EQ(tail, (Calls{"SetCursorNone", "StopAllSounds", "ResetDrawingState", "StateManagerReset",
                           "ResetCollisionTree", "ResetEffects", "RunGarbageCollector 4"}));

    services.calls.clear();
    services.extensionFinalsRan = false;
    GameEnd();
    EXPECT_EQ(services.calls.back(), "RunExtensionFinals");
}

TEST_F(TransitionsTest, EnterMainLoopStartsTheGameOnceAndAnnouncesIt) {
    GetCommandLineSettings().profileDumpFile = "profile.txt";
    GetCommandLineSettings().profileDumpInterval = 5;
    testing::internal::CaptureStdout();
    EnterMainLoop();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Entering main loop.\n"), std::string::npos);
    EXPECT_TRUE(GameRunning);
    EXPECT_EQ(services.count("RunExtensionInits"), 1);
    EXPECT_EQ(services.calls.back(), "ProfilerStart profile.txt 5");

    services.calls.clear();
    GetGameDataHeader().quiet = true;
    testing::internal::CaptureStdout();
    EnterMainLoop();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(services.has("RunExtensionInits"));  // already running
    EXPECT_FALSE(services.has("ProfilerStart profile.txt 5"));
}

TEST_F(TransitionsTest, InitRunStateSetsTheGameSpeedFromTheGameData) {
    GetGameDataHeader().dataVersion2 = true;
    GetGameDataHeader().gameSpeed = 60.0;
    DrawCounter = 9;
    InitRunState();
    EXPECT_DOUBLE_EQ(GetGameSpeedFPS(), 60.0);
    EXPECT_EQ(DrawCounter, 0);
    EXPECT_EQ(services.calls, (Calls{"ApplyOptionDrawColour", "ResetRunVariables", "ApplyOptionCursor",
                                     "ApplyOptionInterpolation"}));
}

}  // namespace
