#pragma once
// Variables of the global struct, of instances and of structs, read,
// written, tested, listed and removed by a name held in a string
// (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

void RegisterReflectionBuiltins(BuiltinRegistrar reg);

// Compiled scripts' direct entries: the same as variable_struct_set and
// variable_struct_remove, with target, name and value as single values.
void VariableStructSetDirect(CInstance* self, CInstance* other, const RValue* target, const RValue* name,
                             const RValue* value);
void VariableStructRemoveDirect(CInstance* self, CInstance* other, const RValue* target, const RValue* name);

#define REFLECTION_BUILTIN(name) \
    void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

REFLECTION_BUILTIN(variable_global_exists);
REFLECTION_BUILTIN(variable_global_get);
REFLECTION_BUILTIN(variable_global_set);
// The instance and struct names of each pair share one handler.
REFLECTION_BUILTIN(variable_instance_exists);
REFLECTION_BUILTIN(variable_instance_get);
REFLECTION_BUILTIN(variable_instance_set);
REFLECTION_BUILTIN(variable_struct_set_pre);
REFLECTION_BUILTIN(variable_struct_set_post);
REFLECTION_BUILTIN(variable_instance_get_names);
REFLECTION_BUILTIN(variable_instance_names_count);
REFLECTION_BUILTIN(variable_struct_remove);

#undef REFLECTION_BUILTIN
