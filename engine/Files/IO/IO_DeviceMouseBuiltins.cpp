#include "engine/Files/IO/IO_DeviceMouseBuiltins.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Graphics/Graphics_Gui.h"
#include "engine/Files/Graphics/Graphics_WindowMouse.h"
#include "engine/Files/IO/IO_InputState.h"

#include <cmath>

namespace {

bool is_device(int32_t device) { return device >= 0 && device < INPUT_MOUSE_DEVICES; }

RoomPoint device_room_point(int32_t device) {
    const InputKeyState& state = GetInputKeyState();
    const int32_t wx = state.windowMouseX[device], wy = state.windowMouseY[device];
    const WindowMouseGeometry g = CurrentWindowMouseGeometry();
    // Nothing to scale against before the window has a size.
    if (g.displayWidth <= 0 || g.displayHeight <= 0) return {wx, wy};
    return WindowToRoom(g, wx, wy);
}

void put_bool(RValue& result, bool value) { result = MakeReal(value ? 1.0 : 0.0); }

// (device, button): 1..5 that button, -1 any, 0 none.
void F_device_mouse_check_button(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, MouseCheck(MouseTable::Held, ArgInt32(args, 1), ArgInt32(args, 0)));
}
void F_device_mouse_check_button_pressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, MouseCheck(MouseTable::Pressed, ArgInt32(args, 1), ArgInt32(args, 0)));
}
void F_device_mouse_check_button_released(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, MouseCheck(MouseTable::Released, ArgInt32(args, 1), ArgInt32(args, 0)));
}

void F_device_mouse_x(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(DeviceMouseRoomX(ArgInt32(args, 0)));
}
void F_device_mouse_y(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(DeviceMouseRoomY(ArgInt32(args, 0)));
}

void F_device_mouse_raw_x(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t device = ArgInt32(args, 0);
    result = MakeReal(is_device(device) ? GetInputKeyState().windowMouseX[device] : 0);
}
void F_device_mouse_raw_y(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t device = ArgInt32(args, 0);
    result = MakeReal(is_device(device) ? GetInputKeyState().windowMouseY[device] : 0);
}

// Another device number writes no result.
void F_device_mouse_x_to_gui(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t device = ArgInt32(args, 0);
    if (!is_device(device)) return;
    const InputKeyState& state = GetInputKeyState();
    const GuiPoint p = WindowToGui(static_cast<float>(state.windowMouseX[device]),
                                   static_cast<float>(state.windowMouseY[device]));
    result = MakeReal(std::floor(p.x));
}
void F_device_mouse_y_to_gui(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t device = ArgInt32(args, 0);
    if (!is_device(device)) return;
    const InputKeyState& state = GetInputKeyState();
    const GuiPoint p = WindowToGui(static_cast<float>(state.windowMouseX[device]),
                                   static_cast<float>(state.windowMouseY[device]));
    result = MakeReal(std::floor(p.y));
}

// Double clicks are never told apart here: the switch is read and kept nowhere.
void F_device_mouse_dbclick_enable(RValue&, CInstance*, CInstance*, int, RValue* args) { ArgBool(args, 0); }

}  // namespace

int32_t DeviceMouseRoomX(int32_t device) { return is_device(device) ? device_room_point(device).x : 0; }
int32_t DeviceMouseRoomY(int32_t device) { return is_device(device) ? device_room_point(device).y : 0; }

void RegisterDeviceMouseBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"Zubo_MouseCheckButton", F_device_mouse_check_button, 2},
        {"Zubo_MouseCheckButtonPressed", F_device_mouse_check_button_pressed, 2},
        {"Zubo_MouseCheckButtonReleased", F_device_mouse_check_button_released, 2},
        {"Zubo_MouseX", F_device_mouse_x, 1},
        {"Zubo_MouseY", F_device_mouse_y, 1},
        {"Zubo_MouseXRaw", F_device_mouse_raw_x, 1},
        {"Zubo_MouseYRaw", F_device_mouse_raw_y, 1},
        {"device_mouse_check_button", F_device_mouse_check_button, 2},
        {"device_mouse_check_button_pressed", F_device_mouse_check_button_pressed, 2},
        {"device_mouse_check_button_released", F_device_mouse_check_button_released, 2},
        {"device_mouse_x", F_device_mouse_x, 1},
        {"device_mouse_y", F_device_mouse_y, 1},
        {"device_mouse_raw_x", F_device_mouse_raw_x, 1},
        {"device_mouse_raw_y", F_device_mouse_raw_y, 1},
        {"device_mouse_x_to_gui", F_device_mouse_x_to_gui, 1},
        {"device_mouse_y_to_gui", F_device_mouse_y_to_gui, 1},
        {"device_mouse_dbclick_enable", F_device_mouse_dbclick_enable, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea DEVICE_MOUSE_AREA(RegisterDeviceMouseBuiltins);
