// Hotkey polling as a frame table over a fake desktop key state: a press
// fires once however long it is held, the modifiers count only at the
// press, and letting the key go runs the release list once. Then the same
// poll over a private virtual X server, where xdotool holds the keys while
// another program's window has the focus.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/main/hotkeys.h"
#include "engine/Files/Code/Code_Function.h"
#include "host/desktop/global_input.h"
#include "main_fixture.h"
#include "support/virtual_x_server.h"

VSL_SCRIPT_LINK(scr_trigger_button);
VSL_VAR(trigger_hotkey_list);
VSL_VAR(keyboard_buttons);

namespace {

constexpr int F5 = 116, CTRL = 17, SHIFT = 16;

std::set<int> g_down;
std::vector<std::string> g_fired;  // "button press key ctrl" or "button release <data keys>"

void fake_key_state(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(g_down.count(static_cast<int>(ValueToReal(args[0]))) ? 1 : 0);
}
RValue& fake_trigger_button(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
    const Value data = app::arg_value(argc, args, 1);
    std::string line = app::string_of(app::arg_value(argc, args, 0));
    if (app::arg_value(argc, args, 3).to_bool()) {
        line += " release";
        for (Value k = vsl::ds_map_find_first(data); !k.is_undefined(); k = vsl::ds_map_find_next(data, k))
            line += " " + app::string_of(k) + "=" + app::string_of(vsl::ds_map_find_value(data, k));
    } else {
        line += " press " + app::string_of(vsl::ds_map_find_value(data, "key")) + " type " +
                app::string_of(vsl::ds_map_find_value(data, "trigger_type"));
    }
    g_fired.push_back(line);
    return result;
}

// The hotkey triggers and the button script that records what fires; the
// desktop key state is the real built-in's.
class HotkeyTriggers : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        vsl::scripts::scr_trigger_button.found = fake_trigger_button;
        vsl::scripts::scr_trigger_button.looked = true;
        const Value names = vsl::ds_map_create();
        vsl::ds_map_set(names, F5, "F5");
        vsl::set_global(vsl::vars::keyboard_buttons, names);
        vsl::set_global(vsl::vars::trigger_hotkey_list, vsl::ds_list_create());
        g_down.clear();
        g_fired.clear();
    }
    void TearDown() override {
        vsl::scripts::scr_trigger_button.resolve();
        MainObjectTest::TearDown();
    }
    // The triggers of one key, each {button, extrakeys}.
    static void key_entry(int key, std::initializer_list<std::pair<const char*, int>> triggers) {
        const Value entry = vsl::ds_list_create();
        for (const auto& [button, extra] : triggers) {
            const Value t = vsl::ds_map_create();
            vsl::ds_map_set(t, "key", key);
            vsl::ds_map_set(t, "extrakeys", extra);
            vsl::ds_map_set(t, "button_id", button);
            vsl::ds_map_set(t, "ctrl", (extra & 1) != 0);
            vsl::ds_list_add(entry, t);
        }
        vsl::ds_list_add(vsl::global(vsl::vars::trigger_hotkey_list), entry);
    }
};

class HotkeysTest : public HotkeyTriggers {
protected:
    void SetUp() override {
        HotkeyTriggers::SetUp();
        ReplaceBuiltinHandler("keyboard_check_direct", fake_key_state);
    }
    struct Frame {
        std::set<int> down;
        std::vector<std::string> fired;
    };
    static void run(const std::vector<Frame>& frames) {
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            g_down = frames[i].down;
            g_fired.clear();
            hotkeys::poll();
            EXPECT_EQ(g_fired, frames[i].fired);
        }
    }
};

TEST_F(HotkeysTest, CtrlF5HeldFiresOnceAndReleaseRunsTheReleaseList) {
    key_entry(F5, {{"b1", 1}});
    run({
        {{CTRL, F5}, {"b1 press F5 type 7"}},
        {{CTRL, F5}, {}},
        {{CTRL, F5}, {}},
        {{F5}, {}},  // Ctrl let go first: the press stays active
        {{}, {"b1 release Trigger Type=7"}},
        {{}, {}},
    });
}

TEST_F(HotkeysTest, OnlyTheTriggerOfTheHeldModifiersFires) {
    key_entry(F5, {{"plain", 0}, {"shifted", 4}});
    run({
        {{CTRL, F5}, {}},  // Ctrl is neither combination
        {{}, {}},
        {{SHIFT, F5}, {"shifted press F5 type 7"}},
        {{}, {"shifted release Trigger Type=7"}},
        {{F5}, {"plain press F5 type 7"}},
    });
}

TEST_F(HotkeysTest, NothingIsReadWithoutHotkeys) {
    g_down = {CTRL, F5};
    hotkeys::poll();
    EXPECT_TRUE(g_fired.empty());
}

// [SECTION] On a virtual X server

// The command's standard output; every command is bounded by `timeout`.
std::string run_tool(const std::string& command) {
    std::string out;
    FILE* pipe = popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

// Polls hotkeys for up to five seconds, until something fires.
std::vector<std::string> poll_until_fired() {
    g_fired.clear();
    for (int i = 0; i < 100 && g_fired.empty(); ++i) {
        hotkeys::poll();
        if (g_fired.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return g_fired;
}

class HotkeysOnTheDesktop : public HotkeyTriggers {
protected:
    void SetUp() override {
        HotkeyTriggers::SetUp();
        for (const char* tool : {"Xvfb", "xdotool", "xev"})
            ASSERT_TRUE(has_program(tool)) << tool << " is missing (tools/setup installs it)";
        ASSERT_FALSE(server.display().empty());
        if (const char* old = std::getenv("DISPLAY")) m_oldDisplay = old;
        setenv("DISPLAY", server.display().c_str(), 1);
        // A connection of its own, to this server.
        m_input = std::make_unique<host::GlobalInput>();
        host::set_global_input(m_input.get());
    }
    void TearDown() override {
        run_tool("xdotool keyup ctrl+F5");
        host::set_global_input(nullptr);
        m_input.reset();
        if (m_oldDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", m_oldDisplay.c_str(), 1);
        HotkeyTriggers::TearDown();
    }

    VirtualXServer server;

private:
    std::unique_ptr<host::GlobalInput> m_input;
    std::string m_oldDisplay;
};

TEST_F(HotkeysOnTheDesktop, KeysHeldInAnotherWindowReachTheHotkeyPoll) {
    ChildProgram xev({"xev", "-event", "keyboard", "-name", "kovla-hotkey-peer"});
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        window = run_tool("xdotool search --name kovla-hotkey-peer");
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(window.empty());
    window = window.substr(0, window.find('\n'));
    run_tool("xdotool windowfocus --sync " + window);
    ASSERT_EQ(run_tool("xdotool getwindowfocus"), window + "\n");

    key_entry(F5, {{"b1", 1}});
    hotkeys::poll();
    EXPECT_TRUE(g_fired.empty());

    run_tool("xdotool keydown ctrl+F5");
    EXPECT_EQ(poll_until_fired(), (std::vector<std::string>{"b1 press F5 type 7"}));
    g_fired.clear();
    hotkeys::poll();  // still held: fired once
    EXPECT_TRUE(g_fired.empty());

    run_tool("xdotool keyup ctrl+F5");
    EXPECT_EQ(poll_until_fired(), (std::vector<std::string>{"b1 release Trigger Type=7"}));
    // The other program kept the focus throughout.
    EXPECT_EQ(run_tool("xdotool getwindowfocus"), window + "\n");
}

}  // namespace
