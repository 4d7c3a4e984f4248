#include "engine/Files/Run/Run_Frame.h"

#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Object/Object_EventType.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Files/Run/Run_Transitions.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"
#include "host/clock.h"

// [SECTION] Frame-loop state
// [SECTION] Frame step
// [SECTION] Game frame and its phases
// [SECTION] Update phases
// [SECTION] Draw
// [SECTION] Phase table, hook and rollback counters

// [SECTION] Frame-loop state

int32_t NewRoom = ROOM_NONE;
bool GameRunning = false;
bool DebuggerPaused = false;
bool DrawEnabled = true;
int32_t FramesPerSecond = 0;
int32_t FramesThisSecond = 0;
int64_t SecondMark = 0;
int64_t FrameStartTime = 0;
int64_t PreviousStepTime = 0;
int64_t DeltaTime = 0;
float RealFrameRate = 0;
int64_t LastGameFrameTime = 0;
int32_t DisplayResetCountdown = 0;
int64_t DrawCounter = 0;

namespace {

constexpr int32_t DEFAULT_FPS = 60;
constexpr int64_t US_PER_SECOND = 1'000'000;
constexpr int64_t DEFERRED_DESTROY_FRAMES = 60;

FrameHook g_frameHook = nullptr;
FramePhaseTable g_phaseTable{};
int64_t g_rollbackFrame = 0;
bool g_rollbackActive = false;

// The room's speed as a frame rate; a speed below 1 is stored back as 1.
int32_t room_frame_rate(RunServices& services) {
    if (!services.HasCurrentRoom()) return DEFAULT_FPS;
    int32_t speed = services.RoomSpeed();
    if (speed < 1) {
        speed = 1;
        services.SetRoomSpeed(speed);
    }
    return speed;
}

int32_t game_frame_rate(RunServices& services) {
    if (GetGameDataHeader().dataVersion2) return static_cast<int32_t>(GetGameSpeedFPS());
    return room_frame_rate(services);
}

int32_t next_frame_rate(RunServices& services) {
    if (!GameRunning) return DEFAULT_FPS;
    return game_frame_rate(services);
}

void count_frame(int64_t frameStart) {
    if (frameStart < SecondMark) SecondMark = frameStart;
    if (frameStart / US_PER_SECOND > SecondMark / US_PER_SECOND) {
        FramesPerSecond = FramesThisSecond;
        SecondMark = frameStart;
        FramesThisSecond = 0;
    }
    ++FramesThisSecond;
}

void display_reset_countdown(RunServices& services) {
    if (DisplayResetCountdown > 1) {
        services.DisplayResetStep();
        --DisplayResetCountdown;
    } else if (DisplayResetCountdown == 1) {
        services.DisplayReset();
        DisplayResetCountdown = 0;
    }
}

}  // namespace

void ResetFrameLoopState() {
    NewRoom = ROOM_NONE;
    GameRunning = false;
    DebuggerPaused = false;
    DrawEnabled = true;
    FramesPerSecond = 0;
    FramesThisSecond = 0;
    SecondMark = 0;
    FrameStartTime = 0;
    PreviousStepTime = 0;
    DeltaTime = 0;
    RealFrameRate = 0;
    LastGameFrameTime = 0;
    DisplayResetCountdown = 0;
    DrawCounter = 0;
    g_frameHook = nullptr;
    g_rollbackFrame = 0;
    g_rollbackActive = false;
}

// [SECTION] Frame step

namespace {

// From the frame's start to its presentation, without the wait before it.
void note_real_frame_rate(int64_t spentUs) {
    if (spentUs > 0) RealFrameRate = static_cast<float>(1000000.0 / static_cast<double>(spentUs));
}

}  // namespace

int32_t FrameStep() {
    RunServices& services = GetRunServices();
    host::Clock& clock = host::clock();

    FrameArenaReset();
    services.ProfilerFrameStart();

    const int64_t now = clock.now_us();
    const int64_t previousStep = PreviousStepTime;
    PreviousStepTime = now;
    if (now < FrameStartTime) FrameStartTime = now;
    services.GlobalTimeSourceAdvance(now - previousStep);

    int32_t fps = DEFAULT_FPS;
    bool rateKnown = true;
    bool unpaced = false;
    if (GetGameDataHeader().dataVersion2) {
        GameClockTick();
        rateKnown = g_GameClock.speed > 0.0;
        unpaced = !rateKnown;
        if (rateKnown) fps = static_cast<int32_t>(GetGameSpeedFPS());
    } else {
        fps = room_frame_rate(services);
    }
    TargetFPS = fps;

    // The whole frame time, or 0 when the display paces or nothing does.
    const int64_t frameTime = ComputeFrameWait(fps, rateKnown, unpaced, 0);
    if (TimingEnabled && frameTime > 0) {
        const int64_t deadline = NextFrameDeadline(FrameStartTime, now, fps);
        if (deadline > now) {
            TrimObjectFreeLists(deadline - now);
            SleepUntil(deadline);
        }
    } else {
        ResetFrameTimeline();
    }

    if (!GameRunning) {
        services.ProfilerFrameEnd();
        return DEFAULT_FPS;
    }

    FrameStartTime = clock.now_us();
    count_frame(FrameStartTime);

    {
        host::LockGuard bufferLock(BufferMutex());
        try {
            services.Audio_Tick();
            if (!DebuggerPaused) {
                display_reset_countdown(services);
                services.GraphicsBeginScene();
                RunGameFrame();
                services.DrawVirtualKeys();
                services.GraphicsEndFrame(NewRoom < 0 && DrawEnabled);
                note_real_frame_rate(clock.now_us() - FrameStartTime);
                if (HandleRoomChange()) return DEFAULT_FPS;
            }
            services.ProfilerFrameEnd();
            services.DebugNetworkPoll();
        } catch (const ZBVSLException& e) {
            HandleUncaughtException(e.value());
        }
    }
    return next_frame_rate(services);
}

// [SECTION] Game frame and its phases

void RunGameFrame() {
    if (g_frameHook != nullptr)
        g_frameHook(GetFramePhaseTable());
    else
        GameFrame();
}

void FramePhaseBegin() {
    const int64_t now = host::clock().now_us();
    DeltaTime = now - LastGameFrameTime;
    LastGameFrameTime = now;
    GetRunServices().StateManagerForceApplyAll();
}

void FramePhaseInput() {
    RunServices& services = GetRunServices();
    services.UpdateInputState();
    services.UpdatePauseEvent();
}

void FramePhaseCollect() { GetRunServices().RunGarbageCollector(-1); }

void GameFrame() {
    RunServices& services = GetRunServices();
    FramePhaseBegin();
    services.PerformPendingLoad();
    FramePhaseInput();
    if (GetGameDataHeader().freezeWhenInactive && !services.MainWindowIsActive()) return;
    UpdateStep();
    DrawStep();
    FramePhaseCollect();
}

// [SECTION] Update phases

namespace {

// After each phase: apply the queued instance changes; a requested room
// change ends the update for this frame.
bool phase_settled(RunServices& services) {
    services.ApplyPendingInstanceChanges();
    return NewRoom == ROOM_NONE;
}

}  // namespace

void UpdateStep() {
    RunServices& services = GetRunServices();
    const InstancePrePassResult prePass = services.UpdateInstancesPrePass();
    services.RoomAnimateLayers();

    services.SequencesPerformEvent(EVENT_STEP, STEP_BEGIN);
    services.PerformStepEvent(STEP_BEGIN);
    if (!phase_settled(services)) return;

    services.SocketPoll();
    if (!phase_settled(services)) return;

    if (prePass.anyTimeLineRunning) services.UpdateTimeLines();
    if (!phase_settled(services)) return;

    services.UpdateTimeSources();
    if (!phase_settled(services)) return;

    services.PerformAlarmEvents();
    if (!phase_settled(services)) return;

    services.PerformKeyboardEvents();
    if (!phase_settled(services)) return;

    services.PerformJoystickEvents();
    if (!phase_settled(services)) return;

    services.PerformMouseEvents();
    if (!phase_settled(services)) return;

    services.RoomCallFilterHostEvent("step");
    services.SequencesAdvance();
    services.SequencesPerformEvent(EVENT_STEP, STEP_NORMAL);
    services.PerformStepEvent(STEP_NORMAL);
    services.SequencesBroadcastMessages();
    if (!phase_settled(services)) return;

    const bool physics = services.RoomHasPhysicsWorld();
    if (physics)
        services.PhysicsWorldUpdate(game_frame_rate(services), prePass.anyInstanceOnPath);
    else
        services.UpdateInstanceMotion();
    if (!phase_settled(services)) return;

    services.PerformOtherEvents();
    if (!phase_settled(services)) return;

    // Libraries' desktop events are turned into asynchronous events first,
    // so they are dispatched in the same frame.
    services.ExtensionFrame();
    services.ProcessAsyncRequests();
    if (!phase_settled(services)) return;

    if (!physics) services.CollisionEvents();
    if (!phase_settled(services)) return;

    services.SequencesPerformEvent(EVENT_STEP, STEP_END);
    services.PerformStepEvent(STEP_END);
    if (!phase_settled(services)) return;

    services.UpdateParticleSystems();
    phase_settled(services);
}

// [SECTION] Draw

void DrawStep() {
    RunServices& services = GetRunServices();
    services.RemoveDestroyedInstances(false);
    if (DrawEnabled) {
        services.RoomRenderPass();
        services.ApplyPendingInstanceChanges();
    }
    services.ScrollBackgrounds();
    services.VideoStep();
    services.ApplyPendingInstanceChanges();
    ++DrawCounter;
}

// [SECTION] Phase table, hook and rollback counters

FramePhaseTable* GetFramePhaseTable() {
    if (g_phaseTable.initialised == 0) {
        g_phaseTable = FramePhaseTable{
            1,
            GameFrame,
            FramePhaseBegin,
            [] { GetRunServices().PerformPendingLoad(); },
            FramePhaseInput,
            UpdateStep,
            DrawStep,
            FramePhaseCollect,
            [] { GetRunServices().ApplyPendingInstanceChanges(); },
            HandleRoomChange,
        };
    }
    return &g_phaseTable;
}

FramePhaseTable* SetGameFrameHook(FrameHook hook) {
    g_frameHook = hook;
    return GetFramePhaseTable();
}

void SetFrameCounter(int64_t frame) { g_rollbackFrame = frame; }
int64_t GetFrameCounter() { return g_rollbackFrame; }
void SetRollbackActive(bool active) { g_rollbackActive = active; }
bool IsRollbackActive() { return g_rollbackActive; }
int64_t GetDeferredDestroyFrame() { return g_rollbackFrame - DEFERRED_DESTROY_FRAMES; }
