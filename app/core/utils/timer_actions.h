#pragma once
// The timed action queue: entries are added by scr_add_priority_queue with
// an absolute due time on the current_time clock, and the main object's
// begin step runs every entry that has fallen due, once per frame.

#include "engine/Files/Code/Code_ValueWrapper.h"

namespace app {

// Runs the action of one entry. The entry is a queue holding the action's
// arguments a2 to a6 (undefined where not given); the action dequeues as
// many as it needs. An action number without an action does nothing.
using TimerActionRunner = void (*)(double action, const Value& entry);

// Runs every entry whose due time is not after `now`, earliest first, ties
// in the order of adding; entries added meanwhile that are due by `now` run
// in the same call. Each entry is destroyed after its action.
void run_due_timer_actions(double now, TimerActionRunner run);

}  // namespace app
