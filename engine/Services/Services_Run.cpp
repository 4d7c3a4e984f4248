// Defaults of the shell's neighbours. Where a neighbour exists (the window,
// the built-in function table, the crash handler) the default calls it.
// Where it is missing there is nothing for the step to act on yet (no rooms,
// instances, sockets or devices), and the loader finds and reads the game
// data file but says plainly that it cannot load it.
#include "engine/Services/Services_Run.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Input.h"
#include "engine/Services/Services_Window.h"
#include "host/file.h"
#include "host/path.h"
#include "host/window.h"

#include <cstdio>

namespace {

GameDataHeader g_header;
std::string g_gameImage;
RunServices g_defaultServices;
RunServices* g_services = &g_defaultServices;

constexpr size_t MISSING_GAME_TEXT_MAX = 1024;

[[noreturn]] void missing_game(RunServices& services, const std::string& path) {
    char text[MISSING_GAME_TEXT_MAX];
    std::snprintf(text, sizeof text, "Unable to find game!!: %s", path.c_str());
    services.MessageBoxUTF8(text, "");
    EndProcess(1);
}

// Where "data.win" would have been; named in the missing-game text, since
// this platform has no file dialog to choose another.
std::string expected_data_file() {
    auto folder = host::executable_dir();
    return folder.is_error() ? std::string("data.win") : folder.value() + "/data.win";
}

bool is_iff_image(const std::string& image) {
    return image.size() >= 4 && (image.compare(0, 4, "FORM") == 0 || image.compare(0, 4, "MROF") == 0);
}

}  // namespace

GameDataHeader& GetGameDataHeader() { return g_header; }
void ResetGameDataHeader() { g_header = GameDataHeader{}; }

host::RecursiveLock& BufferMutex() {
    static host::RecursiveLock lock("g_pBufferMutex");
    return lock;
}

RunServices& GetRunServices() { return *g_services; }
void SetRunServices(RunServices* services) { g_services = services != nullptr ? services : &g_defaultServices; }
const std::string& GameDataImage() { return g_gameImage; }

#define KOVLA_DEFINE_EMPTY_STEP(name) \
    void RunServices::name() {}
KOVLA_RUN_SERVICE_STEPS(KOVLA_DEFINE_EMPTY_STEP)
#undef KOVLA_DEFINE_EMPTY_STEP

// [SECTION] Game data

void RunServices::RunnerLoadGame() {
    std::string& path = GameDataPath();
    g_LoaderConsole->Output("RunnerLoadGame: %s\n", path.c_str());
    if (path.empty()) {
        if (GetConsoleSettings().headless) EndProcess(1);
        missing_game(*this, expected_data_file());
    }
    g_LoaderConsole->Output("RunnerLoadGame() - %s\n", path.c_str());
    g_LoaderConsole->Output("ZBG Game launching. Game file: %s\n", path.c_str());
    g_LoaderConsole->Output("Reading File %s\n", path.c_str());
    auto image = host::read_file(host::resolve_path(path));
    if (image.is_error()) {
        g_MainConsole->Output("FAILED to load File %s\n", path.c_str());
        missing_game(*this, path);
    }
    g_gameImage = image.release_value();
    g_LoaderConsole->Output("Loaded File %s(%d)\n", path.c_str(), static_cast<int>(g_gameImage.size()));
    if (is_iff_image(g_gameImage)) g_LoaderConsole->Output("IFF wad found\n");
}

void RunServices::Code_Load() {
    if (!g_gameImage.empty()) g_LoaderConsole->Output("Code_Load(): no game data reader in this build\n");
}

bool RunServices::LoadGameData() {
    g_LoaderConsole->Output("LoadGameData()\n");
    if (g_gameImage.empty()) return false;
    g_MainConsole->Output("%s was read (%zu bytes), but this build has no game data loader to load it.\n",
                          GameDataPath().c_str(), g_gameImage.size());
    return false;
}

void RunServices::FreeGameData() {
    g_gameImage.clear();
    g_gameImage.shrink_to_fit();
    ResetGameDataHeader();
}

int32_t RunServices::GetFirstRoom() { return g_header.roomOrder.empty() ? -1 : g_header.roomOrder.front(); }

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

// Frames can run with no device: nothing is drawn and the present does not
// wait for the display, so pacing must sleep. The window is shown as a
// graphics start would.
bool RunServices::GraphicsInit(int32_t, int32_t, uint32_t) {
    VsyncTimingUnsupported = true;
    host::show_window();
    g_DebugConsole->Output("No graphics device in this build: frames are not drawn\n");
    return true;
}

void RunServices::GraphicsEndFrame(bool) {}
bool RunServices::SplashAvailable() { return false; }
void RunServices::DrawSplashFrame() {}

void RunServices::MessageBoxUTF8(const char* text, const char*) { g_MainConsole->Output("%s\n", text); }

// [SECTION] Game preparation

bool RunServices::InitExtensions() { return true; }
bool RunServices::PrepareScripts() { return true; }
bool RunServices::PrepareTimeLines() { return true; }
bool RunServices::PrepareObjects() { return true; }
bool RunServices::LinkSequenceEventFunctions() { return true; }
void RunServices::PostAudioSystemStatusEvent(const char*) {}
int32_t RunServices::SkeletonLoadErrors(std::string*) { return 0; }
void RunServices::ProfilerStart(const char*, int32_t) {}
void RunServices::SetReleaseModeHandlers(bool) {}

// [SECTION] Frame

void RunServices::GlobalTimeSourceAdvance(int64_t) {}
bool RunServices::FreeListDeleteHead(int32_t) { return false; }
void RunServices::RunGarbageCollector(int32_t) {}

// [SECTION] Update phases

InstancePrePassResult RunServices::UpdateInstancesPrePass() { return {}; }
void RunServices::SequencesPerformEvent(int32_t, int32_t) {}
void RunServices::PerformStepEvent(int32_t) {}
void RunServices::RoomCallFilterHostEvent(const char*) {}
void RunServices::PhysicsWorldUpdate(int32_t, bool) {}

// [SECTION] Current room (none exists until the room table does)

bool RunServices::HasCurrentRoom() { return false; }
int32_t RunServices::CurrentRoomIndex() { return -1; }
int32_t RunServices::RoomSpeed() { return 60; }
void RunServices::SetRoomSpeed(int32_t) {}
bool RunServices::RoomIsPersistent() { return false; }
bool RunServices::RoomHasPhysicsWorld() { return false; }
bool RunServices::RoomHasCreationCode() { return false; }
void RunServices::RemoveDestroyedInstances(bool) {}
void RunServices::PerformEventAll(int32_t, int32_t) {}
void RunServices::RoomMarkViewCameras(bool) {}

// [SECTION] Room start

void RunServices::ClearInputState() { ::ClearInputState(); }
bool RunServices::RoomStorageSelect(int32_t) { return false; }
void RunServices::CreateRoomFromTemplate(int32_t) {}
std::vector<int32_t> RunServices::TakeCreatedInstanceIds() { return {}; }
CreatedInstanceState RunServices::InstanceCreationState(int32_t) { return CreatedInstanceState::Gone; }
void RunServices::ClearSkipCreationMark(int32_t) {}
void RunServices::PerformInstanceEvent(int32_t, int32_t, int32_t) {}
void RunServices::RunInstancePreCreateCode(int32_t) {}
void RunServices::RunInstanceCreationCode(int32_t) {}
void RunServices::MarkInstanceCreated(int32_t) {}

// [SECTION] Extensions

bool RunServices::RunExtensionInits() { return true; }
bool RunServices::RunExtensionFinals() { return true; }
