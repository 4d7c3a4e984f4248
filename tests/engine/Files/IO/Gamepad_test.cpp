// Gamepad slots: the value operations over one record, and the built-ins and
// connection events fed by a virtual controller of the video system.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/IO/IO_Gamepad.h"
#include "engine/Files/IO/IO_GamepadBuiltins.h"
#include "engine/Services/Services_Window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>

namespace {

std::map<std::string, TRoutine>& handlers() {
    static std::map<std::string, TRoutine> table;
    if (table.empty()) RegisterGamepadFunctions([](const char* name, TRoutine fn, int, bool) { table[name] = fn; });
    return table;
}

Value call(const char* name, std::initializer_list<Value> args) {
    SetCurrentBuiltinName(name);
    return call_builtin(handlers().at(name), std::span<const Value>(args.begin(), args.size()));
}

double num(const Value& v) { return v.raw().real; }
Value n(double d) { return Value::real(d); }

constexpr int32_t GP_FACE1 = 0x8001, GP_SHOULDERLB = 0x8005, GP_AXISLV = 0x8012, GP_AXISRH = 0x8013;

TEST(GamepadValues, AxesButtonsAndHalves) {
    CGamepad pad(16, 4);
    EXPECT_FLOAT_EQ(pad.buttonThreshold, 0.5f);
    EXPECT_FALSE(pad.connected);
    struct Case {
        const char* name;
        float deadzone;
        float axis;
        int32_t code;
        float want;
    };
    const Case cases[] = {
        {"no deadzone", 0, 0.7f, 0, 0.7f},
        {"stretched past the deadzone", 0.25f, 0.5f, 0, 1.0f / 3},
        {"inside the deadzone", 0.25f, -0.2f, 0, 0},
        {"full travel", 0.25f, -1, 0, -1},
        {"inverted", 0.25f, 0.5f, 0x8000, -1.0f / 3},
        {"deadzone 1 below full travel", 1, 0.99f, 0, 0},
        {"deadzone 1 at full travel", 1, -1, 0, -1},
        {"negative code", 0, 0.7f, -1, 0},
        {"axis beyond the count", 0, 0.7f, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad.axisDeadzone = c.deadzone;
        pad.currentAxes[0] = c.axis;
        EXPECT_NEAR(GamepadAxisValue(pad, c.code), c.want, 1e-6);
    }

    pad.axisDeadzone = 0.2f;
    pad.currentAxes[1] = -0.5f;
    EXPECT_FLOAT_EQ(GamepadButtonValue(pad, 0x1000 | 0x2000 | 1), 0.5f);
    EXPECT_FLOAT_EQ(GamepadButtonValue(pad, 0x1000 | 1), 0);
    pad.currentAxes[1] = 0.1f;
    EXPECT_FLOAT_EQ(GamepadButtonValue(pad, 0x1000 | 0x2000 | 1), 0);

    const float half[16] = {0.5f};
    StoreGamepadState(pad, half, nullptr);
    EXPECT_TRUE(GamepadInputHeld(pad, 0));
    EXPECT_TRUE(GamepadInputPressed(pad, 0));
    StoreGamepadState(pad, half, nullptr);
    EXPECT_TRUE(GamepadInputHeld(pad, 0));
    EXPECT_FALSE(GamepadInputPressed(pad, 0));
    StoreGamepadState(pad, nullptr, nullptr);
    EXPECT_FALSE(GamepadInputPressed(pad, 0));
}

// A controller of the video system's own, attached and driven by the test.
class VirtualPad {
public:
    VirtualPad() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0) m_joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { detach(); }
    void detach() {
        if (m_joystick == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    bool is_open() const { return m_joystick != nullptr; }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(m_joystick, b, down); }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(m_joystick, a, v); }

private:
    SDL_Joystick* m_joystick = nullptr;
};

class GamepadSlots : public buffer_test::BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        WindowHasFocus = true;
    }
    void TearDown() override {
        WindowHasFocus = false;
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        ShutdownGamepads();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        BufferTest::TearDown();
    }

    static std::vector<std::string> connection_events() {
        std::vector<std::string> out;
        for (const buffer_test::FiredEvent& e : buffer_test::pump())
            if (e.subtype == 75)
                out.push_back(std::string(e.entries.at("event_type").as_string()) + " " +
                              std::to_string(static_cast<int>(e.number("pad_index"))));
        return out;
    }
};

TEST_F(GamepadSlots, VirtualControllerReachesTheBuiltinsAndEvents) {
    InitGamepads();
    EXPECT_EQ(num(call("gamepad_get_device_count", {})), 4);
    EXPECT_EQ(num(call("gamepad_is_connected", {n(0)})), 0);
    EXPECT_EQ(call("gamepad_get_guid", {n(4)}).as_string(), "device index out of range");

    VirtualPad pad;
    ASSERT_TRUE(pad.is_open()) << SDL_GetError();
    PollGamepads();
    EXPECT_EQ(connection_events(), (std::vector<std::string>{"gamepad discovered 0"}));
    EXPECT_EQ(num(call("gamepad_is_connected", {n(0)})), 1);
    EXPECT_EQ(num(call("gamepad_button_count", {n(0)})), 16);
    EXPECT_EQ(num(call("gamepad_axis_count", {n(0)})), 4);
    EXPECT_NE(call("gamepad_get_description", {n(0)}).as_string(), "");

    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, -16384);
    PollGamepads();
    EXPECT_EQ(num(call("gamepad_button_check", {n(0), n(GP_FACE1)})), 1);
    EXPECT_EQ(num(call("gamepad_button_check_pressed", {n(0), n(GP_FACE1)})), 1);
    EXPECT_EQ(num(call("gamepad_button_check", {n(0), n(GP_SHOULDERLB)})), 0);
    // Stick down reads positive, as on every pad.
    EXPECT_NEAR(num(call("gamepad_axis_value", {n(0), n(GP_AXISLV)})), 1.0, 1e-4);
    EXPECT_NEAR(num(call("gamepad_axis_value", {n(0), n(GP_AXISRH)})), -0.5, 1e-4);
    call("gamepad_set_axis_deadzone", {n(0), n(0.5)});
    EXPECT_NEAR(num(call("gamepad_axis_value", {n(0), n(GP_AXISRH)})), 0, 1e-4);

    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    PollGamepads();
    EXPECT_EQ(num(call("gamepad_button_check", {n(0), n(GP_FACE1)})), 0);
    EXPECT_EQ(num(call("gamepad_button_check_released", {n(0), n(GP_FACE1)})), 1);

    // A restarted game hears of the pads already there.
    RepostGamepadDiscovered();
    EXPECT_EQ(connection_events(), (std::vector<std::string>{"gamepad discovered 0"}));

    pad.detach();
    PollGamepads();
    EXPECT_EQ(connection_events(), (std::vector<std::string>{"gamepad lost 0"}));
    EXPECT_EQ(num(call("gamepad_is_connected", {n(0)})), 0);
    EXPECT_EQ(num(call("gamepad_button_count", {n(0)})), 0);
    EXPECT_EQ(num(call("gamepad_axis_value", {n(0), n(GP_AXISLV)})), 0);
    EXPECT_EQ(call("gamepad_get_description", {n(0)}).as_string(), "");
}

// Frame table, window inactive from frame 2:
//   1 active, A down        -> held
//   2 inactive, A let go    -> not read: still held, no release
//   3 inactive, background  -> read: released
TEST_F(GamepadSlots, AnInactiveWindowLeavesThePadsUnreadUnlessAskedForThemInTheBackground) {
    InitGamepads();
    VirtualPad pad;
    ASSERT_TRUE(pad.is_open()) << SDL_GetError();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    PollGamepads();
    PollGamepads();
    EXPECT_EQ(num(call("gamepad_button_check", {n(0), n(GP_FACE1)})), 1);

    WindowHasFocus = false;
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    PollGamepads();
    EXPECT_EQ(num(call("gamepad_button_check", {n(0), n(GP_FACE1)})), 1);
    EXPECT_EQ(num(call("gamepad_button_check_released", {n(0), n(GP_FACE1)})), 0);

    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    PollGamepads();
    EXPECT_EQ(num(call("gamepad_button_check", {n(0), n(GP_FACE1)})), 0);
    EXPECT_EQ(num(call("gamepad_button_check_released", {n(0), n(GP_FACE1)})), 1);
}

TEST_F(GamepadSlots, RangeChecksAndOptions) {
    InitGamepads();
    EXPECT_EQ(num(call("gamepad_get_button_threshold", {n(7)})), 0);
    EXPECT_EQ(call("gamepad_get_mapping", {n(0)}).as_string(), "no mapping");
    EXPECT_EQ(call("gamepad_get_guid", {n(0)}).as_string(), "none");
    EXPECT_NE(buffer_test::raised(handlers().at("gamepad_set_button_threshold"), {n(0), n(1.5)}).find("Button threshold is outside the accepted range"),
              std::string::npos);
    EXPECT_FLOAT_EQ(GetGamepad(0)->buttonThreshold, 0.5f);
    EXPECT_FALSE(call("gamepad_set_option", {n(0), Value::string("rumble"), n(1)}).as_bool());
    EXPECT_NE(debug.text.find("Failed to set option 'rumble' for gamepad 0.\n"), std::string::npos);
}

}  // namespace
