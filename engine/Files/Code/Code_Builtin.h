#pragma once
// The signature every built-in function and extension function shares.
// The caller sets the result to undefined before the call.

#include "engine/Files/Code/Code_Value.h"

#include <cstddef>

class CInstance;

using TRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A module's built-ins, in the order of their rows, handed to the built-in
// table by name. argc -1 takes any number of arguments.
struct BuiltinRow {
    const char* name;
    TRoutine handler;
    int argc;
};
using BuiltinRegistrar = void (*)(const char* name, TRoutine handler, int argc, bool flag);

template <size_t N>
void RegisterBuiltinRows(const BuiltinRow (&rows)[N], BuiltinRegistrar reg, bool flag) {
    for (const BuiltinRow& row : rows) reg(row.name, row.handler, row.argc, flag);
}
