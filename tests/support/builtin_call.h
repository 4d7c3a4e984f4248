#pragma once
// Calls a built-in handler directly, the way the gate does: the result
// starts undefined and the arguments are the caller's values (copies here,
// released after the call even when the handler throws).

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include <span>
#include <vector>

inline Value call_builtin(TRoutine fn, std::span<const Value> args) {
    std::vector<RValue> raw;
    raw.reserve(args.size());
    for (const Value& a : args) {
        RValue v = MakeUndefined();
        CopyValue(&v, &a.raw());
        raw.push_back(v);
    }
    struct Release {
        std::vector<RValue>& cells;
        ~Release() {
            for (RValue& v : cells) FreeValue(&v);
        }
    } release{raw};
    Value result;
    fn(*result.out(), nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
    return result;
}
