#pragma once
// Operators on values whose kinds are open until run time: the compound
// assignments in place, postfix steps, two-operand forms built on them, and
// the ordering tests built on CompareValues. Mismatched kinds raise the
// operator's type error.
//
// [SECTION] Compound assignments
// [SECTION] Two-operand forms and postfix steps
// [SECTION] Ordering tests

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

// Raises "invalid type for <op> lhs=... (type=k), rhs=... (type=k)" with
// both values rendered as text (an undefined operand raises its own error
// first).
void ReportOperatorTypeError(const char* op, const RValue& left, const RValue& right);

// [SECTION] Compound assignments
// Each changes v in place and returns it.
RValue* ValueAddAssign(RValue* v, const RValue& x);
RValue* ValueAddAssignInt(RValue* v, int32_t n);
RValue* ValueAddAssignInt64(RValue* v, int64_t n);
RValue* ValueAddAssignReal(RValue* v, double x);
RValue* ValueSubAssign(RValue* v, const RValue& x);
RValue* ValueMulAssign(RValue* v, const RValue& x);
RValue* ValueDivAssign(RValue* v, const RValue& x);
RValue* ValueModAssign(RValue* v, const RValue& x);
RValue* ValueOrAssignInt(RValue* v, int32_t n);
RValue* ValueOrAssignInt64(RValue* v, int64_t n);
RValue* ValueXorAssignInt(RValue* v, int32_t n);

// [SECTION] Two-operand forms and postfix steps
// r must hold no reference. r becomes a copy of v, then the operator runs on
// r with n as a number value; r is released when that raises.
RValue* ValueMinusInt(RValue* r, const RValue& v, int32_t n);
RValue* ValueMinusReal(RValue* r, const RValue& v, double n);
RValue* ValueTimesInt(RValue* r, const RValue& v, int32_t n);
RValue* ValueTimesReal(RValue* r, const RValue& v, double n);
RValue* ValueDivReal(RValue* r, const RValue& v, double n);
// r (holding no reference) becomes a copy of v; then v steps by one.
void ValuePostIncrement(RValue* r, RValue* v);
void ValuePostDecrement(RValue* r, RValue* v);

// [SECTION] Ordering tests
// CompareValues with the maths epsilon and errors raised; values that
// cannot be compared answer false.
bool ValueLessThanInt(const RValue& v, int32_t n);
bool ValueLessThanInt64(const RValue& v, int64_t n);
bool ValueLessEqualInt(const RValue& v, int32_t n);
