#pragma once
// What the value model needs of rooms, time lines and the world.

#include <cstdint>

const char* GetTimeLineName(int32_t timeLineIndex);
