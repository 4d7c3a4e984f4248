#pragma once
// The kind tests, conversions, method and weak-reference built-ins
// (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

void RegisterTypeBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// The script index + 100000 or built-in row a method runs; -1 when none.
int32_t GetMethodScriptIndex(const RValue& method);

#define TYPE_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

TYPE_BUILTIN(is_real);
TYPE_BUILTIN(is_string);
TYPE_BUILTIN(is_array);
TYPE_BUILTIN(is_ptr);
TYPE_BUILTIN(is_vec3);
TYPE_BUILTIN(is_undefined);
TYPE_BUILTIN(is_int32);
TYPE_BUILTIN(is_vec4);
TYPE_BUILTIN(is_int64);
TYPE_BUILTIN(is_bool);
TYPE_BUILTIN(is_numeric);
TYPE_BUILTIN(is_matrix);
TYPE_BUILTIN(is_struct);
TYPE_BUILTIN(is_method);
TYPE_BUILTIN(is_nan);
TYPE_BUILTIN(is_infinity);
TYPE_BUILTIN(typeof);
TYPE_BUILTIN(instanceof);
TYPE_BUILTIN(real);
TYPE_BUILTIN(int64);
TYPE_BUILTIN(bool);
TYPE_BUILTIN(ptr);
TYPE_BUILTIN(method);
TYPE_BUILTIN(method_get_index);
TYPE_BUILTIN(method_get_self);
TYPE_BUILTIN(weak_ref_create);
TYPE_BUILTIN(weak_ref_alive);
TYPE_BUILTIN(weak_ref_any_alive);
TYPE_BUILTIN(zbAsm);

#undef TYPE_BUILTIN
