#pragma once
// Calling a built-in handler as the gate would, for the maths, array, type
// and date tests.

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Code/ValueTestSupport.h"

#include <string>
#include <vector>

namespace math_test {

// The arguments are bit copies of the caller's values, as the gate passes them.
inline Value call(TRoutine fn, const std::vector<Value>& args = {}) {
    std::vector<RValue> raw;
    raw.reserve(args.size());
    for (const Value& v : args) raw.push_back(v.raw());
    Value result;
    fn(*result.out(), nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
    return result;
}

inline Value num(double d) { return Value::real(d); }
inline Value str(const char* s) { return Value::string(s); }

// The message fn raises with these arguments; "" when none.
inline std::string error_of(TRoutine fn, const std::vector<Value>& args) {
    return value_test::raised_message([&] { call(fn, args); });
}

}  // namespace math_test
