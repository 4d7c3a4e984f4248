#pragma once
// Object event numbers: the event type as object records in the data file,
// the event lists and event_perform carry it, and the subtypes the runner
// raises itself. Written once here; the script facade names the same enum.

#include <cstdint>

enum class EventType : int32_t {
    Create = 0,
    Destroy = 1,
    Alarm = 2,
    Step = 3,
    Collision = 4,
    Keyboard = 5,
    Mouse = 6,
    Other = 7,
    Draw = 8,
    KeyPress = 9,
    KeyRelease = 10,
    CleanUp = 12,
    PreCreate = 14,
};

// Types run from 0 to 14; an object record has a list for each.
constexpr int32_t EVENT_TYPE_COUNT = 15;

// The numbers as PerformEvent, the event lists and the data file take them.
constexpr int32_t EventNumber(EventType type) { return static_cast<int32_t>(type); }
constexpr int32_t EVENT_CREATE = EventNumber(EventType::Create);
constexpr int32_t EVENT_DESTROY = EventNumber(EventType::Destroy);
constexpr int32_t EVENT_ALARM = EventNumber(EventType::Alarm);
constexpr int32_t EVENT_STEP = EventNumber(EventType::Step);
constexpr int32_t EVENT_COLLISION = EventNumber(EventType::Collision);
constexpr int32_t EVENT_OTHER = EventNumber(EventType::Other);
constexpr int32_t EVENT_DRAW = EventNumber(EventType::Draw);
constexpr int32_t EVENT_CLEAN_UP = EventNumber(EventType::CleanUp);
constexpr int32_t EVENT_PRE_CREATE = EventNumber(EventType::PreCreate);

// Subtypes of the step event.
constexpr int32_t STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2;
// Subtypes of the other event raised by room and game transitions.
constexpr int32_t OTHER_GAME_START = 2, OTHER_GAME_END = 3, OTHER_ROOM_START = 4, OTHER_ROOM_END = 5;
