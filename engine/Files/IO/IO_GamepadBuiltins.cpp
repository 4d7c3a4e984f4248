#include "engine/Files/IO/IO_GamepadBuiltins.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/IO/IO_Gamepad.h"
#include "engine/Files/IO/IO_GamepadMapping.h"
#include "host/desktop/gamepads.h"

namespace {

void put_real(RValue& result, double value) { result = MakeReal(value); }
void put_text(RValue& result, const char* text) { SetStringValue(&result, text); }

CGamepad* pad_of(RValue* args, int32_t* out_slot = nullptr) {
    const int32_t slot = ArgInt32(args, 0);
    if (out_slot != nullptr) *out_slot = slot;
    return GetGamepad(slot);
}

void F_gamepad_is_supported(RValue& result, CInstance*, CInstance*, int, RValue*) {
    put_real(result, host::gamepads().is_available() ? 1 : 0);
}
void F_gamepad_get_device_count(RValue& result, CInstance*, CInstance*, int, RValue*) {
    put_real(result, GamepadCount());
}
void F_gamepad_is_connected(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    put_real(result, pad != nullptr && pad->connected ? 1 : 0);
}
void F_gamepad_get_description(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    put_text(result, pad != nullptr ? pad->description.c_str() : "");
}
void F_gamepad_get_button_threshold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    put_real(result, pad != nullptr ? pad->buttonThreshold : 0);
}
void F_gamepad_set_button_threshold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CGamepad* pad = pad_of(args);
    if (pad == nullptr) return put_real(result, 0);
    const float value = ArgFloat(args, 1);
    if (!(value >= 0 && value <= 1)) {
        ReportRuntimeError("Button threshold is outside the accepted range");
        return;
    }
    pad->buttonThreshold = value;
    put_real(result, 0);
}
void F_gamepad_get_axis_deadzone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    put_real(result, pad != nullptr ? pad->axisDeadzone : 0);
}
void F_gamepad_set_axis_deadzone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CGamepad* pad = pad_of(args);
    if (pad == nullptr) return put_real(result, 0);
    const float value = ArgFloat(args, 1);
    if (!(value >= 0 && value <= 1)) {
        ReportRuntimeError("Axis dead zone is outside the accepted range");
        return;
    }
    pad->axisDeadzone = value;
    put_real(result, 0);
}
void F_gamepad_button_count(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    put_real(result, pad != nullptr && pad->connected ? pad->buttonCount : 0);
}
void F_gamepad_axis_count(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    put_real(result, pad != nullptr && pad->connected ? pad->axisCount : 0);
}
void F_gamepad_hat_count(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    put_real(result, pad != nullptr && pad->connected ? pad->hatCount : 0);
}

template <bool (*Test)(const CGamepad&, int32_t)>
void F_gamepad_button_test(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t slot = 0;
    const CGamepad* pad = pad_of(args, &slot);
    if (pad == nullptr) return put_real(result, 0);
    put_real(result, Test(*pad, GamepadButtonIndex(slot, ArgInt32(args, 1))) ? 1 : 0);
}
void F_gamepad_button_value(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t slot = 0;
    const CGamepad* pad = pad_of(args, &slot);
    put_real(result, pad != nullptr ? GamepadButtonValue(*pad, GamepadButtonIndex(slot, ArgInt32(args, 1))) : 0);
}
void F_gamepad_axis_value(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t slot = 0;
    const CGamepad* pad = pad_of(args, &slot);
    put_real(result, pad != nullptr ? GamepadAxisValue(*pad, GamepadAxisIndex(slot, ArgInt32(args, 1))) : 0);
}
void F_gamepad_hat_value(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    if (pad == nullptr) return put_real(result, 0);
    const int32_t hat = ArgInt32(args, 1);
    put_real(result, hat >= 0 && hat < pad->hatCount ? pad->currentHats[static_cast<size_t>(hat)] : 0);
}
void F_gamepad_get_guid(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    put_text(result, pad_of(args) != nullptr ? "none" : "device index out of range");
}
void F_gamepad_get_mapping(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CGamepad* pad = pad_of(args);
    if (pad == nullptr) return put_text(result, "device index out of range");
    put_text(result, pad->mapping ? GamepadMappingToString(*pad->mapping).c_str() : "no mapping");
}
void F_gamepad_remove_mapping(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CGamepad* pad = pad_of(args)) pad->mapping.reset();
}
void F_gamepad_test_mapping(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CGamepad* pad = pad_of(args);
    if (pad == nullptr) return;
    pad->mapping = ParseGamepadMapping(ArgString(args, 1));
}
void F_gamepad_add_hardware_mapping_from_string(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ArgString(args, 0);
    EnsureGamepadMappings();
    if (std::unique_ptr<GamepadMapping> mapping = ParseGamepadMapping(text))
        AddGamepadMapping(std::move(mapping));
    else
        g_DebugConsole->Output("Unable to parse mapping string - %s\n", text);
}
void F_gamepad_add_hardware_mapping_from_file(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ArgString(args, 0);
    EnsureGamepadMappings();
    put_real(result, LoadGamepadMappingFile(name));
}
void F_gamepad_get_hardware_mappings(RValue& result, CInstance*, CInstance*, int, RValue*) {
    put_text(result, GamepadMappingsText().c_str());
}
void F_gamepad_set_vibration(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CGamepad* pad = pad_of(args);
    if (pad == nullptr) return put_real(result, 0);
    SetGamepadVibration(*pad, ArgFloat(args, 1), ArgFloat(args, 2));
    put_real(result, 0);
}
void F_gamepad_set_color(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    pad_of(args);
    ArgInt32(args, 1);
    put_real(result, 0);
}
// No option names exist on this platform: every lookup fails.
void F_gamepad_set_option(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t slot = 0;
    if (pad_of(args, &slot) == nullptr) {
        result = MakeBool(false);
        return;
    }
    const char* name = KindOf(args[1]) == VALUE_STRING ? StringValueText(args[1]) : "";
    g_DebugConsole->Output("Failed to set option '%s' for gamepad %d.\n", name, slot);
    result = MakeBool(false);
}
void F_gamepad_get_option(RValue&, CInstance*, CInstance*, int, RValue* args) {
    int32_t slot = 0;
    if (pad_of(args, &slot) == nullptr) return;
    const char* name = KindOf(args[1]) == VALUE_STRING ? StringValueText(args[1]) : "";
    g_DebugConsole->Output("Could not get option '%s' for gamepad %d.\n", name, slot);
}

}  // namespace

void RegisterGamepadFunctions(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"gamepad_is_supported", F_gamepad_is_supported, 0},
        {"gamepad_get_device_count", F_gamepad_get_device_count, 0},
        {"gamepad_is_connected", F_gamepad_is_connected, 1},
        {"gamepad_get_description", F_gamepad_get_description, 1},
        {"gamepad_get_button_threshold", F_gamepad_get_button_threshold, 1},
        {"gamepad_set_button_threshold", F_gamepad_set_button_threshold, 2},
        {"gamepad_get_axis_deadzone", F_gamepad_get_axis_deadzone, 1},
        {"gamepad_set_axis_deadzone", F_gamepad_set_axis_deadzone, 2},
        {"gamepad_button_count", F_gamepad_button_count, 1},
        {"gamepad_button_check", F_gamepad_button_test<GamepadInputHeld>, 2},
        {"gamepad_button_check_pressed", F_gamepad_button_test<GamepadInputPressed>, 2},
        {"gamepad_button_check_released", F_gamepad_button_test<GamepadInputReleased>, 2},
        {"gamepad_button_value", F_gamepad_button_value, 2},
        {"gamepad_axis_count", F_gamepad_axis_count, 1},
        {"gamepad_axis_value", F_gamepad_axis_value, 2},
        {"gamepad_hat_value", F_gamepad_hat_value, 2},
        {"gamepad_hat_count", F_gamepad_hat_count, 1},
        {"gamepad_remove_mapping", F_gamepad_remove_mapping, 1},
        {"gamepad_test_mapping", F_gamepad_test_mapping, 2},
        {"gamepad_get_mapping", F_gamepad_get_mapping, 1},
        {"gamepad_get_guid", F_gamepad_get_guid, 1},
        {"gamepad_set_vibration", F_gamepad_set_vibration, 3},
        {"gamepad_add_hardware_mapping_from_string", F_gamepad_add_hardware_mapping_from_string, 1},
        {"gamepad_add_hardware_mapping_from_file", F_gamepad_add_hardware_mapping_from_file, 1},
        {"gamepad_get_hardware_mappings", F_gamepad_get_hardware_mappings, 0},
        {"gamepad_set_color", F_gamepad_set_color, 2},
        {"gamepad_set_colour", F_gamepad_set_color, 2},
        {"gamepad_set_option", F_gamepad_set_option, 3},
        {"gamepad_get_option", F_gamepad_get_option, 2},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea GAMEPAD_AREA(RegisterGamepadFunctions);
