#pragma once
// Each engine area hands its built-ins to the table itself, from a file in
// its own folder, so adding an area edits nothing outside that folder:
//
//     void RegisterMathBuiltins(BuiltinRegistrar reg) { ... }
//     static const BuiltinArea MATH_AREA(RegisterMathBuiltins);
//
// The table still registers its rows in its own order and takes each area's
// handler by name, so an area's order or the order of static initialisation
// never moves an index. An area whose rows are a whole group of the table
// (registered in the area's own order) names that group's label.
//
// The engine archive is linked whole, as the application's is: these
// registrations live in objects nothing calls by name.

#include "engine/Files/Code/Code_Builtin.h"

#include <vector>

using BuiltinAreaProvider = void (*)(BuiltinRegistrar reg);

struct BuiltinAreaRecord {
    BuiltinAreaProvider provide;
    const char* groupLabel;  // null: handlers by name for the table's rows
};

class BuiltinArea {
public:
    explicit BuiltinArea(BuiltinAreaProvider provide, const char* groupLabel = nullptr);
};

// Every area registered so far, in no particular order.
const std::vector<BuiltinAreaRecord>& BuiltinAreas();
