#pragma once
// The gamepad built-ins over the slots; a pad argument outside the slots
// answers 0, "" or undefined at once.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterGamepadFunctions(BuiltinRegistrar reg);
