#pragma once
// The keep-alive and watchdog links of the long-lived connections, run as
// timed actions: OBS, Twitch chat (check and PONG), deck app and EventSub.

#include "engine/vsl/vsl.h"

namespace keep_alive {

// Runs the link of timed action `action` with the arguments left in `entry`.
void run(int action, const Value& entry);

}  // namespace keep_alive
