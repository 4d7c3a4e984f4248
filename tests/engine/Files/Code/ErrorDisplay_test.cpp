// Error display: the abort request, logging with error boxes off, the error
// box text, and the text crash reports.
#include "engine/Files/Code/Code_Console.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_Shell.h"

#include "support/engine_test.h"
#include "support/fake_dialog_runner.h"
#include "support/temp_dir.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ErrorDisplayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetDefaultDumpDirectory(nullptr);
        host::set_dialog_runner(&dialogs);
    }
    void TearDown() override {
        host::set_dialog_runner(nullptr);
        SetDefaultDumpDirectory(nullptr);
        EngineTest::TearDown();
    }
    // The error box is answered with Ignore, or closed.
    test_support::FakeDialogRunner dialogs;
};

TEST_F(ErrorDisplayTest, AbortEndsTheGameOnceAndLaterErrorsDoNothing) {
    ::testing::internal::CaptureStdout();
    DisplayError("first", true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR!!! :: first\n");
    EXPECT_EQ(NewRoom, ROOM_ABORT_GAME);
    EXPECT_EQ(NewRoom, -400);
    EXPECT_TRUE(IsAborting());
    EXPECT_TRUE(QuitPosted());
    EXPECT_STREQ(LastErrorText(), "first");

    NewRoom = ROOM_NONE;
    SetErrorOccurredFlag(false);
    ::testing::internal::CaptureStdout();
    DisplayError("second", true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(NewRoom, ROOM_NONE);
    EXPECT_FALSE(ErrorOccurredFlag());
    EXPECT_STREQ(LastErrorText(), "first");
}

TEST_F(ErrorDisplayTest, LogsAndFlagsWithoutAbort) {
    struct Case {
        const char* name;
        bool errorBoxes;
        bool headless;
        bool suppressed;
        bool everyErrorFatal;
        const char* wantLog;
        int32_t wantRoom;
    };
    const Case cases[] = {
        {"noerrors", false, false, false, false, "ERROR!!! :: bad thing\n", ROOM_NONE},
        {"headless", true, true, false, false, "ERROR!!! :: bad thing\n", ROOM_NONE},
        {"boxes on, dialog answers keep going", true, false, false, false, "ERROR!!! :: bad thing\n", ROOM_NONE},
        {"reports suppressed: no log", false, false, true, false, "", ROOM_NONE},
        {"every error fatal", false, false, false, true, "ERROR!!! :: bad thing\n", ROOM_ABORT_GAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_engine_state();
        GetConsoleSettings().errorBoxes = c.errorBoxes;
        GetConsoleSettings().headless = c.headless;
        SetErrorReportsSuppressed(c.suppressed);
        SetEveryErrorFatal(c.everyErrorFatal);
        ::testing::internal::CaptureStdout();
        DisplayError("bad thing", false);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.wantLog);
        EXPECT_TRUE(ErrorOccurredFlag());
        EXPECT_STREQ(LastErrorText(), "bad thing");
        EXPECT_EQ(NewRoom, c.wantRoom);
    }
}

TEST_F(ErrorDisplayTest, SecretsInAnErrorStayOutOfTheLogButNotTheText) {
    ::testing::internal::CaptureStdout();
    DisplayError("login failed for oauth:abcdef", false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR!!! :: login failed for oauth:***\n");
    EXPECT_STREQ(LastErrorText(), "login failed for oauth:abcdef");
}

TEST(ErrorBoxText, Layout) {
    const std::string head = "\r\n___________________________________________\r\n";
    struct Case {
        const char* name;
        std::string in;
        std::string want;
    };
    const Case cases[] = {
        {"empty", "", head},
        {"tab is seven spaces", "a\tb", head + "a       b"},
        {"crlf counts once", "one\r\ntwo", head + "one\r\ntwo"},
        {"lfcr counts once", "one\n\rtwo", head + "one\r\ntwo"},
        {"lone lf and cr", "a\nb\rc", head + "a\r\nb\r\nc"},
        {"trailing line end", "end\n", head + "end\r\n"},
        {"error header lines", "ERROR in\naction number 1\n\n\nmsg", head + "ERROR in\r\naction number 1\r\n\r\nmsg"},
        // Seven bytes per input byte: more than twice the text.
        {"only tabs", std::string(300, '\t'), head + std::string(2100, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char* text = LayOutErrorBoxText(c.in.c_str());
        EXPECT_EQ(std::string(text), c.want);
        MemFree(text);
    }
}

TEST(MiniDumpFilePath, OneSeparatorBeforeTheName) {
    struct Case {
        const char* name;
        const char* directory;
        const char* want;
    };
    const Case cases[] = {
        {"no trailing separator", "dumps", "dumps/u-1.txt"},
        {"trailing slash", "dumps/", "dumps/u-1.txt"},
        {"trailing backslash", "dumps\\", "dumps/u-1.txt"},
        {"windows path", "C:\\Users\\me\\dumps", "C:/Users/me/dumps/u-1.txt"},
        {"absolute", "/var/tmp", "/var/tmp/u-1.txt"},
        {"current folder", "./", "./u-1.txt"},
        {"empty is the current folder, not the root", "", "u-1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MiniDumpFilePath(c.directory, "u-1"), c.want);
    }
}

class CrashReportTest : public ErrorDisplayTest {
protected:
    TempDir m_temp;
    std::filesystem::path m_dir{m_temp.path()};
};

TEST_F(CrashReportTest, WritesTextReportWithScriptChainAndNoSecrets) {
    const std::string target = (m_dir / "nested" / "dumps").string() + "\\";
    GetConsoleSettings().minidumpDir = target.c_str();
    CallStackScope outer("vsl_Object_obj_main_Step_0", nullptr);
    outer.SetLine(12);
    CallStackScope inner("vsl_Script_scr_send", nullptr);

    ::testing::internal::CaptureStdout();
    CreateMiniDump("signal 11 while sending PASS oauth:topsecret");
    const std::string log = ::testing::internal::GetCapturedStdout();

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "nested" / "dumps")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string uuid = files[0].stem().string();
    EXPECT_EQ(files[0].extension(), ".txt");
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(std::filesystem::status(files[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const std::string want_log = "CreateMiniDump called...\nminidump - " + uuid + "\nMinidump created.\nMinidump filepath is " +
                                 std::filesystem::canonical(files[0]).string() + ".\n";
    EXPECT_EQ(log, want_log);

    const std::string report = read_all(files[0]);
    EXPECT_NE(report.find(uuid), std::string::npos);
    EXPECT_NE(report.find("signal 11 while sending PASS oauth:***\n"), std::string::npos);
    EXPECT_EQ(report.find("topsecret"), std::string::npos);
    EXPECT_NE(report.find("vsl_Script_scr_send\nvsl_Object_obj_main_Step_0 (line 12)\n"), std::string::npos);
}

TEST_F(CrashReportTest, UnwritableFolderReportsFailure) {
    std::ofstream(m_dir / "file") << "x";
    const std::string target = (m_dir / "file").string();
    GetConsoleSettings().minidumpDir = target.c_str();
    ::testing::internal::CaptureStdout();
    CreateMiniDump(nullptr);
    const std::string log = ::testing::internal::GetCapturedStdout();
    const std::string prefix = "CreateFile " + target + "/";
    EXPECT_NE(log.find(prefix), std::string::npos) << log;
    EXPECT_NE(log.find(".txt failed. Error: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Minidump created."), std::string::npos);
}

TEST_F(CrashReportTest, DefaultFolderWhenNoSwitch) {
    SetDefaultDumpDirectory(m_dir.c_str());
    ::testing::internal::CaptureStdout();
    CreateMiniDump(nullptr);
    ::testing::internal::GetCapturedStdout();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) count += entry.path().extension() == ".txt";
    EXPECT_EQ(count, 1);
}

TEST_F(CrashReportTest, FatalSignalReportEndsWithScriptChain) {
    const std::string target = m_dir.string();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        GetConsoleSettings().minidumpDir = target.c_str();
        InstallEngineCrashHandler();
        CallStackScope outer("vsl_Object_obj_main_Step_0", nullptr);
        outer.SetLine(0);
        CallStackScope middle("vsl_Script_scr_a", nullptr);
        middle.SetLine(1207);
        CallStackScope inner("vsl_Script_scr_b", nullptr);
        raise(SIGABRT);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string report = read_all(files[0]);
    EXPECT_EQ(report.rfind("KOVLA Core crash report\n", 0), 0u) << report;
    EXPECT_NE(report.find("Script call stack:\nvsl_Script_scr_b\nvsl_Script_scr_a (line 1207)\n"
                          "vsl_Object_obj_main_Step_0 (line 0)\n"),
              std::string::npos)
        << report;
}

}  // namespace
