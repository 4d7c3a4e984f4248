#pragma once
// The surface and sprite built-ins called by name, as scripts call them.

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Function/Function_Surface.h"
#include "support/builtin_call.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>

namespace surface_calls {

inline std::map<std::string, TRoutine>& handlers()
{
    static std::map<std::string, TRoutine> table;
    if (table.empty())
        RegisterSurfaceBuiltins([](const char* name, TRoutine fn, int, bool) { table[name] = fn; });
    return table;
}

inline Value call(const char* name, std::initializer_list<Value> args)
{
    const auto it = handlers().find(name);
    EXPECT_NE(it, handlers().end()) << name;
    SetCurrentBuiltinName(name);
    return call_builtin(it->second, std::span<const Value>(args.begin(), args.size()));
}

inline Value n(double d) { return Value::real(d); }
inline double num(const Value& v) { return v.raw().real; }

} // namespace surface_calls
