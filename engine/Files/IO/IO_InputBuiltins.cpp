#include "engine/Files/IO/IO_InputBuiltins.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/Files/IO/IO_DeviceMouseBuiltins.h"
#include "engine/Files/IO/IO_InputState.h"
#include "engine/Files/Variable/Variable_Accessors.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Input.h"
#include "host/desktop/global_input.h"
#include "host/desktop/window.h"

#include <cmath>
#include <string>

// [SECTION] Key tables
// [SECTION] Mouse
// [SECTION] The desktop's keyboard
// [SECTION] Variables

namespace {

constexpr uint8_t VK_NUMLOCK = 0x90;

void put_bool(RValue& result, bool value) { result = MakeReal(value ? 1.0 : 0.0); }

// Key 0: no key held; key 1: some key; 2..255: that key.
bool key_check(bool (*test)(int32_t), int32_t key) {
    if (key == 0 || key == 1) {
        bool any = false;
        for (int32_t k = 0; k < INPUT_KEY_COUNT && !any; ++k) any = test(k);
        return key == 0 ? !any : any;
    }
    return key > 1 && key < INPUT_KEY_COUNT && test(key);
}

// [SECTION] Key tables
void F_keyboard_check(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, key_check(IsKeyDown, ArgInt32(args, 0)));
}
void F_keyboard_check_pressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, key_check(IsKeyPressed, ArgInt32(args, 0)));
}
void F_keyboard_check_released(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, key_check(IsKeyReleased, ArgInt32(args, 0)));
}
void F_keyboard_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t key = ArgInt32(args, 0);
    ProcessMessages();
    ClearKey(key);
}
void F_keyboard_set_map(RValue&, CInstance*, CInstance*, int, RValue* args) {
    SetKeyMap(ArgInt32(args, 0), ArgInt32(args, 1));
}
void F_keyboard_get_map(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(GetKeyMap(ArgInt32(args, 0)));
}
void F_keyboard_unset_map(RValue&, CInstance*, CInstance*, int, RValue*) {
    for (int32_t k = 0; k < INPUT_KEY_COUNT; ++k) SetKeyMap(k, k);
}
void F_io_clear(RValue&, CInstance*, CInstance*, int, RValue*) {
    ProcessMessages();
    ClearInputState();
}

// [SECTION] Mouse
void F_mouse_check_button(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, MouseCheck(MouseTable::Held, ArgInt32(args, 0), 0));
}
void F_mouse_check_button_pressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, MouseCheck(MouseTable::Pressed, ArgInt32(args, 0), 0));
}
void F_mouse_check_button_released(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_bool(result, MouseCheck(MouseTable::Released, ArgInt32(args, 0), 0));
}
void F_mouse_wheel_up(RValue& result, CInstance*, CInstance*, int, RValue*) { put_bool(result, IsMouseWheelUp(0)); }
void F_mouse_wheel_down(RValue& result, CInstance*, CInstance*, int, RValue*) {
    put_bool(result, IsMouseWheelDown(0));
}
void F_mouse_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t button = ArgInt32(args, 0);
    ProcessMessages();
    if (button == -1) {
        for (int32_t b = 1; b <= INPUT_MOUSE_BUTTONS; ++b) ClearMouseButton(b, 0);
    } else {
        ClearMouseButton(button, 0);
    }
}

// [SECTION] The desktop's keyboard
// The key as it is on the desktop now, whichever window has the focus.
// Key 1 is any key from 8 to 254.
void F_keyboard_check_direct(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t key = ArgInt32(args, 0);
    host::GlobalInput& input = host::global_input();
    bool down = false;
    if (key == 1) {
        down = input.is_any_key_down(8, 254);
    } else if (key >= 0 && key < INPUT_KEY_COUNT) {
        down = input.is_key_down(static_cast<uint8_t>(key));
    }
    put_bool(result, down);
}

// Toggled on and not held down at this moment.
bool numlock_on() { return host::is_num_lock_on() && !WindowKeyIsDown(VK_NUMLOCK); }

void F_keyboard_get_numlock(RValue& result, CInstance*, CInstance*, int, RValue*) { put_bool(result, numlock_on()); }
void F_keyboard_set_numlock(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (ArgBool(args, 0) == numlock_on()) return;
    host::global_input().press_key(VK_NUMLOCK);
    host::global_input().release_key(VK_NUMLOCK);
}
void F_keyboard_key_press(RValue&, CInstance*, CInstance*, int, RValue* args) {
    host::global_input().press_key(static_cast<uint8_t>(ArgInt32(args, 0) & 0xFF));
}
void F_keyboard_key_release(RValue&, CInstance*, CInstance*, int, RValue* args) {
    host::global_input().release_key(static_cast<uint8_t>(ArgInt32(args, 0) & 0xFF));
}
void F_keyboard_virtual_nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

}  // namespace

void RegisterInputBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"keyboard_check", F_keyboard_check, 1},
        {"keyboard_check_pressed", F_keyboard_check_pressed, 1},
        {"keyboard_check_released", F_keyboard_check_released, 1},
        {"keyboard_clear", F_keyboard_clear, 1},
        {"keyboard_set_map", F_keyboard_set_map, 2},
        {"keyboard_get_map", F_keyboard_get_map, 1},
        {"keyboard_unset_map", F_keyboard_unset_map, 0},
        {"mouse_wheel_up", F_mouse_wheel_up, 0},
        {"mouse_wheel_down", F_mouse_wheel_down, 0},
        {"mouse_clear", F_mouse_clear, 1},
        {"io_clear", F_io_clear, 0},
        {"keyboard_check_direct", F_keyboard_check_direct, 1},
        {"mouse_check_button", F_mouse_check_button, 1},
        {"mouse_check_button_pressed", F_mouse_check_button_pressed, 1},
        {"mouse_check_button_released", F_mouse_check_button_released, 1},
        {"keyboard_get_numlock", F_keyboard_get_numlock, 0},
        {"keyboard_set_numlock", F_keyboard_set_numlock, 1},
        {"keyboard_key_press", F_keyboard_key_press, 1},
        {"keyboard_key_release", F_keyboard_key_release, 1},
        {"keyboard_virtual_show", F_keyboard_virtual_nothing, 4},
        {"keyboard_virtual_hide", F_keyboard_virtual_nothing, 0},
        {"keyboard_virtual_status", F_keyboard_virtual_nothing, 0},
        {"keyboard_virtual_height", F_keyboard_virtual_nothing, 0},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea INPUT_AREA(RegisterInputBuiltins);

// [SECTION] Variables
namespace {

bool put_real(RValue* result, double value) {
    FreeValue(result);
    *result = MakeReal(value);
    return true;
}

int32_t rounded_of(const RValue& v) { return TruncateToInt32(std::nearbyint(ValueToReal(v))); }

}  // namespace

// The pointer in the room: through the views, the window position without a room.
bool get_mouse_x(CInstance*, int32_t, RValue* result) { return put_real(result, DeviceMouseRoomX(0)); }
bool get_mouse_y(CInstance*, int32_t, RValue* result) { return put_real(result, DeviceMouseRoomY(0)); }
bool get_mouse_button(CInstance*, int32_t, RValue* result) {
    return put_real(result, GetInputKeyState().mouseButton[0]);
}
bool set_mouse_button(CInstance*, int32_t, RValue* value) {
    SetMouseButton(rounded_of(*value));
    return true;
}
bool get_mouse_lastbutton(CInstance*, int32_t, RValue* result) {
    return put_real(result, GetInputKeyState().mouseLastButton[0]);
}
bool set_mouse_lastbutton(CInstance*, int32_t, RValue* value) {
    SetMouseLastButton(rounded_of(*value));
    return true;
}
bool get_keyboard_key(CInstance*, int32_t, RValue* result) { return put_real(result, GetInputKeyState().currentKey); }
bool set_keyboard_key(CInstance*, int32_t, RValue* value) {
    SetCurrentKey(rounded_of(*value));
    return true;
}
bool get_keyboard_lastkey(CInstance*, int32_t, RValue* result) { return put_real(result, GetInputKeyState().lastKey); }
bool set_keyboard_lastkey(CInstance*, int32_t, RValue* value) {
    SetLastKey(rounded_of(*value));
    return true;
}
bool get_keyboard_lastchar(CInstance*, int32_t, RValue* result) {
    std::string text;
    const uint32_t code = GetInputKeyState().lastChar;
    if (code != 0) utf8_append(text, code);
    FreeValue(result);
    SetStringValue(result, text.c_str());
    return true;
}
bool set_keyboard_lastchar(CInstance*, int32_t, RValue* value) {
    if (KindOf(*value) != VALUE_STRING) return true;
    const char* text = StringValueText(*value);
    SetLastChar(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[0]))));
    return true;
}
bool get_keyboard_string(CInstance*, int32_t, RValue* result) {
    const std::string text = KeyboardStringText();
    FreeValue(result);
    SetStringValueN(result, text.data(), text.size());
    return true;
}
bool set_keyboard_string(CInstance*, int32_t, RValue* value) {
    SetKeyboardString(KindOf(*value) == VALUE_STRING ? StringValueText(*value) : "");
    return true;
}
