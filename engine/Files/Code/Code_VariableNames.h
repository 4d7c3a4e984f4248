#pragma once
// Program variable names and their identifiers (100000 + position).
// So far a growing name table; built-in variables and the compiled
// application's link tables come with the variable registry.

#include <cstdint>

constexpr int32_t FIRST_PROGRAM_VARIABLE_ID = 100000;

int32_t GetOrAddVariableId(const char* name);
// -1 when the name has no identifier.
int32_t FindVariableId(const char* name);
// Null for an identifier without a name.
const char* GetVariableName(int32_t id);
