#pragma once
// Scripts of other areas that the socket layer calls: the message router,
// triggers, the OBS and Twitch sessions and the deck-app server.
// They are declared weak so that this area links and runs before those
// areas exist; a call to one that is not there does nothing. When an area
// lands, its own definition is the one called, with no change here.

#include "engine/vsl/vsl_vars.h"

#define APP_NEIGHBOUR_SCRIPT(name) \
    RValue& vsl_Script_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args) \
        __attribute__((weak))

APP_NEIGHBOUR_SCRIPT(scr_data_behavior);
APP_NEIGHBOUR_SCRIPT(createKovlaTrigger);
APP_NEIGHBOUR_SCRIPT(scr_get_obs_connection_data);
APP_NEIGHBOUR_SCRIPT(twitch_chat_authenticate);
APP_NEIGHBOUR_SCRIPT(eventsub_status_changed);
APP_NEIGHBOUR_SCRIPT(panel_close_client);
APP_NEIGHBOUR_SCRIPT(generateChallengeAndEnigma);

namespace app {

// Runs the neighbour when it exists; undefined otherwise.
template <class... Args>
Value call_neighbour(TCompiledFunction script, const Args&... args) {
    if (script == nullptr) return Value{};
    return vsl::run_script(script, args...);
}

}  // namespace app
