#pragma once
// The surface built-ins and the sprite drawing and size built-ins.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterSurfaceBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));
