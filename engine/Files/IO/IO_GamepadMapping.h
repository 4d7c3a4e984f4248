#pragma once
// Controller mappings in the common text form ("GUID,name,role:value,...")
// and the database of them, newest first. A role value is b and a button
// number, a and an axis number (a trailing ~ after a one-digit number marks
// an inverted axis), or h, a one-digit hat number, a full stop and a
// direction mask; each may carry a leading + or -.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

constexpr int32_t GAMEPAD_MAPPING_ROLES = 21;
enum GamepadMappingKind : int32_t { MAPPING_UNSET = 0,
                                    MAPPING_AXIS = 1,
                                    MAPPING_BUTTON = 2,
                                    MAPPING_HAT = 3 };
enum GamepadMappingPlatform : int32_t { MAPPING_WINDOWS = 0,
                                        MAPPING_MAC = 1,
                                        MAPPING_ANDROID = 4,
                                        MAPPING_LINUX = 6 };

struct GamepadMappingEntry {
    int32_t kind = MAPPING_UNSET;
    int32_t index = -1;
    int32_t hatMask = -1;
    int32_t modifiers = 0;  // bit 0 leading +, bit 1 leading -, bit 2 trailing ~
};

struct GamepadMapping {
    std::string guid;
    std::string name;
    int32_t platform = MAPPING_WINDOWS;
    bool fromDatabase = false;
    GamepadMappingEntry entries[GAMEPAD_MAPPING_ROLES];
};

// One line; null when it lacks the GUID and name fields.
std::unique_ptr<GamepadMapping> ParseGamepadMapping(std::string_view text);
// Every line (# starts a comment) joins the database; answers how many did.
int32_t ParseGamepadMappings(std::string_view text);
// From the save area, else the bundle; 0 when neither has the file.
int32_t LoadGamepadMappingFile(const char* name);
// Joins the database at its head.
void AddGamepadMapping(std::unique_ptr<GamepadMapping> mapping);
// The newest Windows mapping with this GUID text, in any letter case.
const GamepadMapping* FindGamepadMapping(std::string_view guid);
std::string GamepadMappingToString(const GamepadMapping& mapping);
// Every mapping, newest first, each followed by "\n".
std::string GamepadMappingsText();
// Filled on first use: the built-in lines, then "gamecontrollerdb.txt", then
// the SDL_GAMECONTROLLERCONFIG environment variable, each winning over the
// one before.
void EnsureGamepadMappings();
// Empties the database (tests).
void ResetGamepadMappings();
