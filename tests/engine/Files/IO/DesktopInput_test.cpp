// The desktop's keyboard and mouse end to end, on a private virtual X
// server with other programs' windows: xdotool holds a key while xev's
// window has the focus and keyboard_check_direct sees it; a key pressed
// through keyboard_key_press reaches xev's window; the mouse moves where
// asked.
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/IO/IO_InputBuiltins.h"
#include "host/desktop/global_input.h"
#include "support/builtin_call.h"
#include "support/temp_dir.h"
#include "support/virtual_x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::map<std::string, TRoutine>& handlers() {
    static std::map<std::string, TRoutine> table;
    if (table.empty()) RegisterInputBuiltins([](const char* name, TRoutine fn, int, bool) { table[name] = fn; });
    return table;
}

double call(const char* name, double arg) {
    SetCurrentBuiltinName(name);
    const Value args[] = {Value::real(arg)};
    return call_builtin(handlers().at(name), args).raw().real;
}

// The command's standard output; every command is bounded by `timeout`.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls a condition for up to five seconds.
template <typename F>
bool eventually(F&& condition) {
    for (int i = 0; i < 100; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xev"})
            ASSERT_TRUE(has_program(tool)) << tool << " is missing (tools/setup installs it)";
        ASSERT_FALSE(server.display().empty());
        const char* old = std::getenv("DISPLAY");
        if (old != nullptr) m_oldDisplay = old;
        setenv("DISPLAY", server.display().c_str(), 1);
        m_input = std::make_unique<host::GlobalInput>();
        host::set_global_input(m_input.get());
    }
    void TearDown() override {
        host::set_global_input(nullptr);
        m_input.reset();
        if (m_oldDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", m_oldDisplay.c_str(), 1);
    }

    VirtualXServer server;
    TempDir folder;

private:
    std::unique_ptr<host::GlobalInput> m_input;
    std::string m_oldDisplay;
};

TEST_F(DesktopInput, KeysAndMouseOfOtherWindows) {
    const std::string log = folder / "xev.txt";
    ChildProgram xev({"xev", "-event", "keyboard", "-name", "kovla-input-peer"}, log);
    std::string window;
    ASSERT_TRUE(eventually([&] {
        window = run("xdotool search --name kovla-input-peer");
        return !window.empty();
    }));
    window = window.substr(0, window.find('\n'));
    run("xdotool windowfocus --sync " + window);
    ASSERT_EQ(run("xdotool getwindowfocus"), window + "\n");

    // A key held on the desktop while another window has the focus.
    EXPECT_EQ(call("keyboard_check_direct", 'W'), 0);
    run("xdotool keydown w");
    EXPECT_EQ(call("keyboard_check_direct", 'W'), 1);
    EXPECT_EQ(call("keyboard_check_direct", 1), 1);
    run("xdotool keyup w");
    EXPECT_EQ(call("keyboard_check_direct", 'W'), 0);
    EXPECT_EQ(call("keyboard_check_direct", 1), 0);

    // A key pressed for the user reaches the focused window of xev.
    call("keyboard_key_press", 'Q');
    call("keyboard_key_release", 'Q');
    EXPECT_TRUE(eventually([&] {
        const std::string text = read_file(log);
        return text.find("KeyPress event") != std::string::npos && text.find("(keysym 0x71, q)") != std::string::npos &&
               text.find("KeyRelease event") != std::string::npos;
    })) << read_file(log);

    host::global_input().move_mouse(200, 150);
    EXPECT_EQ(run("xdotool getmouselocation --shell").substr(0, 12), "X=200\nY=150\n");
}

}  // namespace
