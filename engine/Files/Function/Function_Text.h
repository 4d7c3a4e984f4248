#pragma once
// The text and font built-ins: text state, drawing and measuring in the
// current font, font descriptions and textures, and the global texture scale.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterTextBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));
