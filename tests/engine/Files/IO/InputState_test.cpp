// The frame's keyboard and mouse snapshot: window messages through frames,
// the built-ins and variables over it, the desktop's keyboard through the
// fake, and recording a session and playing it back.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Function/Function_Math.h"
#include "engine/Files/IO/IO_InputBuiltins.h"
#include "engine/Files/IO/IO_InputRecord.h"
#include "engine/Files/IO/IO_InputState.h"
#include "engine/Files/Support/SandboxTestSupport.h"
#include "engine/Files/Variable/Variable_Accessors.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Input.h"
#include "host/desktop/global_input.h"
#include "host/desktop/keys.h"
#include "host/desktop/message_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, TRoutine>& handlers() {
    static std::map<std::string, TRoutine> table;
    if (table.empty()) {
        const auto add = [](const char* name, TRoutine fn, int, bool) { table[name] = fn; };
        RegisterInputBuiltins(add);
        RegisterInputRecordBuiltins(add);
    }
    return table;
}

Value call(const char* name, std::initializer_list<Value> args) {
    const auto it = handlers().find(name);
    EXPECT_NE(it, handlers().end()) << name;
    SetCurrentBuiltinName(name);
    return call_builtin(it->second, std::span<const Value>(args.begin(), args.size()));
}

double num(const Value& v) { return v.raw().real; }
Value n(double d) { return Value::real(d); }
Value s(const char* t) { return Value::string(t); }

Value read(bool (*getter)(CInstance*, int32_t, RValue*)) {
    Value v;
    getter(nullptr, 0, v.out());
    return v;
}

void write(bool (*setter)(CInstance*, int32_t, RValue*), const Value& value) {
    Value copy = value;
    setter(nullptr, 0, const_cast<RValue*>(&copy.raw()));
}

class InputState : public sandbox_test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ResetMainWindowState();
        InitInputState();
        host::set_global_input(&desktop);
    }
    void TearDown() override {
        host::set_global_input(nullptr);
        InitInputState();
        ResetMainWindowState();
        FreeAllRequests();
        SandboxTest::TearDown();
    }

    host::FakeGlobalInput desktop;
};

}  // namespace

TEST_F(InputState, KeysThroughFrames) {
    struct Frame {
        const char* name;
        std::function<void()> messages;
        int32_t key;
        bool down, pressed, released;
        uint32_t current;
        int32_t last;
    };
    const Frame frames[] = {
        {"A goes down", [] { OnKeyDown('A', false); }, 'A', true, true, false, 'A', 'A'},
        {"A repeats", [] { OnKeyDown('A', true); }, 'A', true, false, false, 'A', 'A'},
        {"A held", [] {}, 'A', true, false, false, 'A', 'A'},
        {"B down too", [] { OnKeyDown('B', false); }, 'B', true, true, false, 'B', 'B'},
        {"B up: A is current again", [] { OnKeyUp('B'); }, 'B', false, false, true, 'A', 'B'},
        {"A up: none is current", [] { OnKeyUp('A'); }, 'A', false, false, true, 0, 'B'},
        {"down and up in one frame", [] { OnKeyDown('C', false), OnKeyUp('C'); }, 'C', false, true, true, 0, 'C'},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        f.messages();
        UpdateInputState();
        EXPECT_EQ(IsKeyDown(f.key), f.down);
        EXPECT_EQ(IsKeyPressed(f.key), f.pressed);
        EXPECT_EQ(IsKeyReleased(f.key), f.released);
        EXPECT_EQ(num(read(get_keyboard_key)), f.current);
        EXPECT_EQ(num(read(get_keyboard_lastkey)), f.last);
    }
}

TEST_F(InputState, SidedShiftFollowsTheGenericShift) {
    // Left Shift's key message: the generic key with the left scan code.
    const int64_t left = int64_t{0x2A} << 16;
    MainWindowProc(host::WM_KEYDOWN, host::VK_SHIFT, left);
    UpdateInputState();
    EXPECT_TRUE(IsKeyPressed(0x10));
    EXPECT_TRUE(IsKeyPressed(0xA0));
    EXPECT_FALSE(IsKeyDown(0xA1));
    UpdateInputState();
    EXPECT_TRUE(IsKeyDown(0xA0));
    EXPECT_FALSE(IsKeyPressed(0xA0));
    MainWindowProc(host::WM_KEYUP, host::VK_SHIFT, left | (int64_t{3} << 30));
    UpdateInputState();
    EXPECT_FALSE(IsKeyDown(0xA0));
    EXPECT_TRUE(IsKeyReleased(0xA0));
    EXPECT_TRUE(IsKeyReleased(0x10));
}

TEST_F(InputState, MouseButtonsThroughFrames) {
    OnMouseButtonDown(1, 5, 6);
    UpdateInputState();
    EXPECT_EQ(num(call("mouse_check_button", {n(1)})), 1);
    EXPECT_EQ(num(call("mouse_check_button_pressed", {n(1)})), 1);
    EXPECT_EQ(num(call("mouse_check_button", {n(-1)})), 1);
    EXPECT_EQ(num(call("mouse_check_button", {n(0)})), 0);
    EXPECT_EQ(num(read(get_mouse_button)), 1);
    UpdateInputState();
    EXPECT_EQ(num(call("mouse_check_button_pressed", {n(1)})), 0);
    // A press and a release inside one frame report the release only.
    OnMouseButtonUp(1, 5, 6);
    OnMouseButtonDown(2, 5, 6);
    OnMouseButtonUp(2, 5, 6);
    OnMouseWheelUp();
    UpdateInputState();
    EXPECT_EQ(num(call("mouse_check_button_released", {n(1)})), 1);
    EXPECT_EQ(num(call("mouse_check_button_released", {n(2)})), 1);
    EXPECT_EQ(num(call("mouse_check_button_pressed", {n(2)})), 0);
    EXPECT_EQ(num(call("mouse_check_button", {n(0)})), 1);
    EXPECT_EQ(num(call("mouse_wheel_up", {})), 1);
    EXPECT_EQ(num(read(get_mouse_lastbutton)), 2);
    UpdateInputState();
    EXPECT_EQ(num(call("mouse_wheel_up", {})), 0);
    EXPECT_EQ(num(call("mouse_check_button_released", {n(1)})), 0);
}

TEST_F(InputState, OutOfRangeArgumentsAndAssignments) {
    InputKeyState& state = GetInputKeyState();
    OnKeyDown('K', false);
    UpdateInputState();
    struct Case {
        const char* name;
        const char* builtin;
        double arg;
        double want;
    };
    const Case cases[] = {
        {"key 256", "keyboard_check", 256, 0},
        {"key -1", "keyboard_check", -1, 0},
        {"held key", "keyboard_check", 'K', 1},
        {"any key", "keyboard_check", 1, 1},
        {"no key", "keyboard_check", 0, 0},
        {"map of 300", "keyboard_get_map", 300, 300},
        {"button 6", "mouse_check_button", 6, 0},
        {"button -2", "mouse_check_button", -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(num(call(c.builtin, {n(c.arg)})), c.want);
    }
    call("keyboard_set_map", {n(300), n(5)});
    EXPECT_EQ(GetKeyMap(300), 300);
    call("keyboard_set_map", {n('Q'), n('L')});
    EXPECT_EQ(num(call("keyboard_get_map", {n('Q')})), 'L');
    OnKeyDown('Q', false);
    UpdateInputState();
    EXPECT_TRUE(IsKeyPressed('L'));
    EXPECT_FALSE(IsKeyDown('Q'));
    call("keyboard_unset_map", {});
    EXPECT_EQ(GetKeyMap('Q'), 'Q');
    EXPECT_FALSE(IsMouseButtonDown(1, 10));

    write(set_keyboard_key, n(300));
    EXPECT_EQ(state.currentKey, uint32_t{'L'});
    write(set_keyboard_key, n(70.4));
    EXPECT_EQ(state.currentKey, 70u);
    write(set_mouse_button, n(0));
    write(set_mouse_button, n(3));
    write(set_mouse_button, n(-1));
    EXPECT_EQ(num(read(get_mouse_button)), 3);
    write(set_keyboard_lastchar, s("abc"));
    EXPECT_EQ(read(get_keyboard_lastchar).as_string(), "a");
    write(set_keyboard_lastchar, n(66));
    EXPECT_EQ(read(get_keyboard_lastchar).as_string(), "a");
    write(set_keyboard_string, s(std::string(2000, 'x').c_str()));
    EXPECT_EQ(read(get_keyboard_string).as_string(), std::string(1024, 'x'));
    write(set_keyboard_string, n(5));
    EXPECT_EQ(read(get_keyboard_string).as_string(), "");
}

TEST_F(InputState, TypedCharactersMakeTheKeyboardString) {
    for (const uint32_t c : {8u, 104u, 105u, 9u, 0xE9u, 8u, 33u}) OnCharacter(c);
    UpdateInputState();
    EXPECT_EQ(read(get_keyboard_string).as_string(), "hi!");
    EXPECT_EQ(read(get_keyboard_lastchar).as_string(), "!");
    write(set_keyboard_string, s("r\xC3\xA9sum\xC3\xA9"));
    OnCharacter('s');
    UpdateInputState();
    EXPECT_EQ(read(get_keyboard_string).as_string(), "r\xC3\xA9sum\xC3\xA9s");
}

TEST_F(InputState, ClearingTouchesOnlyWhatItNames) {
    InputKeyState& state = GetInputKeyState();
    OnMouseButtonDown(1, 0, 0);
    OnMouseButtonDown(2, 0, 0);
    OnKeyDown('A', false);
    UpdateInputState();
    state.mouseHeld[1][0] = 1;
    state.mouseHeld[3][0] = 1;
    call("mouse_clear", {n(-1)});
    EXPECT_FALSE(IsMouseButtonDown(1, 0));
    EXPECT_FALSE(IsMouseButtonDown(2, 0));
    EXPECT_TRUE(IsMouseButtonDown(1, 1));
    // Nor does the next frame bring the cleared buttons back.
    UpdateInputState();
    EXPECT_FALSE(IsMouseButtonDown(1, 0));
    ClearInputState();
    EXPECT_TRUE(IsMouseButtonDown(1, 3));
    EXPECT_FALSE(IsKeyDown('A'));
    UpdateInputState();
    EXPECT_FALSE(IsKeyDown('A'));

    OnKeyDown('B', false);
    UpdateInputState();
    call("keyboard_clear", {n('B')});
    UpdateInputState();
    EXPECT_FALSE(IsKeyDown('B'));
}

TEST_F(InputState, DirectChecksAndInjectionsGoToTheDesktop) {
    desktop.keys_down['K'] = true;
    UpdateInputState();
    EXPECT_EQ(num(call("keyboard_check_direct", {n('K')})), 1);
    EXPECT_EQ(num(call("keyboard_check", {n('K')})), 0);
    EXPECT_EQ(num(call("keyboard_check_direct", {n(1)})), 1);
    EXPECT_EQ(num(call("keyboard_check_direct", {n('J')})), 0);
    desktop.keys_down['K'] = false;
    // Key 1 covers 8 to 254 only.
    desktop.keys_down[255] = true;
    EXPECT_EQ(num(call("keyboard_check_direct", {n(1)})), 0);
    desktop.keys_down[8] = true;
    EXPECT_EQ(num(call("keyboard_check_direct", {n(1)})), 1);

    call("keyboard_key_press", {n(0x141)});
    call("keyboard_key_release", {n(0x41)});
    EXPECT_EQ(desktop.injected, (std::vector<std::string>{"key_down 65", "key_up 65"}));
    // Never into this frame's own state.
    EXPECT_FALSE(IsKeyDown('A'));

    // Num Lock is off here: asking for off sends nothing, asking for on taps it.
    desktop.injected.clear();
    EXPECT_EQ(num(call("keyboard_get_numlock", {})), 0);
    call("keyboard_set_numlock", {n(0)});
    EXPECT_TRUE(desktop.injected.empty());
    call("keyboard_set_numlock", {n(1)});
    EXPECT_EQ(desktop.injected, (std::vector<std::string>{"key_down 144", "key_up 144"}));
}

namespace {

// What a recording keeps of one frame.
struct Recorded {
    InputKeyState state;
    bool operator==(const Recorded& o) const {
        const InputKeyState& a = state;
        const InputKeyState& b = o.state;
        return a.lastKey == b.lastKey && a.currentKey == b.currentKey &&
               !std::memcmp(a.keyDown, b.keyDown, sizeof a.keyDown) &&
               !std::memcmp(a.keyPressed, b.keyPressed, sizeof a.keyPressed) &&
               !std::memcmp(a.keyReleased, b.keyReleased, sizeof a.keyReleased) &&
               !std::memcmp(a.anyKey, b.anyKey, sizeof a.anyKey) &&
               !std::memcmp(a.mouseHeld, b.mouseHeld, sizeof a.mouseHeld) &&
               !std::memcmp(a.mousePressed, b.mousePressed, sizeof a.mousePressed) &&
               !std::memcmp(a.mouseReleased, b.mouseReleased, sizeof a.mouseReleased) &&
               !std::memcmp(a.wheelUp, b.wheelUp, sizeof a.wheelUp) &&
               !std::memcmp(a.wheelDown, b.wheelDown, sizeof a.wheelDown) &&
               !std::memcmp(a.mouseButton, b.mouseButton, sizeof a.mouseButton) &&
               !std::memcmp(a.mouseLastButton, b.mouseLastButton, sizeof a.mouseLastButton) &&
               !std::memcmp(a.windowMouseX, b.windowMouseX, sizeof a.windowMouseX) &&
               !std::memcmp(a.windowMouseY, b.windowMouseY, sizeof a.windowMouseY);
    }
};

const std::function<void()> SESSION[] = {
    [] { OnKeyDown('W', false); },
    [] { OnMouseButtonDown(1, 10, 20); },
    [] { GetMainWindowState().mouseX = 33; },
    [] { OnKeyDown('W', true), OnMouseWheelDown(); },
    [] { OnKeyUp('W'), OnMouseButtonUp(1, 11, 21), OnKeyDown(0x20, false); },
    [] {},
    [] { OnKeyUp(0x20); },
};

}  // namespace

TEST_F(InputState, RecordedSessionPlaysBackExactly) {
    SeedRandom(1234);
    call("vbx_record_input_playback", {n(RECORD_MOUSE_ALL | RECORD_KEYBOARD)});
    const uint32_t firstRandom = RandomNext();
    std::vector<Recorded> frames;
    for (const auto& messages : SESSION) {
        messages();
        UpdateInputState();
        GetInputKeyState().mouseHeld[7][4] = static_cast<uint8_t>(frames.size() & 1);  // another device
        frames.push_back({GetInputKeyState()});
    }
    call("vbx_save_input_playback", {s("session.rec")});
    EXPECT_NE(sandbox_test::read_bytes(save("session.rec")), "<missing>");

    InitInputState();
    ResetMainWindowState();
    SeedRandom(99);
    call("vbx_input_playback", {s("session.rec")});
    EXPECT_NE(debug.text.find("Found input playback of 7 frames"), std::string::npos) << debug.text;
    EXPECT_EQ(RandomNext(), firstRandom);
    // Frame 3's device-7 value was written after the frame was recorded.
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        UpdateInputState();
        Recorded played{GetInputKeyState()};
        played.state.mouseHeld[7][4] = frames[i].state.mouseHeld[7][4];
        EXPECT_TRUE(played == frames[i]);
    }
    EXPECT_TRUE(IsInputPlayingBack());
    UpdateInputState();
    EXPECT_FALSE(IsInputPlayingBack());
    const std::vector<buffer_test::FiredEvent> fired = buffer_test::pump();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].subtype, 75);
    EXPECT_EQ(fired[0].entries.at("type").as_string(), "ReplayPlaybackStopped");
}

TEST_F(InputState, RecorderRefusalsAndBadFiles) {
    call("vbx_save_input_playback", {s("none.rec")});
    EXPECT_NE(debug.text.find("Unable to find RecordBuffer, can't save recording\n"), std::string::npos);
    call("vbx_input_playback", {s("missing.rec")});
    EXPECT_NE(debug.text.find("Unable to load file unable to playback input missing.rec\n"), std::string::npos);
    sandbox_test::write_bytes(save("garbage.rec"), "not compressed at all");
    call("vbx_input_playback", {s("garbage.rec")});
    EXPECT_FALSE(IsInputPlayingBack());

    call("vbx_record_input_playback", {n(0)});
    call("vbx_record_input_playback", {n(0)});
    EXPECT_NE(debug.text.find("Input already recording, can't record\n"), std::string::npos);
    // Flags 0: a header and empty frames, which play back as nothing at all.
    UpdateInputState();
    call("vbx_save_input_playback", {s("empty.rec")});
    call("vbx_input_playback", {s("empty.rec")});
    EXPECT_TRUE(IsInputPlayingBack());
    UpdateInputState();
    EXPECT_FALSE(IsInputPlayingBack());
    EXPECT_NE(debug.text.find("Ending playback as we have reached the end of the buffer"), std::string::npos);
}

TEST_F(InputState, CommandLineRecordingPlaysBackEveryFrame) {
    CommandLineSettings& settings = GetCommandLineSettings();
    struct Restore {
        CommandLineSettings& s;
        ~Restore() {
            s.recordInput = s.playbackInput = false;
            s.inputFile.clear();
            InitInputState();
        }
    } restore{settings};
    settings.recordInput = true;
    settings.inputFile = save("frames.raw");
    InitInputState();
    std::vector<Recorded> frames;
    std::vector<std::string> texts;
    for (const auto& messages : SESSION) {
        messages();
        OnCharacter('k');
        UpdateInputState();
        frames.push_back({GetInputKeyState()});
        texts.push_back(KeyboardStringText());
    }
    EXPECT_EQ(sandbox_test::read_bytes(save("frames.raw")).size(), frames.size() * COMMAND_LINE_FRAME_BYTES);

    settings.recordInput = false;
    settings.playbackInput = true;
    InitInputState();
    ResetMainWindowState();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // The window's own input does not count while a recording plays.
        OnKeyDown('Z', false);
        UpdateInputState();
        EXPECT_TRUE(Recorded{GetInputKeyState()} == frames[i]);
        EXPECT_EQ(KeyboardStringText(), texts[i]);
        EXPECT_FALSE(IsKeyDown('Z'));
    }
    // Past the end the held keys stay and the edges clear.
    OnMouseButtonDown(1, 0, 0);
    UpdateInputState();
    EXPECT_FALSE(IsKeyReleased(0x20));
    EXPECT_FALSE(IsMouseButtonPressed(1, 0));
    EXPECT_EQ(KeyboardStringText(), texts.back());
}
