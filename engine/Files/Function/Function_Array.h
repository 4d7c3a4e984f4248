#pragma once
// The array built-ins (handlers named F_<built-in name>) and the direct
// element entries compiled scripts call. Arrays change in place here: the
// built-ins write with the array's own owner as the current owner.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterArrayBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// A pointer value is followed to the array it refers to.
void ArrayGetDirect(RValue* result, RValue* arrayValue, int32_t index);
void ArraySetDirect(RValue* arrayValue, int32_t index, const RValue* value);

// Deep equality: same length, elements equal within the maths epsilon,
// nested arrays compared the same way.
bool ArrayEquals(const RValue& a, const RValue& b);

#define ARRAY_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

ARRAY_BUILTIN(array_create);
ARRAY_BUILTIN(array_length);
ARRAY_BUILTIN(array_length_2d);
ARRAY_BUILTIN(array_height_2d);
ARRAY_BUILTIN(array_get);
ARRAY_BUILTIN(array_set);
ARRAY_BUILTIN(array_set_pre);
ARRAY_BUILTIN(array_set_post);
ARRAY_BUILTIN(array_get_2D);
ARRAY_BUILTIN(array_set_2D);
ARRAY_BUILTIN(array_set_2D_pre);
ARRAY_BUILTIN(array_set_2D_post);
ARRAY_BUILTIN(array_equals);
ARRAY_BUILTIN(array_copy);
ARRAY_BUILTIN(array_resize);
ARRAY_BUILTIN(array_push);
ARRAY_BUILTIN(array_pop);
ARRAY_BUILTIN(array_insert);
ARRAY_BUILTIN(array_delete);
ARRAY_BUILTIN(array_sort);
ARRAY_BUILTIN(array_set_owner);

#undef ARRAY_BUILTIN
