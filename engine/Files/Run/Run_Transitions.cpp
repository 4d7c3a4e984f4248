#include "engine/Files/Run/Run_Transitions.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Object/Object_EventType.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"
#include "host/clock.h"

// [SECTION] Room change
// [SECTION] Room end
// [SECTION] Room start
// [SECTION] Game start and end

namespace {

constexpr int32_t GC_ALL_GENERATIONS = 4;

// The room-wide events of a room end must not be suppressed by the change
// that caused it; the pending change comes back on every way out.
class PendingRoomChangeSuspended {
public:
    PendingRoomChangeSuspended() : m_saved(NewRoom) { NewRoom = ROOM_NONE; }
    ~PendingRoomChangeSuspended() { NewRoom = m_saved; }
    PendingRoomChangeSuspended(const PendingRoomChangeSuspended&) = delete;
    PendingRoomChangeSuspended& operator=(const PendingRoomChangeSuspended&) = delete;

private:
    int32_t m_saved;
};

void settle(RunServices& services, bool includeDeferred) {
    services.ApplyPendingInstanceChanges();
    services.RemoveDestroyedInstances(includeDeferred);
}

}  // namespace

// [SECTION] Room change

bool HandleRoomChange() {
    RunServices& services = GetRunServices();
    switch (NewRoom) {
    case ROOM_NONE:
        return false;
    case ROOM_END_GAME:
    case ROOM_ABORT_GAME:
        GameRunning = false;
        return true;
    case ROOM_RESTART_GAME:
        GameEnd();
        services.GamepadAnnounceAll();
        services.DebugRearmBreakpoints();
        GameStart();
        return false;
    case ROOM_LOAD_GAME:
        NewRoom = ROOM_NONE;
        services.ClearInputState();
        services.LoadPendingGame();
        return false;
    default:
        if (NewRoom >= 0)
            SwitchRoom(NewRoom);
        else
            NewRoom = ROOM_NONE;  // no such request; it would only suppress events
        return false;
    }
}

void SwitchRoom(int32_t room) {
    const GameDataHeader& header = GetGameDataHeader();
    if (header.dataVersion2 && !header.quiet) {
        const int32_t current = GetRunServices().CurrentRoomIndex();
        g_DebugConsole->Output("Room switch from %s to %s\n", GetRoomName(current), GetRoomName(room));
    }
    RoomEnd(false);
    RoomStart(room, false);
}

// [SECTION] Room end

void RoomEnd(bool gameEnd) {
    RunServices& services = GetRunServices();
    if (!services.HasCurrentRoom()) return;

    services.RoomMarkViewCameras(services.RoomIsPersistent());
    if (GetGameDataHeader().dataVersion2) services.CameraManagerRoomEnd();
    settle(services, true);

    {
        PendingRoomChangeSuspended suspended;
        services.RoomCallFilterHostEvent("room_end");
        services.PerformEventAll(EVENT_OTHER, OTHER_ROOM_END);
        settle(services, true);
        if (gameEnd) {
            services.PerformEventAll(EVENT_OTHER, OTHER_GAME_END);
            services.CleanUpPersistentInstances();
            settle(services, true);
        }
    }

    services.ParticleSystemsLeaveRoom();
    services.ClearVirtualKeys();
    services.ActivatePendingInstances();
    services.CollectPersistentInstances();
    if (services.RoomIsPersistent()) services.RemoveCarriedInstancesFromRoom();
    settle(services, true);
    services.MarkInstanceListsChanged();
    if (services.RoomIsPersistent())
        services.StoreRoomAway();
    else
        services.FreeCurrentRoom();
    services.ClearActivationChangeList();
}

// [SECTION] Room start

namespace {

void run_creation_events(RunServices& services) {
    for (const int32_t id : services.TakeCreatedInstanceIds()) {
        switch (services.InstanceCreationState(id)) {
        case CreatedInstanceState::SkipCreation:
            services.ClearSkipCreationMark(id);
            break;
        case CreatedInstanceState::Gone:
            break;
        case CreatedInstanceState::Ready:
            services.PerformInstanceEvent(id, EVENT_PRE_CREATE, 0);
            services.RunInstancePreCreateCode(id);
            services.PerformInstanceEvent(id, EVENT_CREATE, 0);
            services.RunInstanceCreationCode(id);
            services.MarkInstanceCreated(id);
            break;
        }
    }
}

void run_room_creation_code(RunServices& services, int32_t room) {
    const CurrentEventContext saved = g_EventContext;
    g_EventContext.eventType = EVENT_TYPE_ROOM_CREATION;
    g_EventContext.eventNumber = -1;
    g_EventContext.ownerIndex = -1;
    g_EventContext.roomIndex = room;
    try {
        services.RunRoomCreationCode();
    } catch (...) {
        g_EventContext = saved;
        throw;
    }
    g_EventContext = saved;
}

}  // namespace

void RoomStart(int32_t room, bool firstRoom) {
    RunServices& services = GetRunServices();
    NewRoom = ROOM_NONE;
    if (firstRoom) services.ClearInputState();
    services.ClearEffectParticles();

    const bool stored = services.RoomStorageSelect(room);
    if (stored)
        services.ReenterStoredRoom();
    else
        services.CreateRoomFromTemplate(room);

    services.EnsureCollisionTree();
    if (GetGameDataHeader().dataVersion2) services.CameraManagerRoomStart();
    services.RoomLayerSetup();
    services.ParticleSystemsEnterRoom();
    services.FitApplicationSurfaceToRoom();
    services.BringInPersistentInstances();

    if (!stored) run_creation_events(services);
    settle(services, false);

    if (firstRoom) {
        services.PerformEventAll(EVENT_OTHER, OTHER_GAME_START);
        settle(services, false);
    }
    if (!stored && services.RoomHasCreationCode()) run_room_creation_code(services, room);

    services.PerformEventAll(EVENT_OTHER, OTHER_ROOM_START);
    services.RoomCallFilterHostEvent("room_start");
    settle(services, false);
}

// [SECTION] Game start and end

void GameStart() {
    RunServices& services = GetRunServices();
    services.InitLayerEffects();
    services.StateManagerPopPushState();
    services.BuildEventObjectLists();
    if (!services.RunExtensionInits()) return;

    services.ResetRoomStorage();
    services.ClearPersistentLists();
    if (NewRoom == ROOM_NONE || NewRoom == ROOM_RESTART_GAME) NewRoom = services.GetFirstRoom();
    // An empty room order has no first room (-1), and a game end asked for
    // while the extensions started is no room either: no room is entered.
    if (NewRoom >= 0) {
        RoomStart(NewRoom, true);
        if (NewRoom >= 0) SwitchRoom(NewRoom);
    }
    MemReportUsage(nullptr, nullptr);
}

void GameEnd() {
    RunServices& services = GetRunServices();
    try {
        RoomEnd(true);
        services.DeleteAllRoomRecords();
        if (!services.RunExtensionFinals()) return;
        services.SetCursorNone();
        services.StopAllSounds();
        services.ResetDrawingState();
        services.StateManagerReset();
        services.ResetCollisionTree();
        services.ResetEffects();
        services.RunGarbageCollector(GC_ALL_GENERATIONS);
    } catch (const ZBVSLException& e) {
        HandleUncaughtException(e.value());
    }
}

void EnterMainLoop() {
    RunServices& services = GetRunServices();
    host::Clock& clock = host::clock();
    if (!GameRunning) {
        GameRunning = true;
        GameStart();
    }
    DebuggerPaused = false;
    FrameStartTime = SecondMark = clock.now_us();
    FramesPerSecond = FramesThisSecond = 0;
    ProcessMessages();
    g_MainConsole->Output("**********************************.\n");
    g_MainConsole->Output("Entering main loop.\n");
    g_MainConsole->Output("**********************************.\n");
    LastGameFrameTime = clock.now_us();
    if (!GetGameDataHeader().quiet) {
        const CommandLineSettings& settings = GetCommandLineSettings();
        const bool hasFile = !settings.profileDumpFile.empty();
        services.ProfilerStart(hasFile ? settings.profileDumpFile.c_str() : nullptr,
                               hasFile ? settings.profileDumpInterval : 0);
    }
}

void InitRunState() {
    RunServices& services = GetRunServices();
    const GameDataHeader& header = GetGameDataHeader();
    if (header.dataVersion2) {
        services.ApplyOptionDrawColour();
        SetGameSpeed(header.gameSpeed);
    }
    services.ResetRunVariables();
    DrawCounter = 0;
    services.ApplyOptionCursor();
    services.ApplyOptionInterpolation();
}
