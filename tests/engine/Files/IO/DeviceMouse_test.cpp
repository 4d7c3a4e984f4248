// The pointer devices by number: buttons over the frame's tables, and the
// device's position raw, in the room and on the GUI layer.
#include "engine/Files/Graphics/Graphics_Gui.h"
#include "engine/Files/IO/IO_DeviceMouseBuiltins.h"
#include "engine/Files/IO/IO_InputState.h"
#include "engine/Files/Support/SandboxTestSupport.h"
#include "engine/Platform/Platform_Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

std::map<std::string, TRoutine>& handlers() {
    static std::map<std::string, TRoutine> table;
    if (table.empty()) RegisterDeviceMouseBuiltins([](const char* name, TRoutine fn, int, bool) { table[name] = fn; });
    return table;
}

Value call(const char* name, std::initializer_list<Value> args) {
    const auto it = handlers().find(name);
    EXPECT_NE(it, handlers().end()) << name;
    SetCurrentBuiltinName(name);
    return call_builtin(it->second, std::span<const Value>(args.begin(), args.size()));
}

Value n(double d) { return Value::real(d); }

class DeviceMouse : public sandbox_test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ResetMainWindowState();
        InitInputState();
        ResetGuiSettings();
    }
    void TearDown() override {
        ResetGuiSettings();
        InitInputState();
        ResetMainWindowState();
        SandboxTest::TearDown();
    }
};

}  // namespace

TEST_F(DeviceMouse, ButtonsAreReadPerDevice) {
    OnMouseButtonDown(2, 5, 5);
    UpdateInputState();
    struct Case {
        const char* name;
        double device, button, want;
    };
    const Case cases[] = {
        {"device_mouse_check_button", 0, 2, 1},
        {"device_mouse_check_button", 0, 1, 0},
        {"device_mouse_check_button", 0, -1, 1},
        {"device_mouse_check_button", 0, 0, 0},
        {"device_mouse_check_button", 1, 0, 1},
        {"device_mouse_check_button", 1, 2, 0},
        {"device_mouse_check_button", 10, 0, 0},
        {"device_mouse_check_button", -1, -1, 0},
        {"device_mouse_check_button", 0, 6, 0},
        {"device_mouse_check_button_pressed", 0, 2, 1},
        {"Zubo_MouseCheckButtonPressed", 0, 2, 1},
        {"device_mouse_check_button_released", 0, 2, 0},
        {"Zubo_MouseCheckButton", 0, 2, 1},
        {"Zubo_MouseCheckButtonReleased", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.device) + " " + std::to_string(c.button));
        EXPECT_EQ(call(c.name, {n(c.device), n(c.button)}).to_real(), c.want);
    }
}

TEST_F(DeviceMouse, PositionsRawInTheRoomAndOnTheGuiLayer) {
    GetMainWindowState().mouseX = 101;
    GetMainWindowState().mouseY = 50;
    UpdateInputState();
    // Window to GUI: x' = x / 2 - 100, y' = 2y - 3.
    GuiSettings& gui = GetGuiSettings();
    gui.m00 = 0.5f;
    gui.m11 = 2.0f;
    gui.m30 = -100.0f;
    gui.m31 = -3.0f;
    struct Case {
        const char* name;
        double device;
        double want;  // NaN: no result
    };
    const double NONE = std::nan("");
    const Case cases[] = {
        {"device_mouse_raw_x", 0, 101},
        {"device_mouse_raw_y", 0, 50},
        {"Zubo_MouseXRaw", 0, 101},
        {"Zubo_MouseYRaw", 0, 50},
        {"device_mouse_raw_x", 10, 0},
        {"device_mouse_raw_x", -1, 0},
        {"device_mouse_raw_y", 3, 0},
        {"device_mouse_x", 0, 101},
        {"device_mouse_y", 0, 50},
        {"Zubo_MouseX", 0, 101},
        {"Zubo_MouseY", 10, 0},
        {"device_mouse_x_to_gui", 0, -50},
        {"device_mouse_y_to_gui", 0, 97},
        {"device_mouse_x_to_gui", 10, NONE},
        {"device_mouse_y_to_gui", -1, NONE},
        {"device_mouse_x_to_gui", 2, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.device));
        const Value v = call(c.name, {n(c.device)});
        if (std::isnan(c.want)) {
            EXPECT_TRUE(v.is_undefined());
        } else {
            ASSERT_EQ(v.kind(), VALUE_REAL);
            EXPECT_EQ(v.to_real(), c.want);
        }
    }
    EXPECT_EQ(call("device_mouse_dbclick_enable", {n(1)}).kind(), VALUE_UNDEFINED);
}
