// Defaults for services whose owning modules are not built yet. Each goes
// away when its module provides the real one.
#include "engine/Services/Services_Debugger.h"
#include "engine/Services/Services_Script.h"
#include "engine/Services/Services_Shell.h"
#include "engine/Services/Services_World.h"
#include "host/desktop/message_queue.h"

#include <cstdio>

CurrentEventContext g_EventContext;

namespace {
bool g_quitPosted = false;
}  // namespace

void PostQuitToWindow() {
    g_quitPosted = true;
    host::post_quit_message(0);
}
bool QuitPosted() { return g_quitPosted; }


bool IsDebuggerActive() { return false; }
void DebuggerQueueConsoleText(const char*) {}
void DebuggerSetPendingError(const char*) {}
void DebuggerPausedLoop() {}

