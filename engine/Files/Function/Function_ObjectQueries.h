#pragma once
// Whether an object exists and its name (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

void F_object_exists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_object_get_name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
