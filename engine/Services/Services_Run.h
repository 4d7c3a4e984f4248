#pragma once
// What the process entry, the frame loop and the room transitions need of
// their neighbours: the game data loader, the window, graphics, audio,
// events and instances, rooms, the collector and the rest.
//
// Each neighbour's part is a virtual method of RunServices. The base class
// is the default: what the engine can do while that neighbour is missing
// (mostly nothing, since nothing exists yet for it to act on). As each
// neighbour lands, its default body calls the real code. Tests install a
// recording fake with SetRunServices.

#include "engine/Services/Services_RunSteps.h"
#include "host/desktop/message_queue.h"

#include <cstdint>
#include <string>
#include <vector>

// What the update pre-pass noticed while walking the instances.
struct InstancePrePassResult {
    bool anyTimeLineRunning = false;
    bool anyInstanceOnPath = false;
};

// How a placed instance of a new room stands when its creation events are due.
enum class CreatedInstanceState {
    Gone,          // missing, destroyed or waiting for deferred destruction
    SkipCreation,  // a carried persistent instance took its place
    Ready,
};

class RunServices {
public:
    virtual ~RunServices() = default;

    // Runs the step's registered action, if any. Tests record the steps here.
    virtual void Step(RunStep step);
#define KOVLA_DECLARE_STEP(name) \
    void name() { Step(RunStep::name); }
    KOVLA_RUN_SERVICE_STEPS(KOVLA_DECLARE_STEP)
#undef KOVLA_DECLARE_STEP

    // [Game data]
    // Locates and reads the game data file; ends the process with code 1
    // when there is none.
    virtual void RunnerLoadGame();
    // Header pass: header values, strings, built-in function groups.
    virtual void Code_Load();
    // Full pass; false when the game cannot be loaded.
    virtual bool LoadGameData();
    // Forgets the file image and what was read from it.
    virtual void FreeGameData();
    virtual int32_t GetFirstRoom();

    // Crash reports for fatal signals ("-minidump", "-headless").
    virtual void InstallCrashHandler();
    virtual void RegisterCameraBuiltins();
    virtual void FreeBuiltinFunctionTable();

    // [Window and graphics]
    virtual void CreateMainWindow(int32_t width, int32_t height);
    virtual void FocusMainWindow();
    virtual void DestroyMainWindow();
    virtual void DispatchWindowMessage(const host::WindowMessage& message);
    // The main window is the active window of the desktop.
    virtual bool MainWindowIsActive();
    virtual bool GraphicsInit(int32_t width, int32_t height, uint32_t headerFlags);
    virtual void GraphicsEndFrame(bool present);
    virtual void GraphicsBeginScene();
    virtual void GraphicsShutdown();
    virtual bool SplashAvailable();
    // Begin, clear, draw the splash, end and present one frame.
    virtual void DrawSplashFrame();
    // A message box above the window; logged when there is no display.
    virtual void MessageBoxUTF8(const char* text, const char* caption);

    // [Game preparation]
    virtual bool InitExtensions();
    virtual bool PrepareScripts();
    virtual bool PrepareTimeLines();
    virtual bool PrepareObjects();
    virtual bool LinkSequenceEventFunctions();
    virtual void PostAudioSystemStatusEvent(const char* status);
    // Count of skeleton load errors, with the last error's text.
    virtual int32_t SkeletonLoadErrors(std::string* lastError);
    virtual void ProfilerStart(const char* file, int32_t intervalSeconds);
    // Selects the data-structure and vertex handler variants.
    virtual void SetReleaseModeHandlers(bool releaseMode);
    virtual void FreeDataStructures();

    // [Frame]
    virtual void GlobalTimeSourceAdvance(int64_t microseconds);
    // Deletes the head object of the collector's free list of one object
    // kind; false when that list is empty.
    virtual bool FreeListDeleteHead(int32_t kind);
    virtual void RunGarbageCollector(int32_t generation);

    // [Update phases]
    virtual InstancePrePassResult UpdateInstancesPrePass();
    virtual void SequencesPerformEvent(int32_t type, int32_t subtype);
    // Step event of one subtype (0 step, 1 begin, 2 end) on every instance
    // of every object that has it.
    virtual void PerformStepEvent(int32_t subtype);
    virtual void RoomCallFilterHostEvent(const char* method);
    virtual void PhysicsWorldUpdate(int32_t fps, bool anyInstanceOnPath);

    // [Current room]
    virtual bool HasCurrentRoom();
    virtual int32_t CurrentRoomIndex();
    virtual int32_t RoomSpeed();
    virtual void SetRoomSpeed(int32_t speed);
    virtual bool RoomIsPersistent();
    virtual bool RoomHasPhysicsWorld();
    virtual bool RoomHasCreationCode();
    virtual void RemoveDestroyedInstances(bool includeDeferred);
    virtual void PerformEventAll(int32_t type, int32_t number);
    virtual void RoomMarkViewCameras(bool keep);

    // [Room start]
    // Keyboard and mouse state forgotten.
    virtual void ClearInputState();
    // Grows the room storage, makes `room` current; true when a stored
    // (persistent) record of it exists.
    virtual bool RoomStorageSelect(int32_t room);
    // A new record from the room's template, placed instances made without
    // events and their ids recorded.
    virtual void CreateRoomFromTemplate(int32_t room);
    // The ids of the instances the new room placed; the list is emptied.
    virtual std::vector<int32_t> TakeCreatedInstanceIds();
    virtual CreatedInstanceState InstanceCreationState(int32_t id);
    virtual void ClearSkipCreationMark(int32_t id);
    virtual void PerformInstanceEvent(int32_t id, int32_t type, int32_t subtype);
    virtual void RunInstancePreCreateCode(int32_t id);
    virtual void RunInstanceCreationCode(int32_t id);
    // The current room's own code, a stand-in instance of the internal
    // object as self and other.
    virtual void RunRoomCreationCode();
    virtual void MarkInstanceCreated(int32_t id);


    // [Extensions]
    virtual bool RunExtensionInits();
    // True when the finalisation functions ran.
    virtual bool RunExtensionFinals();
};

RunServices& GetRunServices();
// Null puts the defaults back. The caller keeps the object alive while it
// is installed.
void SetRunServices(RunServices* services);

// The game data image the default loader read; empty when none.
const std::string& GameDataImage();
