#pragma once
// What values and errors need of the script-object layer and the call
// gates: primitive conversion of objects, callable tests and method calls,
// and the registered unhandled-exception handler.

#include "engine/Files/Code/Code_Value.h"

// The number an object converts to (its primitive value as a number).
double ToNumber(const RValue& v);
// Hexadecimal text converts to an int64 here, for the int64 argument check.
RValue ToNumberValue(const RValue& v);
bool JS_IsCallable(const RValue& v);
// Calls v (a method value) with self and no arguments into result, when
// callable; false otherwise.
bool CallMethodIfAny(const RValue& method, void* self, RValue* result);
// Calls a method value with self/other and arguments.
void CallMethodValue(void* self, void* other, RValue* result, int32_t argc, const RValue* args,
                     const RValue& method);
// The value registered with exception_unhandled_handler (undefined when none).
RValue* UnhandledExceptionHandler();
