#pragma once
// SIGTERM and SIGINT end the game the way closing its window does: the
// handler only notes the request, and the window's event pump turns it into
// a close message on the main thread.

#include "host/result.h"

namespace host {

// Until a request has been taken, a second signal of either kind ends the
// process at once, so a program that no longer pumps can still be stopped.
Result<void> install_close_signals();
// Puts the default handling back.
void remove_close_signals();

// True once for every request noted since the last call.
bool take_close_request();

}
