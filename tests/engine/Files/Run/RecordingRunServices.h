#pragma once
// A fake of the shell's neighbours that records every action in order and
// answers queries from fields the test sets. Queries are not recorded.

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"
#include "host/clock.h"
#include "host/desktop/message_queue.h"
#include "support/engine_test.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RecordingRunServices : public RunServices {
public:
    std::vector<std::string> calls;
    // Runs after each recorded call; tests use it to request room changes
    // or end the game at a chosen point.
    std::function<void(const std::string& call)> onCall;

    // Answers.
    bool hasRoom = true;
    int32_t roomIndex = 0;
    int32_t roomSpeed = 30;
    bool persistent = false;
    bool physics = false;
    bool creationCode = false;
    bool storedRoom = false;
    bool windowActive = true;
    bool loadOk = true;
    bool extensionInitsOk = true;
    bool extensionFinalsRan = true;
    const char* failingPreparation = nullptr;  // "InitExtensions", "PrepareScripts", ...
    InstancePrePassResult prePass{};
    std::vector<int32_t> createdIds;
    std::map<int32_t, CreatedInstanceState> creationStates;
    std::vector<int> freeLists;          // objects left per kind
    int64_t deleteCostUs = 0;            // fake clock time per deleted object
    host::FakeClock* clock = nullptr;

    void note(std::string call) {
        calls.push_back(std::move(call));
        if (onCall) onCall(calls.back());
    }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    bool has(const std::string& call) const { return count(call) > 0; }
    // Position of the first such call, or -1.
    int index_of(const std::string& call) const {
        auto it = std::find(calls.begin(), calls.end(), call);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }
    // The recorded calls without the given names (noise for a test).
    std::vector<std::string> without(std::initializer_list<const char*> names) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (std::none_of(names.begin(), names.end(), [&](const char* n) { return c == n; })) out.push_back(c);
        return out;
    }

    void Step(RunStep step) override { note(RunStepName(step)); }


    void RunnerLoadGame() override { note("RunnerLoadGame"); }
    void Code_Load() override { note("Code_Load"); }
    bool LoadGameData() override {
        note("LoadGameData");
        return loadOk;
    }
    void FreeGameData() override { note("FreeGameData"); }
    void InstallCrashHandler() override { note("InstallCrashHandler"); }
    void RegisterCameraBuiltins() override { note("RegisterCameraBuiltins"); }
    void FreeBuiltinFunctionTable() override { note("FreeBuiltinFunctionTable"); }
    int32_t GetFirstRoom() override { return GetGameDataHeader().roomOrder.empty() ? -1 : GetGameDataHeader().roomOrder[0]; }

    void CreateMainWindow(int32_t w, int32_t h) override { note("CreateMainWindow " + pair(w, h)); }
    void FocusMainWindow() override { note("FocusMainWindow"); }
    void DestroyMainWindow() override { note("DestroyMainWindow"); }
    void DispatchWindowMessage(const host::WindowMessage& m) override { note("Dispatch " + std::to_string(m.message)); }
    bool MainWindowIsActive() override { return windowActive; }
    bool GraphicsInit(int32_t, int32_t, uint32_t) override {
        note("GraphicsInit");
        return true;
    }
    void GraphicsEndFrame(bool present) override { note("GraphicsEndFrame " + std::to_string(present)); }
    bool SplashAvailable() override { return false; }
    void DrawSplashFrame() override { note("DrawSplashFrame"); }
    void MessageBoxUTF8(const char* text, const char*) override { note(std::string("MessageBox ") + text); }

    bool InitExtensions() override { return preparation("InitExtensions"); }
    bool PrepareScripts() override { return preparation("PrepareScripts"); }
    bool PrepareTimeLines() override { return preparation("PrepareTimeLines"); }
    bool PrepareObjects() override { return preparation("PrepareObjects"); }
    bool LinkSequenceEventFunctions() override { return preparation("LinkSequenceEventFunctions"); }
    void PostAudioSystemStatusEvent(const char* status) override { note(std::string("AudioStatus ") + status); }
    int32_t SkeletonLoadErrors(std::string*) override { return 0; }
    void ProfilerStart(const char* file, int32_t interval) override {
        note(std::string("ProfilerStart ") + (file ? file : "-") + " " + std::to_string(interval));
    }
    void SetReleaseModeHandlers(bool on) override { note("SetReleaseModeHandlers " + std::to_string(on)); }
    void FreeDataStructures() override { note("FreeDataStructures"); }
    void GraphicsBeginScene() override { note("GraphicsBeginScene"); }
    void GraphicsShutdown() override { note("GraphicsShutdown"); }

    void GlobalTimeSourceAdvance(int64_t) override {}
    bool FreeListDeleteHead(int32_t kind) override {
        if (kind >= static_cast<int32_t>(freeLists.size()) || freeLists[kind] == 0) return false;
        --freeLists[kind];
        if (clock) clock->advance_us(deleteCostUs);
        return true;
    }
    void RunGarbageCollector(int32_t g) override { note("RunGarbageCollector " + std::to_string(g)); }

    InstancePrePassResult UpdateInstancesPrePass() override {
        note("UpdateInstancesPrePass");
        return prePass;
    }
    void SequencesPerformEvent(int32_t t, int32_t s) override { note("SequencesPerformEvent " + pair(t, s)); }
    void PerformStepEvent(int32_t s) override { note("PerformStepEvent " + std::to_string(s)); }
    void RoomCallFilterHostEvent(const char* method) override { note(std::string("FilterHostEvent ") + method); }
    void PhysicsWorldUpdate(int32_t fps, bool path) override { note("PhysicsWorldUpdate " + pair(fps, path)); }

    bool HasCurrentRoom() override { return hasRoom; }
    int32_t CurrentRoomIndex() override { return roomIndex; }
    int32_t RoomSpeed() override { return roomSpeed; }
    void SetRoomSpeed(int32_t speed) override { roomSpeed = speed; }
    bool RoomIsPersistent() override { return persistent; }
    bool RoomHasPhysicsWorld() override { return physics; }
    bool RoomHasCreationCode() override { return creationCode; }
    void RemoveDestroyedInstances(bool deferred) override {
        note("RemoveDestroyedInstances " + std::to_string(deferred));
    }
    void PerformEventAll(int32_t t, int32_t n) override { note("PerformEventAll " + pair(t, n)); }
    void RoomMarkViewCameras(bool keep) override { note("RoomMarkViewCameras " + std::to_string(keep)); }


    void ClearInputState() override { note("ClearInputState"); }
    bool RoomStorageSelect(int32_t room) override {
        note("RoomStorageSelect " + std::to_string(room));
        roomIndex = room;
        hasRoom = true;
        return storedRoom;
    }
    void CreateRoomFromTemplate(int32_t room) override { note("CreateRoomFromTemplate " + std::to_string(room)); }
    std::vector<int32_t> TakeCreatedInstanceIds() override {
        std::vector<int32_t> ids;
        ids.swap(createdIds);
        return ids;
    }
    CreatedInstanceState InstanceCreationState(int32_t id) override {
        auto it = creationStates.find(id);
        return it == creationStates.end() ? CreatedInstanceState::Ready : it->second;
    }
    void ClearSkipCreationMark(int32_t id) override { note("ClearSkipCreationMark " + std::to_string(id)); }
    void PerformInstanceEvent(int32_t id, int32_t t, int32_t s) override {
        note("PerformInstanceEvent " + std::to_string(id) + " " + pair(t, s));
    }
    void RunInstancePreCreateCode(int32_t id) override { note("PreCreateCode " + std::to_string(id)); }
    void RunInstanceCreationCode(int32_t id) override { note("CreationCode " + std::to_string(id)); }
    void RunRoomCreationCode() override { note("RunRoomCreationCode"); }
    void MarkInstanceCreated(int32_t id) override { note("MarkInstanceCreated " + std::to_string(id)); }

    bool RunExtensionInits() override {
        note("RunExtensionInits");
        return extensionInitsOk;
    }
    bool RunExtensionFinals() override {
        note("RunExtensionFinals");
        return extensionFinalsRan;
    }

private:
    static std::string pair(int64_t a, int64_t b) { return std::to_string(a) + "," + std::to_string(b); }
    bool preparation(const char* name) {
        note(name);
        return failingPreparation == nullptr || std::string(failingPreparation) != name;
    }
};

// Engine state for shell tests: the recording fake installed, a fake clock,
// an empty message queue, the calling thread as the main thread, and every
// shell setting at its start value.
class ShellTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        reset_shell();
        services.clock = &clock;
        host::set_clock(&clock);
        SetRunServices(&services);
        RecordMainThread();
    }
    void TearDown() override {
        SetRunServices(nullptr);
        host::set_clock(nullptr);
        reset_shell();
        EngineTest::TearDown();
    }
    static void reset_shell() {
        host::clear_messages();
        SetSchedulerResolution(0);
        ResetFrameLoopState();
        ResetPacingSettings();
        ResetGameDataHeader();
        ResetCommandLineSettings();
        GameDataPath().clear();
        ExitGamePath().clear();
        ProcessExitCode = 0;
    }

    host::FakeClock clock{1'000'000};
    RecordingRunServices services;
};
