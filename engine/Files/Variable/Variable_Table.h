#pragma once
// The built-in variable table: which built-in variables exist, in which
// order (so their indexes), and their accessors.

#include <cstdint>

// Once per process, before the game data is read: the instance list, the
// instance mark, the global list, then the platform and rollback rows.
void InitBuiltinVariables();
void RegisterInstanceBuiltinVariables();
void RegisterGlobalBuiltinVariables();
