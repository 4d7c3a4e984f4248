#pragma once
// The audio built-ins, handed to the built-in table by their area.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterAudioBuiltins(BuiltinRegistrar reg);
