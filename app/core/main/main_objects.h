#pragma once
// The application's objects at their fixed indexes in the data file.

#include <cstdint>

namespace main_objects {

inline constexpr int32_t OBJ_PATCH_NOTE = 0;
inline constexpr int32_t OBJ_GAMEPADS = 1;
inline constexpr int32_t OBJ_MAIN = 4;
inline constexpr int32_t OBJ_ALERT = 5;
inline constexpr int32_t OBJ_ABOUT_CACHE_HELPER = 6;
inline constexpr int32_t OBJ_DECK_EDITOR = 7;
inline constexpr int32_t OBJ_ACTIVE_BUTTON = 19;

}  // namespace main_objects
