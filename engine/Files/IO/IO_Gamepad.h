#pragma once
// The gamepad slots: one CGamepad record per slot with the current and the
// previous read of its buttons, axes and hats, its threshold, deadzone and
// description. Slots 0 to 3 are read from the desktop's game controllers
// once per frame; a change of a slot's connection posts a system event.
// Built-ins read a record only through the value operations, which take an
// input code: an index, or with 0x1000 the other kind of input (for buttons
// half an axis, the negative half with 0x2000); 0x8000 inverts an axis.

#include "engine/Files/IO/IO_GamepadMapping.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGamepad {
public:
    CGamepad(int32_t buttons, int32_t axes);

    bool connected = false;
    int32_t buttonCount = 0;
    int32_t axisCount = 0;
    int32_t hatCount = 0;
    std::vector<float> previousButtons, currentButtons;
    std::vector<float> currentAxes, previousAxes;
    std::vector<int32_t> currentHats, previousHats;
    float buttonThreshold = 0.5f;
    float axisDeadzone = 0;
    float vibrationLeft = 0, vibrationRight = 0;
    std::string description;  // at most 511 bytes
    // Set by scripts; the desktop's controllers arrive in the standard
    // layout already, so it changes nothing in their reads.
    std::unique_ptr<GamepadMapping> mapping;
};

constexpr int32_t GAMEPAD_CODE_OTHER_KIND = 0x1000;
constexpr int32_t GAMEPAD_CODE_NEGATIVE_HALF = 0x2000;
constexpr int32_t GAMEPAD_CODE_INVERT = 0x8000;

// [SECTION] Value operations (negative or out-of-range codes read 0 or false)
float GamepadAxisValue(const CGamepad& pad, int32_t code);
float GamepadButtonValue(const CGamepad& pad, int32_t code);
bool GamepadInputHeld(const CGamepad& pad, int32_t code);
bool GamepadInputPressed(const CGamepad& pad, int32_t code);
bool GamepadInputReleased(const CGamepad& pad, int32_t code);
// The named gamepad constants (0x8001..0x8014) as codes of the slot's layout.
int32_t GamepadAxisIndex(int32_t slot, int32_t code);
int32_t GamepadButtonIndex(int32_t slot, int32_t code);

// [SECTION] State operations
// The current values become the previous ones, then the given ones current.
void StoreGamepadState(CGamepad& pad, const float* buttons, const float* axes);
// Posts "gamepad discovered" or "gamepad lost" on a change; while clear,
// every state value is zero.
void SetGamepadConnected(CGamepad& pad, bool connected);
void SetGamepadDescription(CGamepad& pad, const char* text);
void SetGamepadVibration(CGamepad& pad, float left, float right);

// [SECTION] Slots
// Writes "Attempting to set gamepadcount to %d\n"; keeps existing slots.
void SetGamepadCount(int32_t count);
int32_t GamepadCount();
// Null for a slot out of range or without a record.
CGamepad* GetGamepad(int32_t slot);
// The four controller slots, then a first look for controllers.
void InitGamepads();
// Reads every slot from the desktop's controllers.
void PollGamepads();
// Posts the discovery event again for every connected slot (game restart).
void RepostGamepadDiscovered();
void ShutdownGamepads();
