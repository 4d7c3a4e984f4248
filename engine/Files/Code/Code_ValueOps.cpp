#include "engine/Files/Code/Code_ValueOps.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Function/Function_Math.h"
#include "engine/Files/Support/Support_Services.h"

#include <climits>
#include <cmath>
#include <string>

namespace {

struct TextBuilderScope {
    TextBuilder builder;
    ~TextBuilderScope() { TextBufferFree(&builder); }
    const char* text() const { return builder.storage != nullptr ? builder.storage : ""; }
};

bool is_number(const RValue& v) { return KindOf(v) == VALUE_REAL; }
bool is_real_or_bool(const RValue& v) { return KindOf(v) == VALUE_REAL || KindOf(v) == VALUE_BOOL; }
bool is_int(const RValue& v) { return KindOf(v) == VALUE_INT32 || KindOf(v) == VALUE_INT64; }
int64_t int64_of_int(const RValue& v) { return KindOf(v) == VALUE_INT32 ? v.i32 : v.i64; }

// Integer arithmetic of scripts wraps rather than traps.
int32_t wrap32(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n))); }
int64_t add64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t sub64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t mul64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
// The smallest integer divided by -1 wraps back to itself; its remainder is 0.
int64_t div64(int64_t a, int64_t b) { return b == -1 ? sub64(0, a) : a / b; }
int64_t mod64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

// The target becomes a number; a string it held is released first.
void set_number(RValue* v, double d) {
    FreeValue(v);
    *v = MakeReal(d);
}
void set_int64(RValue* v, int64_t n) {
    FreeValue(v);
    *v = MakeInt64(n);
}

// x's text int32-of-v times. Texts longer than a string can hold are
// refused as memory that cannot be had.
void repeat_text(RValue* v, const RValue& x) {
    const int32_t count = ValueToInt32(*v);
    const std::string_view piece = StringValueText(x);
    const uint64_t total = count > 0 ? static_cast<uint64_t>(count) * piece.size() : 0;
    if (total >= static_cast<uint64_t>(INT32_MAX)) {
        ReportRuntimeError("Memory allocation failed: Attempting to allocate %llu bytes\n",
                           static_cast<unsigned long long>(total + 1));
        return;
    }
    std::string text;
    text.reserve(static_cast<size_t>(total));
    for (int32_t i = 0; i < count; ++i) text.append(piece);
    SetStringValueN(v, text.data(), text.size());
}

}  // namespace

void ReportOperatorTypeError(const char* op, const RValue& left, const RValue& right) {
    TextBuilderScope l;
    TextBuilderScope r;
    TextBuilderAppendValue(&l.builder, &left);
    TextBuilderAppendValue(&r.builder, &right);
    ReportRuntimeError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, l.text(),
                       static_cast<int>(KindOf(left)), r.text(), static_cast<int>(KindOf(right)));
}

// [SECTION] Compound assignments

RValue* ValueAddAssign(RValue* v, const RValue& x) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real += ValueToReal(x); break;
    case VALUE_STRING:
        if (KindOf(x) != VALUE_STRING) {
            ReportRuntimeErrorText("unable to add a number to string");
            break;
        } else {
            std::string joined(StringValueText(*v));
            joined += StringValueText(x);
            SetStringValueN(v, joined.data(), joined.size());
        }
        break;
    case VALUE_INT32:
        if (is_number(x))
            set_number(v, static_cast<double>(v->i32) + x.real);
        else
            v->i32 = wrap32(int64_t{v->i32} + ValueToInt32(x));
        break;
    case VALUE_INT64:
        if (is_number(x))
            set_number(v, static_cast<double>(v->i64) + x.real);
        else
            v->i64 = add64(v->i64, ValueToInt64(x));
        break;
    default: ReportOperatorTypeError("+=", *v, x); break;
    }
    return v;
}

RValue* ValueAddAssignInt(RValue* v, int32_t n) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real += n; break;
    case VALUE_STRING: ReportRuntimeErrorText("unable to add a number to string"); break;
    case VALUE_INT32: v->i32 = wrap32(int64_t{v->i32} + n); break;
    case VALUE_INT64: v->i64 = add64(v->i64, n); break;
    default: ReportOperatorTypeError("+=", *v, MakeReal(n)); break;
    }
    return v;
}

RValue* ValueAddAssignInt64(RValue* v, int64_t n) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real += static_cast<double>(n); break;
    case VALUE_STRING: ReportRuntimeErrorText("unable to add a number to string"); break;
    case VALUE_INT32: v->i32 = wrap32(int64_t{v->i32} + wrap32(n)); break;
    case VALUE_INT64: v->i64 = add64(v->i64, n); break;
    default: ReportOperatorTypeError("+=", *v, MakeInt64(n)); break;
    }
    return v;
}

RValue* ValueAddAssignReal(RValue* v, double x) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real += x; break;
    case VALUE_STRING: ReportRuntimeErrorText("unable to add a number to string"); break;
    case VALUE_INT32: set_number(v, static_cast<double>(v->i32) + x); break;
    case VALUE_INT64: set_number(v, static_cast<double>(v->i64) + x); break;
    default: ReportOperatorTypeError("+=", *v, MakeReal(x)); break;
    }
    return v;
}

RValue* ValueSubAssign(RValue* v, const RValue& x) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real -= ValueToReal(x); break;
    case VALUE_STRING: {
        const double left = ValueToReal(*v);
        set_number(v, left - ValueToReal(x));
        break;
    }
    case VALUE_INT32:
        if (is_number(x))
            set_number(v, static_cast<double>(v->i32) - x.real);
        else
            v->i32 = wrap32(int64_t{v->i32} - ValueToInt32(x));
        break;
    case VALUE_INT64:
        if (is_number(x))
            set_number(v, static_cast<double>(v->i64) - x.real);
        else
            v->i64 = sub64(v->i64, ValueToInt64(x));
        break;
    default: ReportOperatorTypeError("-=", *v, x); break;
    }
    return v;
}

RValue* ValueMulAssign(RValue* v, const RValue& x) {
    const uint32_t kind = KindOf(*v);
    if ((is_real_or_bool(*v) || is_int(*v)) && KindOf(x) == VALUE_STRING) {
        repeat_text(v, x);
        return v;
    }
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real *= ValueToReal(x); break;
    case VALUE_INT32:
        if (KindOf(x) == VALUE_INT64)
            set_int64(v, mul64(v->i32, x.i64));
        else if (KindOf(x) == VALUE_INT32)
            v->i32 = wrap32(mul64(v->i32, x.i32));
        else
            set_number(v, static_cast<double>(v->i32) * ValueToReal(x));
        break;
    case VALUE_INT64:
        if (is_int(x))
            v->i64 = mul64(v->i64, int64_of_int(x));
        else
            set_number(v, static_cast<double>(v->i64) * ValueToReal(x));
        break;
    default: ReportOperatorTypeError("*=", *v, x); break;
    }
    return v;
}

RValue* ValueDivAssign(RValue* v, const RValue& x) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (KindOf(x) == VALUE_PTR)
            ReportOperatorTypeError("/=", *v, x);
        else
            v->real /= ValueToReal(x);
        break;
    case VALUE_STRING: {
        const double left = ValueToReal(*v);
        set_number(v, left / ValueToReal(x));
        break;
    }
    case VALUE_INT32:
    case VALUE_INT64: {
        const bool wide = KindOf(*v) == VALUE_INT64;
        if (KindOf(x) == VALUE_PTR && wide) {
            ReportOperatorTypeError("/=", *v, x);
            break;
        }
        if (!is_int(x)) {
            set_number(v, static_cast<double>(int64_of_int(*v)) / ValueToReal(x));
            break;
        }
        const int64_t divisor = int64_of_int(x);
        if (divisor == 0) {
            ReportRuntimeErrorText("divide by zero");
            break;
        }
        if (wide || KindOf(x) == VALUE_INT64)
            set_int64(v, div64(int64_of_int(*v), divisor));
        else
            v->i32 = wrap32(div64(v->i32, divisor));
        break;
    }
    default: ReportOperatorTypeError("/=", *v, x); break;
    }
    return v;
}

namespace {

// fmod with the zero check of the remainder operators.
void set_fmod(RValue* v, double left, double right) {
    if (right == 0.0) {
        ReportRuntimeErrorText("unable to mod by 0");
        return;
    }
    set_number(v, std::fmod(left, right));
}

}  // namespace

RValue* ValueModAssign(RValue* v, const RValue& x) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (KindOf(x) == VALUE_PTR) {
            ReportOperatorTypeError("%=", *v, x);
            break;
        }
        if (const double d = ValueToReal(x); d == 0.0)
            ReportRuntimeErrorText("unable to mod by 0");
        else
            v->real = std::fmod(v->real, d);
        break;
    case VALUE_STRING: {
        const double left = ValueToReal(*v);
        set_fmod(v, left, ValueToReal(x));
        break;
    }
    case VALUE_INT32:
    case VALUE_INT64: {
        if (KindOf(x) == VALUE_PTR) {
            ReportOperatorTypeError("%=", *v, x);
            break;
        }
        if (!is_int(x)) {
            set_fmod(v, static_cast<double>(int64_of_int(*v)), ValueToReal(x));
            break;
        }
        const int64_t divisor = int64_of_int(x);
        if (divisor == 0) {
            ReportRuntimeErrorText("unable to mod by 0");
            break;
        }
        if (KindOf(*v) == VALUE_INT64 || KindOf(x) == VALUE_INT64)
            set_int64(v, mod64(int64_of_int(*v), divisor));
        else
            v->i32 = wrap32(mod64(v->i32, divisor));
        break;
    }
    default: ReportOperatorTypeError("%=", *v, x); break;
    }
    return v;
}

namespace {

enum class BitOp { Or, Xor };

int64_t combine(BitOp op, int64_t a, int64_t b) { return op == BitOp::Or ? (a | b) : (a ^ b); }

RValue* bit_assign(RValue* v, int64_t n, BitOp op, const char* text, const RValue& operand) {
    switch (KindOf(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real = static_cast<double>(combine(op, TruncateToInt64(v->real), n)); break;
    case VALUE_INT32: v->i32 = wrap32(combine(op, v->i32, wrap32(n))); break;
    case VALUE_INT64: v->i64 = combine(op, v->i64, n); break;
    default: ReportOperatorTypeError(text, *v, operand); break;
    }
    return v;
}

}  // namespace

RValue* ValueOrAssignInt(RValue* v, int32_t n) { return bit_assign(v, n, BitOp::Or, "|=", MakeReal(n)); }
RValue* ValueOrAssignInt64(RValue* v, int64_t n) { return bit_assign(v, n, BitOp::Or, "|=", MakeInt64(n)); }
RValue* ValueXorAssignInt(RValue* v, int32_t n) { return bit_assign(v, n, BitOp::Xor, "^=", MakeReal(n)); }

// [SECTION] Two-operand forms and postfix steps

namespace {

template <class Assign>
RValue* two_operand(RValue* r, const RValue& v, const RValue& n, Assign assign) {
    CopyValue(r, &v);
    try {
        assign(r, n);
    } catch (...) {
        FreeValue(r);
        throw;
    }
    return r;
}

void step(RValue* v, int32_t by, const char* text) {
    switch (KindOf(*v)) {
    case VALUE_STRING: {
        const double d = ValueToReal(*v);
        set_number(v, d + by);
        break;
    }
    case VALUE_INT32: v->i32 = wrap32(int64_t{v->i32} + by); break;
    case VALUE_INT64: v->i64 = add64(v->i64, by); break;
    case VALUE_REAL: v->real += by; break;
    case VALUE_BOOL:
        // Counting up leaves the bool kind; counting down keeps it.
        if (by > 0)
            *v = MakeReal(v->real + by);
        else
            v->real += by;
        break;
    default: ReportOperatorTypeError(text, *v, *v); break;
    }
}

}  // namespace

RValue* ValueMinusInt(RValue* r, const RValue& v, int32_t n) { return two_operand(r, v, MakeReal(n), ValueSubAssign); }
RValue* ValueMinusReal(RValue* r, const RValue& v, double n) { return two_operand(r, v, MakeReal(n), ValueSubAssign); }
RValue* ValueTimesInt(RValue* r, const RValue& v, int32_t n) { return two_operand(r, v, MakeReal(n), ValueMulAssign); }
RValue* ValueTimesReal(RValue* r, const RValue& v, double n) { return two_operand(r, v, MakeReal(n), ValueMulAssign); }
RValue* ValueDivReal(RValue* r, const RValue& v, double n) { return two_operand(r, v, MakeReal(n), ValueDivAssign); }

void ValuePostIncrement(RValue* r, RValue* v) {
    CopyValue(r, v);
    step(v, 1, "++");
}

void ValuePostDecrement(RValue* r, RValue* v) {
    CopyValue(r, v);
    step(v, -1, "--");
}

// [SECTION] Ordering tests

bool ValueLessThanInt(const RValue& v, int32_t n) {
    const RValue wrapped = MakeReal(n);
    const int32_t r = CompareValues(&v, &wrapped, MathEpsilon, true);
    return r != -2 && r < 0;
}

bool ValueLessThanInt64(const RValue& v, int64_t n) {
    const RValue wrapped = MakeInt64(n);
    const int32_t r = CompareValues(&v, &wrapped, MathEpsilon, true);
    return r != -2 && r < 0;
}

bool ValueLessEqualInt(const RValue& v, int32_t n) {
    const RValue wrapped = MakeReal(n);
    const int32_t r = CompareValues(&v, &wrapped, MathEpsilon, true);
    return r != -2 && r <= 0;
}
