#include "engine/Files/Diredi/Diredi_Main.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Files/Run/Run_Transitions.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"
#include "host/desktop/message_queue.h"
#include "host/desktop/window.h"
#include "host/file.h"
#include "host/path.h"
#include "host/signals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

// [SECTION] Process-wide start-up state
// [SECTION] Entry and restart loop
// [SECTION] Message queue
// [SECTION] Engine start-up
// [SECTION] Game preparation
// [SECTION] End of a pass
// [SECTION] Scheduler resolution and release mode
// [SECTION] The '@' file rule

// [SECTION] Process-wide start-up state

int32_t ProcessExitCode = 0;

namespace {

constexpr const char* DATA_FILE_NAME = "data.win";
// Linux sleeps are already fine-grained; this is the period the shell
// records as in force and lowers the sleep margin to.
constexpr int32_t SCHEDULER_MIN_PERIOD_MS = 1;
constexpr int32_t SCHEDULER_MAX_PERIOD_MS = 1'000'000;
constexpr int SPLASH_FRAMES = 5;
constexpr size_t AT_RULE_NAME_MAX = 260;
constexpr size_t SKELETON_ERROR_TEXT_MAX = 1536;

std::string g_commandLine;
std::string g_firstCommandLine;  // as the process was started
std::string g_gameDataPath;
std::string g_exitGamePath;
bool g_restartRequested = false;
bool g_quitReceived = false;
std::thread::id g_mainThread;
int32_t g_schedulerPeriod = 0;
bool g_schedulerActive = false;
uint32_t g_savedSleepMargin = 0;
bool g_releaseMode = false;
int64_t g_startTimeSeconds = 0;

// The shell's own share of the game-state defaults. A room change still
// pending from the last game must not reach the next one.
void reset_shell_game_state() {
    NewRoom = ROOM_NONE;
    GameRunning = false;
    DebuggerPaused = false;
    DrawEnabled = true;
    g_quitReceived = false;
}

bool opens_for_reading(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return host::file_exists(path);
}

std::string full_path(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return absolute.lexically_normal().string();
}

}  // namespace

std::string& GameDataPath() { return g_gameDataPath; }
std::string& ExitGamePath() { return g_exitGamePath; }
const std::string& CommandLineUTF8() { return g_commandLine; }
bool RestartRequested() { return g_restartRequested; }
bool QuitReceived() { return g_quitReceived; }
void SetQuitReceived(bool received) { g_quitReceived = received; }
void RecordMainThread() { g_mainThread = std::this_thread::get_id(); }
bool OnMainThread() { return std::this_thread::get_id() == g_mainThread; }

void EndProcess(int32_t code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

// [SECTION] Entry and restart loop

int32_t WinMain(int argc, char** argv) {
    ProcessExitCode = 0;
    RecordMainThread();
    // SIGTERM and SIGINT come back as WM_CLOSE through the pump, also before
    // (or without) a window.
    if (host::install_close_signals().is_error()) g_DebugConsole->Output("Close signals not installed\n");
    host::set_event_pump(host::pump_window_events);
    const std::string commandLine = BuildCommandLineUTF8(argc, argv);
    auto folder = host::executable_dir();
    const std::string programFolder = folder.is_error() ? std::string() : folder.release_value();
    if (!programFolder.empty()) ApplyAtFileRule(programFolder);
    return RunEngine(commandLine, programFolder);
}

namespace {

void run_frames(RunServices& services) {
    // Dispose methods run only while the main loop does.
    GCSetMainLoopRunning(true);
    while (GameRunning) {
        services.CopyPointerRecords();
        FrameStep();
        if (OnMainThread()) ProcessMessages();
    }
    GCSetMainLoopRunning(false);
}

void end_input_and_profiler(RunServices& services) {
    try {
        services.ShutdownInputState();
        services.ProfilerDumpNow();
    } catch (const ZBVSLException& e) {
        HandleUncaughtException(e.value());
    }
}

void run_pass(RunServices& services, const std::string& programFolder) {
    g_restartRequested = false;
    if (!programFolder.empty()) {
        const std::string dataFile = programFolder + "/" + DATA_FILE_NAME;
        if (opens_for_reading(dataFile)) g_gameDataPath = dataFile;
    }
    ParseCommandLine(g_commandLine);
    if (GetCommandLineSettings().minidump) services.InstallCrashHandler();
    if (!g_gameDataPath.empty()) g_gameDataPath = full_path(g_gameDataPath);

    InitEngine();
    SetSchedulerResolution(SCHEDULER_MIN_PERIOD_MS);
    PrepareGame();
    services.FocusMainWindow();

    GCSetHeadless(GetCommandLineSettings().headless);
    if (!GetCommandLineSettings().headless) run_frames(services);
    if (!GameRunning) GameEnd();

    end_input_and_profiler(services);
    host::post_quit_message(0);
    ShutdownEngine();
    PrepareRestart();
    ReleaseRunState();
}

}  // namespace

int32_t RunEngine(std::string commandLine, const std::string& programFolder) {
    RecordMainThread();
    g_commandLine = std::move(commandLine);
    g_firstCommandLine = g_commandLine;
    do {
        run_pass(GetRunServices(), programFolder);
    } while (g_restartRequested);
    SetSchedulerResolution(0);
    return ProcessExitCode;
}

// [SECTION] Message queue

void ProcessMessages() {
    if (!OnMainThread()) return;
    RunServices& services = GetRunServices();
    host::WindowMessage message{};
    while (host::peek_message(message)) {
        if (message.message == host::WM_QUIT) {
            GameRunning = false;
            g_quitReceived = true;
            return;
        }
        services.DispatchWindowMessage(message);
    }
}

// [SECTION] Engine start-up

bool InitEngine() {
    RunServices& services = GetRunServices();
    try {
        MemSetOutOfMemoryHandler([](const char* text) { ReportRuntimeErrorText(text); });
        services.RegisterBuiltinImages();
        Crc32InitTable();
        services.ClearPointerRecords();
        MemEnablePools();
        services.FindTempFolder();
        services.BuildCircleTable();
        services.ResetDisplayState();
        services.ResetParticleTables();
        reset_shell_game_state();
        services.InitGameStateDefaults();
        services.InitBuiltinVariables();
        services.ResetPathTable();
        services.ResetHighScores();
        services.ClearPendingInstanceLists();
        services.RegisterCameraBuiltins();
        ProcessMessages();
    } catch (const ZBVSLException& e) {
        HandleUncaughtException(e.value());
    }
    return true;
}

// [SECTION] Game preparation

namespace {

void show_splash(RunServices& services) {
    if (GetCommandLineSettings().headless || !services.SplashAvailable()) return;
    for (int i = 0; i < SPLASH_FRAMES; ++i) {
        services.DrawSplashFrame();
        ProcessMessages();
    }
    services.ReleaseSplash();
}

void report_skeleton_errors(RunServices& services) {
    std::string lastError;
    const int32_t count = services.SkeletonLoadErrors(&lastError);
    if (count <= 0) return;
    char text[SKELETON_ERROR_TEXT_MAX];
    std::snprintf(text, sizeof text,
                  "Spine Errors Detected: %d errors found - last error:\n%s\n see console output for further errors",
                  count, lastError.c_str());
    ReportRuntimeErrorText(text);
}

// Returns false when the game cannot start.
bool load_and_prepare(RunServices& services) {
    if (!services.LoadGameData()) {
        g_DebugConsole->Output("Failed to load the game\n");
        return false;
    }
    services.ResetGlobalVariableMarks();
    g_LoaderConsole->Output("PrepareGame()\n");
    if (!PrepareGameResources()) return false;
    g_LoaderConsole->Output("Run_Start\n");
    EnterMainLoop();
    services.PostAudioSystemStatusEvent("available");
    return true;
}

}  // namespace

void PrepareGame() {
    RunServices& services = GetRunServices();
    try {
        g_LoaderConsole->Output("Create Error Form\n");
        services.CreateErrorForm();
        MemEnablePools();
        services.RunnerLoadGame();
        g_startTimeSeconds = static_cast<int64_t>(std::time(nullptr));

        g_LoaderConsole->Output("Get Resolution\n");
        services.Code_Load();
        const GameDataHeader& header = GetGameDataHeader();

        g_LoaderConsole->Output("Create Window\n");
        services.CreateMainWindow(header.windowWidth, header.windowHeight);
        g_LoaderConsole->Output("Init Graphics\n");
        g_LoaderConsole->Output("GR_D3D_Init()\n");
        if (!services.GraphicsInit(header.windowWidth, header.windowHeight, header.flags)) return;
        g_LoaderConsole->Output("Background_InitTextures()\n");
        services.BackgroundInitTextures();
        g_LoaderConsole->Output("Sprite_InitTextures()\n");
        services.SpriteInitTextures();

        g_LoaderConsole->Output("IO Init\n");
        services.InitInputState();
        g_LoaderConsole->Output("Process Messages\n");
        ProcessMessages();
        g_LoaderConsole->Output("Splash!\n");
        show_splash(services);
        g_LoaderConsole->Output("Start Frame\n");
        services.GraphicsBeginScene();
        g_LoaderConsole->Output("Part Create Textures\n");
        services.CreateParticleShapeTextures();
        g_LoaderConsole->Output("Debug Init Remote Interface\n");
        g_LoaderConsole->Output("VM Init\n");
        services.ClearBreakpointSlots();
        g_LoaderConsole->Output("Create Load Form\n");
        g_LoaderConsole->Output("Do The Work\n");
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        Crc32InitTable();

        load_and_prepare(services);
        report_skeleton_errors(services);
    } catch (const ZBVSLException& e) {
        HandleUncaughtException(e.value());
    }
}

bool PrepareGameResources() {
    RunServices& services = GetRunServices();
    services.PrepareAudio();
    InitRunState();

    struct PreparationStep {
        const char* progress;
        bool (RunServices::*run)();
        const char* failure;
    };
    static const PreparationStep STEPS[] = {
        {"Extension_Prepare() \n", &RunServices::InitExtensions, "Failed to prepare extension packages."},
        {"Script_Prepare() \n", &RunServices::PrepareScripts, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", &RunServices::PrepareTimeLines, "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", &RunServices::PrepareObjects, "Failed to compile the actions in the objects."},
        {"Room_Prepare() \n", nullptr, nullptr},
        {nullptr, &RunServices::LinkSequenceEventFunctions, "Failed to prepare Sequences"},
    };
    for (const PreparationStep& step : STEPS) {
        if (step.progress != nullptr) g_LoaderConsole->Output("%s", step.progress);
        if (step.run != nullptr && !(services.*step.run)()) {
            services.MessageBoxUTF8(step.failure, GetGameDataHeader().displayName.c_str());
            return false;
        }
    }
    services.AudioPrepareSounds();
    g_LoaderConsole->Output("InitGraphics() \n");
    services.GraphicsPushInitialState();
    g_LoaderConsole->Output("Finished PrepareGame() \n");
    return true;
}

// [SECTION] End of a pass

void ShutdownEngine() {
    RunServices& services = GetRunServices();
    try {
        services.ShutdownAudio();
        services.FreeGestures();
        services.FreeAllSockets();
        services.FreeAnimCurves();
        services.SaveHighScores();
        services.FreeBuiltinFunctionTable();
        services.FreeMotionGrids();
        services.FreeRoomTables();
        services.FreeAllInstances();
        services.FreePersistentInstances();
        services.FreeEventObjectLists();
        services.ObjectTableFree();
        services.FreeParticleSystems();
        services.FreeSprites();
        services.FreeVertexBuffers();
        services.FreeBackgrounds();
        services.FreeAllTextures();
        services.FreeScripts();
        services.ClearBuiltinVariables();
        services.FreeFonts();
        services.ResetTextDrawing();
        services.CloseTextFileSlots();
        services.ReleaseSequenceManagers();
        services.FreeGameData();
        services.ProfilerFree();
        services.GraphicsShutdown();
        services.DestroyMainWindow();
        services.FreeBuffers();
        services.GCDetachGlobals();
        services.FreeDataStructures();
        if (!GetCommandLineSettings().headless) services.CollectAllGenerations();
        services.GCReset();
    } catch (const ZBVSLException& e) {
        HandleUncaughtException(e.value());
    }
}

void PrepareRestart() {
    if (g_exitGamePath.empty()) return;
    g_commandLine = "-game \"" + g_exitGamePath + "\"";
    g_restartRequested = true;
    g_exitGamePath.clear();
    GetRunServices().ResetSaveAreaNames();
}

void ReleaseRunState() {
    RunServices& services = GetRunServices();
    services.FreeCaptions();
    services.ClearPendingGameLoad();
    g_gameDataPath.clear();
    services.FreeWorkingDirectory();
    services.FreeGameFolderCache();
    reset_shell_game_state();
    services.ResetGameIdentity();
    services.GCForgetGlobals();
    services.CollectAllGenerations();
    GCFreeAllObjects();
}

// [SECTION] Scheduler resolution and release mode

void SetSchedulerResolution(int32_t periodMs) {
    if (g_schedulerActive) {
        g_DebugConsole->Output("Unsetting previous scheduler resolution of %d\n", g_schedulerPeriod);
        g_schedulerActive = false;
        SleepMargin = g_savedSleepMargin;
    }
    if (periodMs <= 0) return;
    periodMs = std::clamp(periodMs, SCHEDULER_MIN_PERIOD_MS, SCHEDULER_MAX_PERIOD_MS);
    g_schedulerPeriod = periodMs;
    g_schedulerActive = true;
    g_DebugConsole->Output("Setting scheduler resolution to %d\n", periodMs);
    g_savedSleepMargin = SleepMargin;
    SleepMargin = std::min(SleepMargin, static_cast<uint32_t>(periodMs));
}

int32_t GetSchedulerResolution() { return g_schedulerActive ? g_schedulerPeriod : -1; }

void SetReleaseMode(bool releaseMode) {
    g_releaseMode = releaseMode;
    GetRunServices().SetReleaseModeHandlers(releaseMode);
}

bool ReleaseMode() { return g_releaseMode; }

// [SECTION] The '@' file rule

namespace {

// The parts of a name split at '@'; empty when any part is unsafe as a
// folder or file name.
std::vector<std::string> at_rule_parts(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = name.find('@', start);
        std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (part.empty() || part == "." || part == ".." || part.find_first_of("/\\") != std::string::npos)
            return {};
        parts.push_back(std::move(part));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

bool is_plain_writable_file(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    return (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

bool path_taken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

void ApplyAtFileRule(const std::string& folder) {
    auto listing = host::list_directory(folder);
    if (listing.is_error()) return;
    for (const std::string& name : listing.value()) {
        if (name.find('@') == std::string::npos || name.size() > AT_RULE_NAME_MAX) continue;
        if (name[0] == '.') continue;  // hidden
        const std::string from = folder + "/" + name;
        if (!is_plain_writable_file(from)) continue;
        const std::vector<std::string> parts = at_rule_parts(name);
        if (parts.size() < 2) continue;

        std::string directory = folder;
        for (size_t i = 0; i + 1 < parts.size(); ++i) directory += "/" + parts[i];
        const std::string target = directory + "/" + parts.back();
        if (path_taken(target)) continue;
        if (host::make_directories(directory).is_error()) continue;
        if (host::rename_file(from, target).is_error())
            g_DebugConsole->Output("Unable to move %s into %s\n", name.c_str(), directory.c_str());
    }
}
