#pragma once
// The timed action queue: entries are added by scr_add_priority_queue with
// an absolute due time on the current_time clock, and the main object's
// begin step runs every entry that has fallen due, once per frame.

#include "engine/Files/Code/Code_ValueWrapper.h"

#include <cstdint>

namespace app {

// The action numbers in use: each names the work the main object does when
// an entry of that number falls due.
enum TimerAction : int32_t {
    TIMER_CLOSE_SOCKET = 0,
    TIMER_OBS_KEEP_ALIVE = 1,
    TIMER_OBS_RECONNECT = 2,
    TIMER_REPEAT_TRIGGERS = 3,
    TIMER_BRIDGE_KEEP_ALIVE = 4,
    TIMER_AUTH_DEADLINE = 5,
    TIMER_DELAYED_BUTTON = 6,
    TIMER_CHAT_KEEP_ALIVE = 7,
    TIMER_CHAT_PONG = 8,
    TIMER_CHAT_RECONNECT = 9,
    TIMER_RESUME_TRIGGERS = 11,
    TIMER_YOUTUBE_POLL = 12,
    TIMER_BRIDGE_SERVER_RETRY = 15,
    TIMER_LOCAL_SERVER_RETRY = 16,
    TIMER_PANEL_SERVER_RETRY = 17,
    TIMER_PANEL_KEEP_ALIVE = 18,
    TIMER_EVENTSUB_KEEP_ALIVE = 19,
    TIMER_EVENTSUB_RECONNECT = 20,
    TIMER_EVENTSUB_CHECK = 21,
    TIMER_EVENTSUB_SUBSCRIBE = 22,
};

// Runs the action of one entry. The entry is a queue holding the action's
// arguments a2 to a6 (undefined where not given); the action dequeues as
// many as it needs. An action number without an action does nothing.
using TimerActionRunner = void (*)(double action, const Value& entry);

// Runs every entry whose due time is not after `now`, earliest first, ties
// in the order of adding; entries added meanwhile that are due by `now` run
// in the same call. Each entry is destroyed after its action.
void run_due_timer_actions(double now, TimerActionRunner run);

}  // namespace app
