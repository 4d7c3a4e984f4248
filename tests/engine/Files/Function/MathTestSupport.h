#pragma once
// Calling a built-in handler as the gate would, for the maths, array, type
// and date tests.

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/builtin_call.h"

#include <string>
#include <vector>

namespace math_test {

inline Value call(TRoutine fn, const std::vector<Value>& args = {}) { return call_builtin(fn, args); }

inline Value num(double d) { return Value::real(d); }
inline Value str(const char* s) { return Value::string(s); }

// The message fn raises with these arguments; "" when none.
inline std::string error_of(TRoutine fn, const std::vector<Value>& args) {
    return value_test::raised_message([&] { call(fn, args); });
}

}  // namespace math_test
