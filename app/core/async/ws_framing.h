#pragma once
// Seams of the application's own WebSocket framing.

#include "engine/Files/Code/Code_CodeEntry.h"

namespace app::ws {

// Where whole messages go (socket, payload buffer, length); null for the
// incoming message router. Tests put a recorder here.
void set_message_router(TCompiledFunction router);

}  // namespace app::ws
