#include "engine/Files/IO/IO_Gamepad.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Run/Run_AsyncPump.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Services/Services_RunSteps.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/gamepads.h"

#include <algorithm>
#include <cmath>
#include <memory>

// [SECTION] Record and value operations
// [SECTION] Slots and the desktop's controllers

namespace {

std::vector<std::unique_ptr<CGamepad>> g_pads;

float at(const std::vector<float>& values, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(values.size()) ? values[index] : 0.0f;
}

// Half an axis past the deadzone, as a button value.
float axis_half(float v, float deadzone, bool negative) {
    if (negative) return v < -deadzone ? std::fabs(v) : 0.0f;
    return v > deadzone ? v : 0.0f;
}

// The value a button code reads in the current or the previous state.
float button_code_value(const CGamepad& pad, int32_t code, bool previous) {
    if (code < 0) return 0;
    if (code & GAMEPAD_CODE_OTHER_KIND) {
        const int32_t index = code & ~(GAMEPAD_CODE_OTHER_KIND | GAMEPAD_CODE_NEGATIVE_HALF | 0x4000);
        const float v = at(previous ? pad.previousAxes : pad.currentAxes, index);
        return axis_half(v, pad.axisDeadzone, (code & GAMEPAD_CODE_NEGATIVE_HALF) != 0);
    }
    return at(previous ? pad.previousButtons : pad.currentButtons, code);
}

void post_connection(int32_t slot, bool discovered) {
    const DsMapPair pairs[] = {
        {"event_type", 0, discovered ? "gamepad discovered" : "gamepad lost"},
        {"pad_index", static_cast<double>(slot), nullptr},
    };
    PostAsyncEvent(CreateDsMapFromPairs(2, pairs), ASYNC_SUBTYPE_SYSTEM);
}

int32_t slot_of(const CGamepad& pad) {
    for (size_t i = 0; i < g_pads.size(); ++i)
        if (g_pads[i].get() == &pad) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

// [SECTION] Record and value operations
CGamepad::CGamepad(int32_t buttons, int32_t axes)
    : buttonCount(buttons),
      axisCount(axes),
      previousButtons(buttons),
      currentButtons(buttons),
      currentAxes(axes),
      previousAxes(axes) {}

float GamepadAxisValue(const CGamepad& pad, int32_t code) {
    if (code < 0) return 0;
    if (code & GAMEPAD_CODE_OTHER_KIND) return at(pad.currentButtons, code & ~GAMEPAD_CODE_OTHER_KIND);
    const float sign = (code & GAMEPAD_CODE_INVERT) ? -1.0f : 1.0f;
    const float v = at(pad.currentAxes, code & ~GAMEPAD_CODE_INVERT);
    const float d = pad.axisDeadzone;
    if (d <= 0) return sign * v;
    if (std::fabs(v) < d) return 0;
    const float direction = v >= 0 ? 1.0f : -1.0f;
    if (d >= 1) return sign * direction;
    return sign * direction * (std::fabs(v) - d) / (1 - d);
}

float GamepadButtonValue(const CGamepad& pad, int32_t code) { return button_code_value(pad, code, false); }

bool GamepadInputHeld(const CGamepad& pad, int32_t code) {
    return code >= 0 && button_code_value(pad, code, false) >= pad.buttonThreshold;
}

bool GamepadInputPressed(const CGamepad& pad, int32_t code) {
    return code >= 0 && button_code_value(pad, code, false) >= pad.buttonThreshold &&
           button_code_value(pad, code, true) < pad.buttonThreshold;
}

bool GamepadInputReleased(const CGamepad& pad, int32_t code) {
    return code >= 0 && button_code_value(pad, code, false) < pad.buttonThreshold &&
           button_code_value(pad, code, true) >= pad.buttonThreshold;
}

int32_t GamepadButtonIndex(int32_t slot, int32_t code) {
    // A, B, X, Y, shoulders, triggers, Back, Start, stick clicks, d-pad.
    static constexpr int32_t PAD_BUTTON[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    if (code < 0x8000 || slot < 0 || slot >= host::GAMEPAD_SLOTS) return code;
    return code >= 0x8001 && code <= 0x8010 ? PAD_BUTTON[code - 0x8001] : 0;
}

int32_t GamepadAxisIndex(int32_t slot, int32_t code) {
    // The stick y axes read positive downwards, as scripts expect.
    static constexpr int32_t PAD_AXIS[4] = {0, 0x8001, 2, 0x8003};
    if (code < 0x8000 || slot < 0 || slot >= host::GAMEPAD_SLOTS) return code;
    return code >= 0x8011 && code <= 0x8014 ? PAD_AXIS[code - 0x8011] : 0;
}

void StoreGamepadState(CGamepad& pad, const float* buttons, const float* axes) {
    pad.previousButtons = pad.currentButtons;
    pad.previousAxes = pad.currentAxes;
    if (buttons != nullptr) std::copy(buttons, buttons + pad.buttonCount, pad.currentButtons.begin());
    if (axes != nullptr) std::copy(axes, axes + pad.axisCount, pad.currentAxes.begin());
}

void SetGamepadConnected(CGamepad& pad, bool connected) {
    const bool changed = pad.connected != connected;
    pad.connected = connected;
    if (changed) post_connection(slot_of(pad), connected);
    if (connected) return;
    for (auto* values : {&pad.previousButtons, &pad.currentButtons, &pad.currentAxes, &pad.previousAxes})
        std::fill(values->begin(), values->end(), 0.0f);
    std::fill(pad.currentHats.begin(), pad.currentHats.end(), 0);
    std::fill(pad.previousHats.begin(), pad.previousHats.end(), 0);
}

void SetGamepadDescription(CGamepad& pad, const char* text) {
    if (text == nullptr) return;
    pad.description.assign(text, std::min<size_t>(std::char_traits<char>::length(text), 511));
}

void SetGamepadVibration(CGamepad& pad, float left, float right) {
    pad.vibrationLeft = std::clamp(left, 0.0f, 1.0f);
    pad.vibrationRight = std::clamp(right, 0.0f, 1.0f);
}

// [SECTION] Slots and the desktop's controllers
void SetGamepadCount(int32_t count) {
    g_DebugConsole->Output("Attempting to set gamepadcount to %d\n", count);
    if (count < 0 || count == static_cast<int32_t>(g_pads.size())) return;
    g_pads.resize(static_cast<size_t>(count));
}

int32_t GamepadCount() { return static_cast<int32_t>(g_pads.size()); }

CGamepad* GetGamepad(int32_t slot) {
    return slot >= 0 && slot < GamepadCount() ? g_pads[static_cast<size_t>(slot)].get() : nullptr;
}

void PollGamepads() {
    if (g_pads.empty()) return;
    // Another window is active: the pads are not read, so they keep their
    // state and edges, unless the program asked for them in the background.
    if (!WindowHasFocus && !host::gamepads_read_in_background()) return;
    host::GamepadReading readings[host::GAMEPAD_SLOTS];
    host::gamepads().poll(readings);
    for (int32_t slot = 0; slot < host::GAMEPAD_SLOTS; ++slot) {
        CGamepad* pad = GetGamepad(slot);
        if (pad == nullptr) continue;
        const host::GamepadReading& r = readings[slot];
        if (!r.connected) {
            if (pad->connected) pad->description.clear();
            SetGamepadConnected(*pad, false);
            continue;
        }
        if (!pad->connected) {
            SetGamepadConnected(*pad, true);
            SetGamepadDescription(*pad, r.description.c_str());
        }
        StoreGamepadState(*pad, r.buttons, r.axes);
        host::gamepads().set_vibration(slot, pad->vibrationLeft, pad->vibrationRight);
    }
}

void InitGamepads() {
    SetGamepadCount(host::GAMEPAD_SLOTS);
    for (auto& pad : g_pads)
        if (pad == nullptr) pad = std::make_unique<CGamepad>(host::GAMEPAD_BUTTONS, host::GAMEPAD_AXES);
    PollGamepads();
}

void RepostGamepadDiscovered() {
    for (size_t slot = 0; slot < g_pads.size(); ++slot)
        if (g_pads[slot] != nullptr && g_pads[slot]->connected) post_connection(static_cast<int32_t>(slot), true);
}

void ShutdownGamepads() {
    g_pads.clear();
    host::gamepads().close();
}

// The window's hooks: the records come with the window; a device change is
// seen by the next read.
void CreateGamepadRecords() { InitGamepads(); }
void RereadXInputPads() {}

namespace {
const RunStepAction ANNOUNCE_PADS(RunStep::GamepadAnnounceAll, RepostGamepadDiscovered);
}  // namespace
