#pragma once
// What values and errors need of the script-object layer and the call
// gates: primitive conversion of objects, callable tests and method calls,
// and the registered unhandled-exception handler.

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

class CInstance;

// The number an object converts to (its primitive value as a number).
double ToNumber(const RValue& v);
// Hexadecimal text converts to an int64 here, for the int64 argument check.
RValue ToNumberValue(const RValue& v);
bool JS_IsCallable(const RValue& v);
// Runs callee with self/other and arguments into result when it holds a
// function object: the status of the call (2 when a script exception is
// pending). 1 without calling otherwise.
int32_t CallMethodIfAny(CInstance* self, CInstance* other, const RValue& callee, int32_t argc, RValue* args,
                        RValue* result);
// The value registered with exception_unhandled_handler (undefined when none).
RValue* UnhandledExceptionHandler();
