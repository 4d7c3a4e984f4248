#pragma once
// Facade entries of the script's arithmetic operators on values of any
// kind, as compiled code runs them: the result replaces the left value, and
// kinds the operator does not take raise its runtime error.

#include "engine/Files/Code/Code_ValueOps.h"
#include "engine/vsl/vsl.h"

namespace vsl {

inline void add_assign(Value& v, const Value& x) { ValueAddAssign(v.in_out(), x.raw()); }
inline void sub_assign(Value& v, const Value& x) { ValueSubAssign(v.in_out(), x.raw()); }
inline void mul_assign(Value& v, const Value& x) { ValueMulAssign(v.in_out(), x.raw()); }
inline void div_assign(Value& v, const Value& x) { ValueDivAssign(v.in_out(), x.raw()); }
inline void mod_assign(Value& v, const Value& x) { ValueModAssign(v.in_out(), x.raw()); }
// Raises "invalid type for <op> lhs=... (type=k), rhs=... (type=k)".
inline void operator_type_error(const char* op, const Value& left, const Value& right) { ReportOperatorTypeError(op, left.raw(), right.raw()); }

}  // namespace vsl
