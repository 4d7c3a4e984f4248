#pragma once
// Exceptions that script code throws and catches: the pending exception, the
// try handlers of interpreter frames, their dispatch, and error objects.
//
// [SECTION] Frames and try handlers
// [SECTION] The pending exception
// [SECTION] Error objects
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <vector>

class ZBObjectBase;

// [SECTION] Frames and try handlers
struct TryHandler {
    int32_t catchOffset = -1;
    int32_t finallyOffset = -1;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    int32_t stackPosition = 0;
};

// What dispatch needs of an interpreter frame: its caller, its try handlers
// and where it resumes. The interpreter keeps the rest of its frame itself.
struct InterpreterFrame {
    InterpreterFrame* parent = nullptr;
    std::vector<TryHandler> handlers;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    int32_t stackPosition = 0;
    int32_t resumeOffset = -1;  // set when a handler of this frame catches
};

// Null while no interpreted code runs.
InterpreterFrame* CurrentInterpreterFrame();
void SetCurrentInterpreterFrame(InterpreterFrame* frame);

// [SECTION] The pending exception
struct PendingScriptException {
    RValue value = MakeUndefined();
    bool pending = false;
    bool inFlight = false;
    InterpreterFrame* catchingFrame = nullptr;
};

PendingScriptException& PendingException();
// True while a thrown value travels to its handler.
bool ScriptExceptionInFlight();
// To the nearest try handler; without one the value leaves as the engine's
// script exception or as the runtime error "Unable to find a handler ...".
void DispatchScriptException();
// value (copied) becomes the pending exception, then dispatch.
void ThrowScriptValue(const RValue& value);
void ThrowReferenceError(const char* message);
// Back to no exception: the value released, every flag cleared.
void ClearPendingException();

// [SECTION] Error objects
// result: a plain "Error" object with that prototype and the members
// "message" (argument 0 as text, else empty), "name" and "callstack" ("");
// slot 0 holds an object whose "constructor" is the error.
void MakeErrorObject(const char* name, ZBObjectBase* prototype, RValue* result, int argc, RValue* args);
// Shared, made on first use and kept alive by the collector.
ZBObjectBase* ReferenceErrorPrototype();

// [SECTION] Built-ins
void F_TryHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TryUnhook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Throw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FinishCatch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FinishFinally(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
