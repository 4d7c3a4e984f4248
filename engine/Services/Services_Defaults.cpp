// Defaults for services whose owning modules are not built yet. Each goes
// away when its module provides the real one.
#include "engine/Services/Services_Debugger.h"
#include "engine/Services/Services_Input.h"
#include "engine/Services/Services_Script.h"
#include "engine/Services/Services_Shell.h"
#include "engine/Services/Services_World.h"
#include "host/message_queue.h"

#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Object.h"

#include <cstdio>
#include <vector>

CurrentEventContext g_EventContext;

namespace {
bool g_quitPosted = false;
RValue g_unhandledHandler = MakeUndefined();
}  // namespace

const char* GetTimeLineName(int32_t) { return "<undefined>"; }

void PostQuitToWindow() {
    g_quitPosted = true;
    host::post_quit_message(0);
}
bool QuitPosted() { return g_quitPosted; }

bool ShowErrorDialog(const char* text, bool) {
    // The dialog comes with the dialogs module; until then the caller has
    // logged the text and the answer is "do not abort".
    (void)text;
    return false;
}

void ClearInputState() {}

bool IsDebuggerActive() { return false; }
void DebuggerQueueConsoleText(const char*) {}
void DebuggerSetPendingError(const char*) {}
void DebuggerPausedLoop() {}

bool CallMethodIfAny(const RValue& method, void* self, RValue* result) {
    if (!JS_IsCallable(method)) return false;
    ::CallMethodValue(static_cast<CInstance*>(self), static_cast<CInstance*>(self), result, 0, method, nullptr);
    return true;
}

void CallMethodValue(void* self, void* other, RValue* result, int32_t argc, const RValue* args,
                     const RValue& method) {
    // The gate takes an array of argument pointers.
    std::vector<RValue*> pointers(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int32_t i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = const_cast<RValue*>(&args[i]);
    ::CallMethodValue(static_cast<CInstance*>(self), static_cast<CInstance*>(other), result, argc, method,
                      pointers.data());
}
RValue* UnhandledExceptionHandler() { return &g_unhandledHandler; }

