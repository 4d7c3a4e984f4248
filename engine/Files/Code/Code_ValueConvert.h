#pragma once
// Turning script values into machine numbers, pointers and texts.
// The general conversions accept every kind with a sensible reading and raise
// a runtime error otherwise; the argument checks do the same for argument i of
// a built-in, naming the built-in and the argument. When the error returns
// (reports suppressed) each gives its fallback: false, 0, -1, null or "".
//
// [SECTION] Current built-in name
// [SECTION] Truncation helpers
// [SECTION] General conversions
// [SECTION] Argument checks

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

// [SECTION] Current built-in name
// Recorded by the call gate before it calls a built-in; never null.
extern const char* g_CurrentBuiltinName;
// Null is taken as "".
void SetCurrentBuiltinName(const char* name);

// [SECTION] Truncation helpers
// Toward zero, as the x86 conversion instructions do: NaN and values out of
// range give the smallest integer of the width.
inline int32_t TruncateToInt32(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}
inline int64_t TruncateToInt64(double d) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

namespace value_convert_detail {
double to_real_slow(const RValue& v);
int32_t to_int32_slow(const RValue& v);
int64_t to_int64_slow(const RValue& v);
double arg_real_slow(const RValue* args, int i);
int32_t arg_int32_slow(const RValue* args, int i);
}  // namespace value_convert_detail

// [SECTION] General conversions
bool ValueToBool(const RValue& v);
inline double ValueToReal(const RValue& v) {
    return KindOf(v) == VALUE_REAL ? v.real : value_convert_detail::to_real_slow(v);
}
inline int32_t ValueToInt32(const RValue& v) {
    return KindOf(v) == VALUE_REAL ? TruncateToInt32(v.real) : value_convert_detail::to_int32_slow(v);
}
inline int64_t ValueToInt64(const RValue& v) {
    return KindOf(v) == VALUE_REAL ? TruncateToInt64(v.real) : value_convert_detail::to_int64_slow(v);
}
void* ValueToPtr(const RValue& v);

// [SECTION] Argument checks
bool ArgBool(const RValue* args, int i);
inline double ArgReal(const RValue* args, int i) {
    return KindOf(args[i]) == VALUE_REAL ? args[i].real : value_convert_detail::arg_real_slow(args, i);
}
float ArgFloat(const RValue* args, int i);
inline int32_t ArgInt32(const RValue* args, int i) {
    // The low 32 bits of the 64-bit truncation, so 2^32 + 5 gives 5.
    return KindOf(args[i]) == VALUE_REAL ? static_cast<int32_t>(TruncateToInt64(args[i].real))
                                         : value_convert_detail::arg_int32_slow(args, i);
}
uint32_t ArgUInt32(const RValue* args, int i);
int64_t ArgInt64(const RValue* args, int i);
int64_t ArgNumberOrPtr(const RValue* args, int i);
void* ArgPtr(const RValue* args, int i);
// A string's own text, or the rendering of a number, bool, int32, int64 or
// object in the frame arena (valid until the next frame starts).
const char* ArgString(const RValue* args, int i);
