#pragma once
// Target numbers of variable access, with statements and instance walks:
// negative specials, 0..99999 an object with its descendants, 100000 and
// above an instance id.

#include <cstdint>

constexpr int32_t TARGET_SELF = -1;
constexpr int32_t TARGET_OTHER = -2;
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_NOONE = -4;
constexpr int32_t TARGET_GLOBAL = -5;
constexpr int32_t TARGET_WITH_SELF = -6;
constexpr int32_t TARGET_WITH_NOTHING = -7;
