// Keep-alives and watchdogs of the long-lived connections.

#include "app/core/main/keep_alives.h"

#include <string>

#include "engine/vsl/vsl_misc.h"

namespace keep_alive {

void run(int action, const Value&) {
    // TODO(main): the OBS, chat, deck-app and EventSub links.
    vsl::show_debug_message("timed action " + std::to_string(action) + ": keep-alives are not built yet");
}

}  // namespace keep_alive
