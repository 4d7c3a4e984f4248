#pragma once
// The keyboard and mouse built-ins: the frame's key and button tables, the
// key map, and the physical keyboard of the whole desktop.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterInputBuiltins(BuiltinRegistrar reg);
