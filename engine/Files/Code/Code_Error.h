#pragma once
// Call-stack frames, runtime error reports and the script exception.

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

// One per running compiled function, linked into one chain (innermost first).
struct CallStackFrame {
    CallStackFrame* previous;
    const char* name;  // stack name, e.g. "vsl_Script_scr_trigger_button"
    int32_t line;      // below 0: no line
};

extern CallStackFrame* g_CallStackHead;
// The self of the innermost compiled function.
extern void* g_CurrentSelf;

// Links a frame for the lifetime of a compiled function call; every exit,
// exceptions included, puts the previous head and self back.
class CallStackScope {
public:
    CallStackScope(const char* name, void* self);
    ~CallStackScope();
    CallStackScope(const CallStackScope&) = delete;
    CallStackScope& operator=(const CallStackScope&) = delete;
    void SetLine(int32_t line) { m_frame.line = line; }

private:
    CallStackFrame m_frame;
    void* m_previousSelf;
    void* m_previousOwner;
};

// The thrown script exception: one script value, owned by the exception.
class ZBVSLException {
public:
    explicit ZBVSLException(const RValue& value);
    ZBVSLException(const ZBVSLException& other);
    ZBVSLException& operator=(const ZBVSLException&) = delete;
    ~ZBVSLException();
    const RValue& value() const { return m_value; }

private:
    RValue m_value;
};

// Error state.
bool ErrorReportsSuppressed();
void SetErrorReportsSuppressed(bool on);
bool ErrorHappenedFlag();
void SetErrorHappenedFlag(bool on);
// True while RaiseScriptError runs (Clean Up events wait meanwhile).
bool RuntimeErrorBeingRaised();

void ReportRuntimeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportRuntimeErrorText(const char* text);
void RaiseScriptError(const char* message, bool abort, bool show);
// frameTexts and each text are MemAlloc blocks; all are freed here.
void NewScriptException(RValue* result, void* self, void* other, const char* message,
                        const char* longMessage, const char* scriptName, int32_t line,
                        char** frameTexts, int32_t frameCount);
[[noreturn]] void HandleUncaughtException(const RValue& exception);

// debug_get_callstack([max frames]): "name:line+1" per frame, innermost
// first, then the number 0.
void F_DebugGetCallstack(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The exit code recorded by the uncaught-exception path.
int32_t EngineExitCode();

// How the process ends; tests replace it to observe the exit code.
// Null puts back the default (flush stdout and stderr, exit).
using ProcessExitHook = void (*)(int32_t code);
void SetProcessExitHook(ProcessExitHook hook);
