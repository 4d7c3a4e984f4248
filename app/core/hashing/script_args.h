#pragma once
// Small helpers the hashing and date scripts share for their arguments and
// results: a missing argument reads as undefined, a result is handed over
// with its reference.

#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include <string>

namespace script_args {

inline Value arg(int argc, RValue** args, int i) {
    if (i >= argc || args == nullptr || args[i] == nullptr) return Value{};
    return Value::copy_of(*args[i]);
}

// Missing and undefined take the default alike.
inline bool is_missing(int argc, RValue** args, int i) {
    return i >= argc || args == nullptr || args[i] == nullptr || KindOf(*args[i]) == VALUE_UNDEFINED;
}

inline RValue& give(RValue& result, Value v) {
    FreeValue(&result);
    result = v.release();
    return result;
}

inline bool truthy(const Value& v) { return ValueToBool(v.raw()); }
inline double real_of(const Value& v) { return ValueToReal(v.raw()); }
inline int64_t int64_of(const Value& v) { return ValueToInt64(v.raw()); }
inline std::string text_of(const Value& v) { return std::string(v.as_string()); }

}  // namespace script_args
