#pragma once
// The graphics built-ins of the draw state, colours, shapes and user
// primitives, texture sizes and the screen pixel.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterGraphicsBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));
