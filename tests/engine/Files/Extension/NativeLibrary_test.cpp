// The program's native support library, loaded as data.win declares it and
// called through the extension call path: its processes and the events they
// post, the shell, the window and drop functions, and the answers given
// where a desktop service is missing.
#include "engine/Files/Extension/ExtensionTestSupport.h"
#include "host/desktop/gamepads.h"
#include "host/desktop/global_input.h"
#include "support/temp_dir.h"
#include "support/virtual_x_server.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using extension_test::ExtensionTest;

class NativeLibraryTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        LoadExtensionPackages({mkdatawin::native_support_package()}, KOVLA_NATIVE_DIR);
    }

    static bool wait_for_file(const std::string& path) {
        for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::filesystem::exists(path);
    }

    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(NativeLibraryTest, EveryDeclaredFunctionIsDefined) {
    const mkdatawin::ExtensionPackageDesc package = mkdatawin::native_support_package();
    for (const auto& f : package.files[0].functions) {
        SCOPED_TRACE(f.name);
        EXPECT_GE(ExtensionExternalIndex(f.id), 0);
    }
}

TEST_F(NativeLibraryTest, AsynchronousProcessPostsItsEndAndKeepsItsOutput) {
    EXPECT_EQ(call("dll_ProcessExecuteAsync", {Value::string("run-1"), Value::string("cmd /c printf 'a\\r\\nb'")}).to_real(),
              1);
    Event event;
    ASSERT_TRUE(take_event(event));
    EXPECT_EQ(event.subtype, 70);
    EXPECT_EQ(event.numbers["Type"], 12);
    EXPECT_EQ(event.texts["uuid"], "run-1");
    const double handle = event.numbers["Data"];
    EXPECT_EQ(call("dll_ExecutedProcessCount", {}).to_real(), 1);

    const Value output = call("dll_ExecutedProcessReadOutput", {Value::real(handle)});
    ASSERT_TRUE(output.is_string());
    EXPECT_EQ(output.as_string(), "a\r\nb");
    EXPECT_EQ(call("dll_TerminateExecutedProcess", {Value::real(handle)}).to_real(), 1);
    EXPECT_EQ(call("dll_TerminateExecutedProcess", {Value::real(handle)}).to_real(), 0);  // released once
    EXPECT_EQ(call("dll_ExecutedProcessCount", {}).to_real(), 0);
    EXPECT_EQ(call("dll_ExecutedProcessReadOutput", {Value::real(handle)}).as_string(), "");
}

TEST_F(NativeLibraryTest, ProgramsAndShellLinesStartWithoutWaiting) {
    TempDir dir;
    EXPECT_EQ(call("dll_ProcessExecute", {Value::string("cmd /c echo x > '" + (dir / "line") + "'")}).to_real(), 1);
    EXPECT_TRUE(wait_for_file(dir / "line"));
    // A program with Windows-style parameters, as an argument vector, in the folder given.
    EXPECT_EQ(call("dllraw_ExecuteShell", {Value::string("/bin/sh"), Value::string("-c \"echo y > made\""),
                                           Value::string(dir.path()), Value::string("open|1")})
                  .to_real(),
              1);
    EXPECT_TRUE(wait_for_file(dir / "made"));
    EXPECT_EQ(call("dllraw_ExecuteShell", {Value::string("ftp://example.invalid/"), Value::string(""), Value::string(""),
                                           Value::string("open|1")})
                  .to_real(),
              0);
    EXPECT_NE(output.text.find("refused to open an address of this kind"), std::string::npos);
}

TEST_F(NativeLibraryTest, WindowAndDropFunctionsRefuseWhatTheyCannotUse) {
    int bogus = 0;
    const Value pointer = Value::copy_of(MakePtr(&bogus));
    EXPECT_EQ(call("set_HWND", {pointer}).to_real(), 0);  // never one of SDL's windows
    const unsigned char flag[1] = {1};
    const Value block = Value::copy_of(MakePtr(const_cast<unsigned char*>(flag)));
    EXPECT_EQ(call("file_dropper_set_allow_raw", {block, Value::real(1)}).to_real(), 1);
    EXPECT_EQ(call("file_dropper_set_default_allow_raw", {block, Value::real(0)}).to_real(), 0);  // block too short
    EXPECT_EQ(call("file_dropper_set_effect_raw", {block, Value::real(1)}).to_real(), 0);
}

// The library keeps its own copy of the desktop input layer; the test puts
// a stand-in in its place for the length of one test.
class NativeDesktopInputTest : public NativeLibraryTest {
protected:
    void SetUp() override {
        NativeLibraryTest::SetUp();
        m_library = dlopen(KOVLA_NATIVE_DIR "/libdllextension.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_use = reinterpret_cast<void (*)(void*)>(dlsym(m_library, "dllext_use_desktop_input"));
        ASSERT_NE(m_use, nullptr);
        m_use(static_cast<host::GlobalInput*>(&desktop));
    }
    void TearDown() override {
        if (m_use != nullptr) m_use(nullptr);
        if (m_library != nullptr) dlclose(m_library);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        NativeLibraryTest::TearDown();
    }

    host::FakeGlobalInput desktop;

private:
    void* m_library = nullptr;
    void (*m_use)(void*) = nullptr;
};

TEST_F(NativeDesktopInputTest, MouseSimulationReachesTheDesktop) {
    struct Case {
        const char* function;
        std::vector<double> arguments;
        double answer;
        const char* injected;  // null: nothing
    };
    const Case cases[] = {
        {"Mouse_Moveto", {10, 20}, 1, "move 10 20"},
        {"Mouse_Moveto", {-5.6, 1e12}, 1, "move -6 2147483647"},
        {"Mouse_Moveto", {std::nan(""), 3}, 1, "move 0 3"},
        {"Mouse_Press", {1}, 1, "mouse_down 0"},
        {"Mouse_Press", {2}, 1, "mouse_down 1"},
        {"Mouse_Press", {3}, 1, "mouse_down 2"},
        {"Mouse_Press", {4}, 1, "mouse_down 3"},
        {"Mouse_Release", {5}, 1, "mouse_up 4"},
        {"Mouse_Release", {1}, 1, "mouse_up 0"},
        // "-Empty-" in the click command's menu, and numbers naming no button.
        {"Mouse_Press", {0}, 0, nullptr},
        {"Mouse_Release", {0}, 0, nullptr},
        {"Mouse_Press", {6}, 0, nullptr},
        {"Mouse_Release", {-1}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.arguments[0]));
        desktop.injected.clear();
        const Value answer = c.arguments.size() == 2
                                 ? call(c.function, {Value::real(c.arguments[0]), Value::real(c.arguments[1])})
                                 : call(c.function, {Value::real(c.arguments[0])});
        EXPECT_EQ(answer.to_real(), c.answer);
        EXPECT_EQ(desktop.injected,
                  c.injected != nullptr ? std::vector<std::string>{c.injected} : std::vector<std::string>{});
    }

    // No desktop to reach: each call fails.
    desktop.available = false;
    desktop.injected.clear();
    EXPECT_EQ(call("Mouse_Moveto", {Value::real(1), Value::real(2)}).to_real(), 0);
    EXPECT_EQ(call("Mouse_Press", {Value::real(1)}).to_real(), 0);
    EXPECT_EQ(call("Mouse_Release", {Value::real(1)}).to_real(), 0);
    EXPECT_TRUE(desktop.injected.empty());
}

// The wrapper's block: window handle, 1 when a flag follows, the flag.
TEST_F(NativeDesktopInputTest, GamepadFocusSetsWhetherPadsAreReadInTheBackground) {
    struct Case {
        const char* name;
        std::vector<unsigned char> block;
        double answer;
        bool background;
    };
    const std::vector<unsigned char> handle(8, 0xAB);
    const auto block = [&](std::initializer_list<unsigned char> tail) {
        std::vector<unsigned char> b = handle;
        b.insert(b.end(), tail);
        return b;
    };
    const Case cases[] = {
        {"no flag", block({0, 0}), 1, true},
        {"flag false", block({1, 0}), 1, false},
        {"flag true", block({1, 1}), 1, true},
        {"no flag, stale tenth byte", block({0, 0}), 1, true},
        {"flag false again", block({1, 0}), 1, false},
        {"handle only", block({}), 0, false},
        {"flag without its byte", block({1}), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call("gamepad_force_focus_raw", {Value::copy_of(MakePtr(const_cast<unsigned char*>(c.block.data()))),
                                                   Value::real(static_cast<double>(c.block.size()))})
                      .to_real(),
                  c.answer);
        EXPECT_EQ(host::gamepads_read_in_background(), c.background);
    }
}

// The library's own real desktop input, on a private virtual X server. The
// server outlives the test, so the library's connection is closed (at exit)
// before the server goes.
TEST_F(NativeLibraryTest, MouseSimulationMovesAndClicksOnTheDesktop) {
    for (const char* tool : {"Xvfb", "xdotool"})
        ASSERT_TRUE(has_program(tool)) << tool << " is missing (tools/setup installs it)";
    static VirtualXServer server;
    ASSERT_FALSE(server.display().empty());
    const char* saved = std::getenv("DISPLAY");
    const std::string kept = saved != nullptr ? saved : "";
    setenv("DISPLAY", server.display().c_str(), 1);

    EXPECT_EQ(call("Mouse_Moveto", {Value::real(200), Value::real(150)}).to_real(), 1);
    std::string where;
    FILE* pipe = popen("timeout 10 xdotool getmouselocation --shell 2>/dev/null", "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) where += buffer;
    pclose(pipe);
    EXPECT_EQ(where.substr(0, 12), "X=200\nY=150\n");

    host::GlobalInput probe;  // a client of its own reads the button
    constexpr uint8_t VK_LBUTTON = 1;
    EXPECT_EQ(call("Mouse_Press", {Value::real(1)}).to_real(), 1);
    EXPECT_TRUE(probe.is_key_down(VK_LBUTTON));
    EXPECT_EQ(call("Mouse_Release", {Value::real(1)}).to_real(), 1);
    EXPECT_FALSE(probe.is_key_down(VK_LBUTTON));
    if (saved != nullptr) setenv("DISPLAY", kept.c_str(), 1);
    else unsetenv("DISPLAY");
}

// A session bus address where nothing listens: no tray host, no
// notification service. The only test that meets them missing.
TEST_F(NativeLibraryTest, MissingDesktopServicesFailWithOneLine) {
    if (std::getenv("KOVLA_NOTIFICATION_LOG") != nullptr) GTEST_SKIP() << "a notification service runs";
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string kept = saved != nullptr ? saved : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kovla-test-bus", 1);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(call("ShowIcon", {}).to_real(), 0);
        EXPECT_EQ(call("DeleteIcon", {}).to_real(), 0);
        EXPECT_EQ(call("ShowBubbleInfo", {Value::string("KOVLA Core"), Value::string("text")}).to_real(), 0);
    }
    if (saved != nullptr) setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(count(output.text, "the tray icon is not shown"), 1u);
    EXPECT_EQ(count(output.text, "balloons are not shown"), 1u);
    RunExtensionFrameHooks();
}

// Run by the end-to-end check under dbus-run-session, beside the
// notification peer that writes what it receives to KOVLA_NOTIFICATION_LOG.
TEST_F(NativeLibraryTest, BalloonReachesTheNotificationService) {
    const char* log = std::getenv("KOVLA_NOTIFICATION_LOG");
    if (log == nullptr) GTEST_SKIP() << "needs the notification peer";
    EXPECT_EQ(call("ShowBubbleInfo", {Value::string("KOVLA Core"), Value::string("Minimized to Tray")}).to_real(), 1);
    std::string received;
    for (int i = 0; i < 2000 && received.find("Minimized to Tray") == std::string::npos; ++i) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        received = text.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(received.find("summary=KOVLA Core"), std::string::npos) << received;
    EXPECT_NE(received.find("body=Minimized to Tray"), std::string::npos) << received;
    RunExtensionFrameHooks();
}

// Run by the end-to-end check under a virtual display and dbus-run-session,
// beside the tray host peer, which clicks "About KOVLA Core" and "Exit".
TEST_F(NativeLibraryTest, TrayMenuEntriesPostSocialEvents) {
    const char* log = std::getenv("KOVLA_TRAY_LOG");
    if (log == nullptr) GTEST_SKIP() << "needs the tray host peer";
    ASSERT_EQ(call("ShowIcon", {}).to_real(), 1);
    EXPECT_EQ(call("ShowIcon", {}).to_real(), 1);  // shown once
    std::vector<double> types;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (types.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        RunExtensionFrameHooks();  // the library's desktop events are served here
        Event event;
        if (take_event(event, 0)) {
            EXPECT_EQ(event.subtype, 70);
            types.push_back(event.numbers["Type"]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(types, (std::vector<double>{6, 7}));
    EXPECT_EQ(call("DeleteIcon", {}).to_real(), 1);
    EXPECT_EQ(call("DeleteIcon", {}).to_real(), 0);
    RunExtensionFrameHooks();
}

}  // namespace
