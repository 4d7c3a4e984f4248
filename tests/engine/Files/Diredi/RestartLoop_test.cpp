// The process entry's passes: locating the game file, running frames until
// the game ends or the window closes, "-headless", "-exit" and the message
// queue.
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Run/RecordingRunServices.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class RestartLoopTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        GetGameDataHeader().roomOrder = {0};
        GetGameDataHeader().windowWidth = 800;
        GetGameDataHeader().windowHeight = 600;
    }
    // A whole run leaves the collector as the game had it ("-headless",
    // main loop, thread); later tests expect the defaults.
    void TearDown() override {
        GCSetHeadless(false);
        GCSetMainLoopRunning(false);
        GCSetAllocationGeneration(0);
        GCEnable(true);
        GCSetCollectorOn(true);
        StopGCThread();
        GCSetThreadRequested(true);
        ShellTest::TearDown();
    }

    // Each pass's game ends after `frames` frames.
    void end_games_after(int frames) {
        services.onCall = [this, frames](const std::string& call) {
            if (call == "Audio_Tick" && ++m_frames % frames == 0) NewRoom = ROOM_END_GAME;
            if (call == "Code_Load")
                passes.push_back({GameDataPath(), CommandLineUTF8(), GetCommandLineSettings().debugMode});
        };
    }

    int32_t run(const std::string& commandLine, const std::string& programFolder = "") {
        testing::internal::CaptureStdout();
        const int32_t code = RunEngine(commandLine, programFolder);
        output = testing::internal::GetCapturedStdout();
        return code;
    }

    struct Pass {
        std::string gameDataPath;
        std::string commandLine;
        bool debugMode;
    };
    std::vector<Pass> passes;
    std::string output;

private:
    int m_frames = 0;
};

TEST_F(RestartLoopTest, OnePassStartsTheGameRunsFramesAndShutsDownInOrder) {
    end_games_after(3);
    services.onCall = [this, inner = services.onCall](const std::string& call) {
        inner(call);
        if (call == "Audio_Tick") ProcessExitCode = 3;
    };
    EXPECT_EQ(run("kovla"), 3);

    EXPECT_EQ(services.count("Audio_Tick"), 3);
    const char* const inOrder[] = {
        "RegisterBuiltinImages", "RunnerLoadGame", "Code_Load", "CreateMainWindow 800,600", "GraphicsInit",
        "LoadGameData", "InitExtensions", "RunExtensionInits", "AudioStatus available", "FocusMainWindow",
        "Audio_Tick", "PerformEventAll 7,3", "ShutdownInputState", "FreeGameData", "DestroyMainWindow",
        "FreeCaptions",
    };
    int last = -1;
    for (const char* call : inOrder) {
        SCOPED_TRACE(call);
        const int at = services.index_of(call);
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_EQ(services.count("Code_Load"), 1);
    EXPECT_NE(output.find("Entering main loop.\n"), std::string::npos);
    EXPECT_EQ(GetSchedulerResolution(), -1);
    EXPECT_EQ(SleepMargin, 10u);
}

TEST_F(RestartLoopTest, HeadlessStopsAfterStartUp) {
    end_games_after(1);
    run("kovla -headless");
    EXPECT_TRUE(services.has("RunExtensionInits"));  // start-up ran, creation events included
    EXPECT_TRUE(services.has("InstallCrashHandler"));
    EXPECT_FALSE(services.has("Audio_Tick"));
    EXPECT_FALSE(services.has("PerformEventAll 7,3"));  // the game never ended
    EXPECT_TRUE(services.has("FreeGameData"));
    EXPECT_EQ(services.count("CollectAllGenerations"), 1);  // not at shutdown, only at release
}

TEST_F(RestartLoopTest, ExitGameRunsAsASecondPassAndTheChainEnds) {
    end_games_after(1);
    run("kovla -exit /games/next.win");
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].gameDataPath, "");
    EXPECT_EQ(passes[1].gameDataPath, "/games/next.win");
    EXPECT_EQ(passes[1].commandLine, "-game \"/games/next.win\"");
    EXPECT_EQ(services.count("Audio_Tick"), 2);
    EXPECT_EQ(services.count("ResetSaveAreaNames"), 1);
    EXPECT_FALSE(RestartRequested());
}

TEST_F(RestartLoopTest, ClosingTheWindowEndsTheGameLikeAGameEnd) {
    bool quitAtGameEnd = false;
    services.onCall = [&](const std::string& call) {
        if (call == "Audio_Tick" && services.count("Audio_Tick") == 2) host::post_message(host::WM_CLOSE, 0, 0);
        // What the window procedure does with WM_CLOSE.
        if (call == "Dispatch 16") host::post_quit_message(0);
        if (call == "PerformEventAll 7,3") quitAtGameEnd = QuitReceived();
    };
    run("kovla");
    EXPECT_EQ(services.count("Audio_Tick"), 2);
    EXPECT_TRUE(quitAtGameEnd);
    EXPECT_GT(services.index_of("PerformEventAll 7,3"), services.index_of("Dispatch 16"));
}

TEST_F(RestartLoopTest, GameFileIsDataWinBesideTheProgramUnlessGameNamesAnother) {
    TempDir program;
    std::ofstream(program / "data.win") << "FORM";
    services.loadOk = false;
    end_games_after(1);

    run("kovla -debug", program.path());
    run("kovla -game sub/../other.win", program.path());
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].gameDataPath, program / "data.win");
    EXPECT_FALSE(passes[0].debugMode);  // a game file was already known
    EXPECT_EQ(passes[1].gameDataPath, (std::filesystem::current_path() / "other.win").string());
    EXPECT_FALSE(services.has("Audio_Tick"));  // nothing loaded, no frames
    EXPECT_NE(output.find("Failed to load the game\n"), std::string::npos);
}

TEST_F(RestartLoopTest, MessagesDrainUntilQuitOnTheMainThreadOnly) {
    host::post_message(host::WM_SETFOCUS, 0, 0);
    host::post_quit_message(0);
    host::post_message(host::WM_KILLFOCUS, 0, 0);
    GameRunning = true;

    std::thread other([] { ProcessMessages(); });
    other.join();
    EXPECT_TRUE(services.calls.empty());

    ProcessMessages();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"Dispatch 7"}));
    EXPECT_FALSE(GameRunning);
    EXPECT_TRUE(QuitReceived());

    ProcessMessages();
    EXPECT_EQ(services.calls.back(), "Dispatch 8");
}

TEST_F(RestartLoopTest, PreparationStopsAtTheFirstFailingStep) {
    struct Case {
        const char* failing;
        const char* message;
    };
    const Case cases[] = {
        {"InitExtensions", "MessageBox Failed to prepare extension packages."},
        {"PrepareScripts", "MessageBox Failed to compile the scripts."},
        {"PrepareTimeLines", "MessageBox Failed to compile the actions in the time lines."},
        {"PrepareObjects", "MessageBox Failed to compile the actions in the objects."},
        {"LinkSequenceEventFunctions", "MessageBox Failed to prepare Sequences"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        services.calls.clear();
        services.failingPreparation = c.failing;
        EXPECT_FALSE(PrepareGameResources());
        EXPECT_EQ(services.calls.back(), c.message);
        EXPECT_FALSE(services.has("GraphicsPushInitialState"));
    }
    services.failingPreparation = nullptr;
    services.calls.clear();
    EXPECT_TRUE(PrepareGameResources());
    EXPECT_EQ(services.calls.back(), "GraphicsPushInitialState");
}

TEST_F(RestartLoopTest, SchedulerResolutionLowersTheSleepMarginWhileInForce) {
    testing::internal::CaptureStdout();
    SetSchedulerResolution(1);
    EXPECT_EQ(GetSchedulerResolution(), 1);
    EXPECT_EQ(SleepMargin, 1u);
    SetSchedulerResolution(5'000'000);
    EXPECT_EQ(GetSchedulerResolution(), 1'000'000);
    EXPECT_EQ(SleepMargin, 10u);
    SetSchedulerResolution(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetSchedulerResolution(), -1);
    EXPECT_EQ(SleepMargin, 10u);
    EXPECT_NE(out.find("Unsetting previous scheduler resolution of 1\n"), std::string::npos);
}

TEST_F(RestartLoopTest, ReleaseModeSwitchesTheHandlerVariants) {
    SetReleaseMode(true);
    EXPECT_TRUE(ReleaseMode());
    EXPECT_EQ(services.calls.back(), "SetReleaseModeHandlers 1");
}

}  // namespace
