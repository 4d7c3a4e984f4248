// Defaults of the shell's neighbours. Where a neighbour exists (the game
// data loader, the window, the built-in function table, the crash handler,
// objects, rooms and events) the default calls it. Where it is missing there
// is nothing for the step to act on yet (no sockets or devices).
#include "engine/Services/Services_Run.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Property.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Diredi/Diredi_LoadGame.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Extension/Extension_Load.h"
#include "engine/Files/Buffer/Buffer_Async.h"
#include "engine/Files/Networking/Networking_Http.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Phases.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_TimeLines.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Graphics/Graphics_DataFile.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Files/Support/Support_DsBuiltins.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Input.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/window.h"
#include "host/gfx/present.h"

#include <memory>

namespace {

// Game option: collision pairs are recorded even without physics.
constexpr int OPTION_COLLISION_PAIRS = 57;

std::unique_ptr<host::gfx::Presenter> g_presenter;
RunServices g_defaultServices;
RunServices* g_services = &g_defaultServices;

}  // namespace

RunServices& GetRunServices() { return *g_services; }
void SetRunServices(RunServices* services) { g_services = services != nullptr ? services : &g_defaultServices; }
const std::string& GameDataImage() { return LoadedGameDataImage(); }

void RunServices::Step(RunStep step) {
    if (const RunStepFunction action = RunStepActionOf(step)) action();
}

// [SECTION] Game data

void RunServices::RunnerLoadGame() { ::RunnerLoadGame(); }

void RunServices::Code_Load() {
    const std::string& image = LoadedGameDataImage();
    ::Code_Load(image.data(), image.size());
}

bool RunServices::LoadGameData() {
    const bool loaded = ::LoadGameData();
    g_ArrayCopyOnWrite = GetGameOptions().has(OPTION_COPY_ON_WRITE);
    return loaded;
}
void RunServices::FreeGameData() { ::FreeGameData(); }

int32_t RunServices::GetFirstRoom() { return ::GetFirstRoom(); }

void RunServices::InstallCrashHandler() { InstallEngineCrashHandler(); }
void RunServices::RegisterCameraBuiltins() { RegisterCameraBuiltinRows(); }
void RunServices::FreeBuiltinFunctionTable() { ::FreeBuiltinFunctionTable(); }

// [SECTION] Window and graphics

void RunServices::CreateMainWindow(int32_t width, int32_t height) { ::CreateMainWindow(width, height); }
void RunServices::FocusMainWindow() { ::FocusMainWindow(); }
void RunServices::DestroyMainWindow() { ::DestroyMainWindow(); }

void RunServices::DispatchWindowMessage(const host::WindowMessage& message) {
    MainWindowProc(message.message, message.wparam, message.lparam);
}

bool RunServices::MainWindowIsActive() { return WindowHasFocus; }


// The software device draws every frame; the presenter copies it into the
// window (the offscreen one when there is no display). The vertical blank is
// not available here, so the frame loop paces by sleeping.
bool RunServices::GraphicsInit(int32_t width, int32_t height, uint32_t) {
    if (!::GR_D3D_Init(width, height, 0, 0)) return false;
    const DataFileGraphicsCounts counts = LoadDataFileGraphics(GameDataImage(), GetGameDataRecords());
    g_LoaderConsole->Output("Texture pages: %d, fonts: %d, sprites: %d\n", counts.pages, counts.fonts, counts.sprites);
    g_presenter = std::make_unique<host::gfx::Presenter>();
    SetDisplayPresenter(g_presenter.get());
    host::show_window();
    return true;
}

void RunServices::GraphicsBeginScene() {
    ::GraphicsBeginScene();
    AdvanceFontDrawFrame();
}
void RunServices::GraphicsEndFrame(bool present) { ::GraphicsEndFrame(present); }

// The presenter goes before the window it draws into.
void RunServices::GraphicsShutdown() {
    SetDisplayPresenter(nullptr);
    g_presenter.reset();
    ::GraphicsShutdown();
}
bool RunServices::SplashAvailable() { return false; }
void RunServices::DrawSplashFrame() {}

void RunServices::MessageBoxUTF8(const char* text, const char*) { g_MainConsole->Output("%s\n", text); }

// [SECTION] Game preparation

// A damaged extension chunk leaves the game without packages; it still runs.
bool RunServices::InitExtensions() {
    if (const ChunkSpan* chunk = GetGameDataRecords().FindChunk(ChunkTag("EXTN"))) {
        const GameDataReader image(GameDataImage());
        if (auto loaded = LoadExtensions(image, *chunk); loaded.is_error()) {
            const std::string why(loaded.error().message());
            g_MainConsole->Output("Extension packages not loaded: %s\n", why.c_str());
        }
    }
    return ::InitExtensions();
}
// Every script shares one global struct; it must exist before the first
// room's Create events run, and a restart keeps the one already made. The
// method values' shared prototype comes first; scripts come linked.
bool RunServices::PrepareScripts() {
    if (GCGlobalStruct() == nullptr) {
        RValue globals = MakeUndefined();
        GCAttachGlobals(SetStructValue(&globals));
    }
    MethodPrototype();
    return true;
}
bool RunServices::PrepareTimeLines() { return true; }

// The shell's room step has no method of its own; rooms place objects, so
// they are loaded right after them.
bool RunServices::PrepareObjects() {
    const GameDataRecords& records = GetGameDataRecords();
    // Each event's code becomes an entry of the code-entry table, by the
    // code index the event names.
    std::vector<CCode*> codeByIndex;
    for (const ObjectEntryRecord& object : records.objects)
        for (const ObjectEventRecord& e : object.events) {
            if (e.codeIndex < 0) continue;
            if (codeByIndex.size() <= static_cast<size_t>(e.codeIndex))
                codeByIndex.resize(static_cast<size_t>(e.codeIndex) + 1, nullptr);
            CCode*& code = codeByIndex[static_cast<size_t>(e.codeIndex)];
            if (code == nullptr) code = GetCodeEntry(AddCodeEntry(e.codeIndex, 0));
        }
    if (!ObjectTableLoad(records.objects, codeByIndex)) return false;
    SetCollisionPairsWanted(GetGameOptions().has(OPTION_COLLISION_PAIRS));
    ::BuildEventObjectLists();
    // Room and placement code indexes become positions of new code entries
    // (an empty entry for an index of -1 on a placement).
    std::vector<RoomEntryRecord> rooms = records.rooms;
    for (RoomEntryRecord& room : rooms) {
        if (room.creationCode >= 0) room.creationCode = AddCodeEntry(room.creationCode, 0);
        for (RoomInstanceRecord& placement : room.instances) {
            placement.creationCode = AddCodeEntry(placement.creationCode, 0);
            placement.preCreateCode = AddCodeEntry(placement.preCreateCode, 0);
        }
    }
    if (!LoadRoomTable(rooms, GetGameDataHeader().roomOrder)) return false;
    std::vector<int32_t> gameEnd;
    for (int32_t index : records.gameEndCode) gameEnd.push_back(AddCodeEntry(index, 0));
    SetGameEndCode(std::move(gameEnd));
    if (records.header) SetLastInstanceId(records.header->lastObjectId);
    return true;
}

bool RunServices::LinkSequenceEventFunctions() { return true; }
void RunServices::PostAudioSystemStatusEvent(const char*) {}
int32_t RunServices::SkeletonLoadErrors(std::string*) { return 0; }
void RunServices::ProfilerStart(const char*, int32_t) {}
void RunServices::SetReleaseModeHandlers(bool releaseMode) { DsSetReleaseMode(releaseMode, ReplaceBuiltinHandler); }

// Pending requests and async groups refer to maps and buffers: they go first.
void RunServices::FreeDataStructures() {
    StopAllHttpWorkers();
    FreeAllRequests();
    ResetBufferAsyncGroups();
    DestroyAllDataStructures();
}

// [SECTION] Frame

void RunServices::GlobalTimeSourceAdvance(int64_t) {}
bool RunServices::FreeListDeleteHead(int32_t kind) { return ::FreeListDeleteHead(kind); }
void RunServices::RunGarbageCollector(int32_t generation) { ::RunGarbageCollector(generation); }

// [SECTION] Update phases

InstancePrePassResult RunServices::UpdateInstancesPrePass() {
    InstancePrePassResult result;
    result.anyTimeLineRunning = AnyTimeLineRunning();
    return result;
}
void RunServices::SequencesPerformEvent(int32_t, int32_t) {}
void RunServices::PerformStepEvent(int32_t subtype) { PerformStepEvents(subtype); }
void RunServices::RoomCallFilterHostEvent(const char*) {}
void RunServices::PhysicsWorldUpdate(int32_t, bool) {}

// [SECTION] Current room

bool RunServices::HasCurrentRoom() { return CurrentRoom() != nullptr; }
int32_t RunServices::CurrentRoomIndex() { return ::CurrentRoomIndex(); }

int32_t RunServices::RoomSpeed() {
    const CRoom* room = CurrentRoom();
    return room != nullptr ? room->speed : 60;
}

void RunServices::SetRoomSpeed(int32_t speed) {
    if (CRoom* room = CurrentRoom()) room->speed = speed;
}
bool RunServices::RoomIsPersistent() {
    const CRoom* room = CurrentRoom();
    return room != nullptr && room->persistent;
}
bool RunServices::RoomHasPhysicsWorld() { return false; }
bool RunServices::RoomHasCreationCode() {
    const CRoom* room = CurrentRoom();
    return room != nullptr && room->creationCode >= 0;
}

void RunServices::RemoveDestroyedInstances(bool includeDeferred) {
    if (CRoom* room = CurrentRoom()) room->RemoveDestroyedInstances(includeDeferred);
}

void RunServices::PerformEventAll(int32_t type, int32_t number) { ::PerformEventAll(type, number); }
void RunServices::RoomMarkViewCameras(bool) {}

// [SECTION] Room start

void RunServices::ClearInputState() { ::ClearInputState(); }
bool RunServices::RoomStorageSelect(int32_t room) { return ::RoomStorageSelect(room); }
void RunServices::CreateRoomFromTemplate(int32_t room) { RoomCreateFromTemplate(room); }

std::vector<int32_t> RunServices::TakeCreatedInstanceIds() {
    std::vector<int32_t> ids;
    if (CRoom* room = CurrentRoom()) ids.swap(room->createdInstanceIds);
    return ids;
}

CreatedInstanceState RunServices::InstanceCreationState(int32_t id) {
    const CInstance* inst = GetInstanceById(id);
    if (inst == nullptr || (inst->flags & INSTANCE_GONE_FLAGS) != 0) return CreatedInstanceState::Gone;
    return HasSkipCreationMark(id) ? CreatedInstanceState::SkipCreation : CreatedInstanceState::Ready;
}

void RunServices::ClearSkipCreationMark(int32_t id) { ::ClearSkipCreationMark(id); }
void RunServices::PerformInstanceEvent(int32_t id, int32_t type, int32_t subtype) {
    if (CInstance* inst = GetInstanceById(id)) ::PerformInstanceEvent(inst, inst, type, subtype);
}

namespace {

// The placement's own code (pre-create values or creation code), self and
// other the instance.
void run_placement_code(int32_t id, int32_t RoomInstanceRecord::*which) {
    const CRoom* room = CurrentRoom();
    CInstance* inst = GetInstanceById(id);
    if (room == nullptr || inst == nullptr) return;
    const RoomInstanceRecord* record = room->FindPlacement(id);
    if (record == nullptr || record->*which < 0) return;
    // Script-kind entries write their result; it is dropped.
    Value dropped;
    if (CCode* code = GetCodeEntry(record->*which)) RunCodeChecked(inst, inst, code, dropped.out(), 0);
}

}  // namespace

void RunServices::RunInstancePreCreateCode(int32_t id) { run_placement_code(id, &RoomInstanceRecord::preCreateCode); }
void RunServices::RunInstanceCreationCode(int32_t id) { run_placement_code(id, &RoomInstanceRecord::creationCode); }
void RunServices::RunRoomCreationCode() {
    const CRoom* room = CurrentRoom();
    CCode* code = room != nullptr && room->creationCode >= 0 ? GetCodeEntry(room->creationCode) : nullptr;
    if (code == nullptr) return;
    auto* stand = new CInstance(0, 0, 0, InternalObjectIndex(), false);
    // Not a room member: out of the id map, kept from the collector while it runs.
    InstanceIdMapRemove(stand);
    const GCRootScope root(stand);
    Value dropped;
    RunCodeChecked(stand, stand, code, dropped.out(), 0);
}

void RunServices::MarkInstanceCreated(int32_t id) {
    if (CInstance* inst = GetInstanceById(id)) inst->flags |= INSTANCE_FLAG_CREATED;
}

// [SECTION] Extensions

bool RunServices::RunExtensionInits() { return RunExtensionInitFunctions(); }
bool RunServices::RunExtensionFinals() { return RunExtensionFinalFunctions(); }

