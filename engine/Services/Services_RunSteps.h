#pragma once
// The shell's steps that take nothing and answer nothing, and the actions
// engine areas register for them. Small on purpose: an area's registration
// file includes this, not the whole of RunServices.

#include <cstdint>

// Neighbour steps that take nothing and answer nothing, in the order the
// shell uses them. Each is a method of RunServices that runs the action an
// engine area registered for it (see RunStepAction); most have none yet.
#define KOVLA_RUN_SERVICE_EMPTY_STEPS(X)                                           \
    /* engine start-up */                                                      \
    X(RegisterBuiltinImages) X(ClearPointerRecords) X(FindTempFolder)          \
    X(BuildCircleTable) X(ResetDisplayState) X(ResetParticleTables)            \
    X(InitGameStateDefaults) X(ResetPathTable)                                 \
    X(ResetHighScores)                                                         \
    X(InstallPhysicsAssertReporter)                                            \
    /* game preparation */                                                     \
    X(CreateErrorForm) X(BackgroundInitTextures) X(SpriteInitTextures)         \
    X(InitInputState) X(ReleaseSplash) X(CreateParticleShapeTextures)          \
    X(ClearBreakpointSlots) X(PrepareAudio)                                    \
    X(AudioPrepareSounds) X(GraphicsPushInitialState)                          \
    /* the pass around the frames */                                           \
    X(CopyPointerRecords) X(ShutdownInputState)                                \
    X(ProfilerDumpNow)                                                         \
    /* shutdown */                                                             \
    X(FreeGestures) X(FreeAnimCurves) X(SaveHighScores)      \
    X(ShutdownAudio)                                                           \
    X(FreeMotionGrids)                                                         \
    X(FreeParticleSystems)                                                     \
    X(FreeVertexBuffers) X(FreeBackgrounds) X(FreeAllTextures) X(FreeScripts)  \
    X(ClearBuiltinVariables)                                                   \
    X(ReleaseSequenceManagers)                                                 \
    X(ProfilerFree)                                                            \
    X(FreeCaptions) X(ClearPendingGameLoad)                                    \
    X(FreeWorkingDirectory) X(FreeGameFolderCache) X(ResetGameIdentity)        \
    /* one frame */                                                            \
    X(ProfilerFrameStart) X(ProfilerFrameEnd) X(Audio_Tick)                    \
    X(DrawVirtualKeys) X(DebugNetworkPoll) X(StateManagerForceApplyAll)        \
    X(PerformPendingLoad) X(UpdateInputState) X(UpdatePauseEvent)              \
    /* update phases */                                                        \
    X(RoomAnimateLayers)                      \
    X(UpdateTimeSources) X(PerformKeyboardEvents)                              \
    X(PerformJoystickEvents) X(PerformMouseEvents) X(SequencesAdvance)         \
    X(SequencesBroadcastMessages) X(UpdateInstanceMotion)                      \
    X(CollisionEvents)                                                         \
    X(UpdateParticleSystems)                                                   \
    /* drawing */                                                              \
    X(VideoStep)                                                               \
    /* room end */                                                             \
    X(CameraManagerRoomEnd)                                                    \
    X(ParticleSystemsLeaveRoom) X(ClearVirtualKeys)                            \
    X(MarkInstanceListsChanged)              \
    /* room start */                                                           \
    X(ClearEffectParticles)                               \
    X(EnsureCollisionTree) X(CameraManagerRoomStart) X(RoomLayerSetup)         \
    X(ParticleSystemsEnterRoom)                                                \
    /* game start, end and restart */                                          \
    X(GamepadAnnounceAll) X(DebugRearmBreakpoints) X(LoadPendingGame)          \
    X(InitLayerEffects) X(StateManagerPopPushState)                            \
    X(SetCursorNone) X(StopAllSounds)                                          \
    X(StateManagerReset) X(ResetCollisionTree) X(ResetEffects)                 \
    X(ResetRunVariables) X(ApplyOptionCursor)                                  \
    X(ApplyOptionInterpolation)

// Steps the graphics area acts on: the display reset, the room's drawing,
// the drawing state a game starts and ends with, and the sprites, fonts and
// text state at shutdown.
#define KOVLA_RUN_SERVICE_DRAW_STEPS(X) \
    X(DisplayResetStep) X(DisplayReset) X(RoomRenderPass) X(FitApplicationSurfaceToRoom) \
    X(ApplyOptionDrawColour) X(ResetDrawingState) \
    X(FreeSprites) X(FreeFonts) X(ResetTextDrawing)

// Steps of the buffers, sockets, asynchronous requests, variables, files,
// save areas and the collector.
#define KOVLA_RUN_SERVICE_AREA_STEPS(X) \
    X(FreeBuffers) X(SocketPoll) X(FreeAllSockets) X(ExtensionFrame) X(ProcessAsyncRequests) \
    X(InitBuiltinVariables) X(ResetGlobalVariableMarks) X(CloseTextFileSlots) X(ResetSaveAreaNames) \
    X(GCDetachGlobals) X(CollectAllGenerations) X(GCReset) X(GCForgetGlobals)

// Steps of the instance order, objects and their events, and rooms with
// their persistent instances.
#define KOVLA_RUN_SERVICE_WORLD_STEPS(X) \
    X(ClearPendingInstanceLists) X(ApplyPendingInstanceChanges) X(ActivatePendingInstances) \
    X(ClearActivationChangeList) \
    X(BuildEventObjectLists) X(FreeEventObjectLists) X(ObjectTableFree) X(PerformAlarmEvents) \
    X(PerformOtherEvents) X(UpdateTimeLines) \
    X(FreeRoomTables) X(CleanUpPersistentInstances) X(CollectPersistentInstances) \
    X(RemoveCarriedInstancesFromRoom) X(StoreRoomAway) X(ReenterStoredRoom) \
    X(BringInPersistentInstances) X(ClearPersistentLists) X(FreeAllInstances) \
    X(FreePersistentInstances) X(ScrollBackgrounds) X(FreeCurrentRoom) X(ResetRoomStorage) \
    X(DeleteAllRoomRecords)

#define KOVLA_RUN_SERVICE_STEPS(X)                                                        \
    KOVLA_RUN_SERVICE_EMPTY_STEPS(X) KOVLA_RUN_SERVICE_DRAW_STEPS(X) KOVLA_RUN_SERVICE_AREA_STEPS(X) \
    KOVLA_RUN_SERVICE_WORLD_STEPS(X)

enum class RunStep : int32_t {
#define KOVLA_STEP_ENUM(name) name,
    KOVLA_RUN_SERVICE_STEPS(KOVLA_STEP_ENUM)
#undef KOVLA_STEP_ENUM
    Count
};
// The step's name as the shell's methods spell it.
const char* RunStepName(RunStep step);

// An engine area's action for a step, registered from a file in the area's
// own folder, so the step's caller and RunServices never name the area:
//
//     static const RunStepAction FREE_SPRITES(RunStep::FreeSprites, ClearSpriteTable);
//
// A step has at most one action; a second one for the same step stops the
// program at start-up rather than leave their order to static initialisation.
class RunStepAction {
public:
    RunStepAction(RunStep step, void (*action)());
};
// The registered action of a step; null when no area acts on it.
using RunStepFunction = void (*)();
RunStepFunction RunStepActionOf(RunStep step);
