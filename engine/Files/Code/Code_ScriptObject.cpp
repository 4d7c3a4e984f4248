#include "engine/Files/Code/Code_ScriptObject.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Exception.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Property.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Services/Services_Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {

struct CodePointRange {
    uint32_t first;
    uint32_t last;
};

constexpr CodePointRange NUMBER_SPACE_RANGES[] = {
#include "engine/Files/Code/Code_NumberSpace.inc"
};

locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The lead byte's high bits give the length; a sequence cut by the end of
// the text stops at the NUL.
uint32_t decode_utf8(const char*& cursor) {
    const auto* p = reinterpret_cast<const unsigned char*>(cursor);
    const unsigned char lead = p[0];
    size_t size = 1;
    uint32_t cp = lead;
    if ((lead & 0xF8) == 0xF0) {
        size = 4;
        cp = lead & 0x07;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xE0) == 0xC0) {
        size = 2;
        cp = lead & 0x1F;
    }
    size_t used = 1;
    for (; used < size && p[used] != 0; ++used) cp = (cp << 6) | (p[used] & 0x3F);
    cursor += used;
    return cp;
}

const char* skip_number_space(const char* cursor) {
    while (*cursor != '\0') {
        const char* next = cursor;
        if (!IsNumberSpace(decode_utf8(next))) break;
        cursor = next;
    }
    return cursor;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_primitive_kind(uint32_t kind) {
    switch (kind) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL: return true;
    default: return false;
    }
}

// The member's value along the prototype chain, an accessor read through its
// getter; unset when absent.
int32_t read_member(ZBObjectBase* obj, const char* name, Value& out) { return GetProperty(obj, out.out(), name); }

bool wants_string_first(const ZBObjectBase* obj, int32_t hint) {
    if (hint == PRIMITIVE_HINT_STRING) return true;
    if (hint == PRIMITIVE_HINT_NUMBER || hint == 7 || hint == 10) return false;
    return obj->className != nullptr && std::strcmp(obj->className, "Date") == 0;
}

int32_t default_value(RValue* result, ZBObjectBase* obj, int32_t hint) {
    const bool string_first = wants_string_first(obj, hint);
    const char* const names[2] = {string_first ? "toString" : "valueOf", string_first ? "valueOf" : "toString"};
    for (const char* name : names) {
        Value member;
        if (read_member(obj, name, member) == SCRIPT_STATUS_EXCEPTION) return SCRIPT_STATUS_EXCEPTION;
        // Raises for kinds that can never be called (arrays, pointers, ...).
        if (!JS_IsCallable(member.raw())) continue;
        Value answer;
        auto* self = reinterpret_cast<CInstance*>(obj);
        CallMethodIfAny(self, self, member.raw(), 0, nullptr, answer.out());
        if (is_primitive_kind(KindOf(answer.raw()))) {
            *result = answer.release();
            return SCRIPT_STATUS_DONE;
        }
    }
    return SCRIPT_STATUS_FAILED;
}

RValue hex_text_to_number(const char* digits, bool wantInt64) {
    if (hex_digit(*digits) < 0) return MakeReal(std::nan(""));
    uint64_t n = 0;
    const char* cursor = digits;
    for (int d; (d = hex_digit(*cursor)) >= 0; ++cursor) n = (n << 4) | static_cast<uint64_t>(d);
    if (*skip_number_space(cursor) != '\0') return MakeReal(std::nan(""));
    const auto value = static_cast<int64_t>(n);
    if (wantInt64 || value < INT32_MIN || value > INT32_MAX) return MakeInt64(value);
    return MakeReal(static_cast<double>(value));
}

}  // namespace

bool IsNumberSpace(uint32_t cp) {
    if ((cp >= 9 && cp <= 13) || cp == 32 || cp == 160 || cp == 8232) return true;
    if (cp <= 160) return false;
    const auto* end = std::end(NUMBER_SPACE_RANGES);
    const auto* it = std::upper_bound(std::begin(NUMBER_SPACE_RANGES), end, cp,
                                      [](uint32_t c, const CodePointRange& r) { return c < r.first; });
    return it != std::begin(NUMBER_SPACE_RANGES) && cp <= (it - 1)->last;
}

bool IsNonFinite(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

RValue TextToNumber(const char* text, bool wantInt64) {
    if (text == nullptr) return MakeReal(0.0);
    const char* cursor = skip_number_space(text);
    if (*cursor == '\0') return MakeReal(0.0);
    if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X')) return hex_text_to_number(cursor + 2, wantInt64);
    double d = 0.0;
    const char* end = cursor;
    constexpr size_t INFINITY_LENGTH = 8;
    if (std::strncmp(cursor, "Infinity", INFINITY_LENGTH) == 0) {
        d = HUGE_VAL;
        end = cursor + INFINITY_LENGTH;
    } else if ((cursor[0] == '+' || cursor[0] == '-') && std::strncmp(cursor + 1, "Infinity", INFINITY_LENGTH) == 0) {
        d = cursor[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        end = cursor + 1 + INFINITY_LENGTH;
    } else if (cursor[0] == '+' || cursor[0] == '-' || cursor[0] == '.' || (cursor[0] >= '0' && cursor[0] <= '9')) {
        char* parsed = nullptr;
        d = strtod_l(cursor, &parsed, c_locale());
        end = parsed;
    }
    if (end == cursor || *skip_number_space(end) != '\0') return MakeReal(std::nan(""));
    return MakeReal(d);
}

int32_t ToPrimitive(RValue* result, const RValue& value, int32_t hint) {
    const uint32_t kind = KindOf(value);
    if (is_primitive_kind(kind)) {
        CopyValue(result, &value);
        return SCRIPT_STATUS_DONE;
    }
    // An object value holding no object has no member to give a primitive.
    if (kind == VALUE_OBJECT) return value.obj != nullptr ? default_value(result, value.obj, hint) : SCRIPT_STATUS_FAILED;
    ReportRuntimeError("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(kind));
    return SCRIPT_STATUS_FAILED;
}

int32_t ToNumber(RValue* result, const RValue& value, bool wantInt64) {
    switch (KindOf(value)) {
    case VALUE_REAL:
    case VALUE_BOOL: *result = MakeReal(value.real); return SCRIPT_STATUS_DONE;
    case VALUE_INT32: *result = MakeReal(static_cast<double>(value.i32)); return SCRIPT_STATUS_DONE;
    case VALUE_INT64: *result = MakeReal(static_cast<double>(value.i64)); return SCRIPT_STATUS_DONE;
    case VALUE_NULL:
    case VALUE_UNDEFINED: *result = MakeReal(0.0); return SCRIPT_STATUS_DONE;
    case VALUE_STRING: *result = TextToNumber(StringValueText(value), wantInt64); return SCRIPT_STATUS_DONE;
    case VALUE_OBJECT:
        if (value.obj != nullptr && value.obj->objectKind == OBJECT_KIND_INSTANCE) {
            *result = MakeReal(static_cast<double>(static_cast<const CInstance*>(value.obj)->id));
            return SCRIPT_STATUS_DONE;
        }
        break;
    default: break;
    }
    Value primitive;
    const int32_t status = ToPrimitive(primitive.out(), value, PRIMITIVE_HINT_NUMBER);
    if (status != SCRIPT_STATUS_DONE) return status;
    return ToNumber(result, primitive.raw(), wantInt64);
}

// [SECTION] What values and errors need of this layer

double ToNumber(const RValue& v) {
    RValue n = MakeUndefined();
    if (ToNumber(&n, v, false) != SCRIPT_STATUS_DONE) return std::nan("");
    return KindOf(n) == VALUE_INT64 ? static_cast<double>(n.i64) : n.real;
}

RValue ToNumberValue(const RValue& v) {
    RValue n = MakeUndefined();
    if (ToNumber(&n, v, true) != SCRIPT_STATUS_DONE) return MakeReal(std::nan(""));
    return n;
}

bool JS_IsCallable(const RValue& v) {
    const uint32_t kind = KindOf(v);
    if (kind == VALUE_OBJECT) return v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_METHOD;
    if (is_primitive_kind(kind) || kind == VALUE_UNSET) return false;
    ReportRuntimeError("unhandled type for JS_IsCallable %d", static_cast<int>(kind));
    return false;
}

// [SECTION] Texts, truth values and 32-bit integers

std::string NumberToText(double d) {
    // Shortest round-trip digits in scientific form: "d.ddde+X".
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(d),
                                                 std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<size_t>(r.ptr - buffer));
    const size_t e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e))
        if (c != '.') digits += c;
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int count = static_cast<int>(digits.size());
    const int p = exponent + 1;  // value = 0.d1d2... x 10^p
    std::string out = d < 0 ? "-" : "";
    if (p <= -6 || p > count + 20) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        out += p - 1 < 0 ? '-' : '+';
        out += std::to_string(std::abs(p - 1));
    } else if (p <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-p), '0');
        out += digits;
    } else if (p < count) {
        out.append(digits, 0, static_cast<size_t>(p));
        out += '.';
        out.append(digits, static_cast<size_t>(p), std::string::npos);
    } else {
        out += digits;
        out.append(static_cast<size_t>(p - count), '0');
    }
    return out;
}

namespace {

std::string number_text(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
    if (d == 0.0) return "0";
    return NumberToText(d);
}

int32_t set_text(RValue* result, const std::string& text) {
    *result = MakeUndefined();
    SetStringValueN(result, text.data(), text.size());
    return SCRIPT_STATUS_DONE;
}

double number_of(const RValue& n) { return KindOf(n) == VALUE_INT64 ? static_cast<double>(n.i64) : n.real; }

// NaN, the infinities and zero give 0; otherwise the truncation modulo 2^32.
double modulo_2_32(double d) {
    if (IsNonFinite(d) || d == 0.0) return 0.0;
    const double m = std::fmod(std::trunc(d), 4294967296.0);
    return m < 0 ? m + 4294967296.0 : m;
}

}  // namespace

int32_t ToString(RValue* result, const RValue& value) {
    switch (KindOf(value)) {
    case VALUE_STRING: CopyValue(result, &value); return SCRIPT_STATUS_DONE;
    case VALUE_REAL: return set_text(result, number_text(value.real));
    case VALUE_INT32: return set_text(result, std::to_string(value.i32));
    case VALUE_INT64: return set_text(result, std::to_string(value.i64));
    case VALUE_UNDEFINED: return set_text(result, "undefined");
    case VALUE_NULL: return set_text(result, "null");
    case VALUE_BOOL: return set_text(result, value.real == 0.0 ? "false" : "true");
    case VALUE_OBJECT: {
        Value primitive;
        const int32_t status = ToPrimitive(primitive.out(), value, PRIMITIVE_HINT_STRING);
        if (status != SCRIPT_STATUS_DONE) return status;
        return ToString(result, primitive.raw());
    }
    default: return set_text(result, "[[unknown]]");
    }
}

bool ToBoolean(const RValue& value) {
    switch (KindOf(value)) {
    case VALUE_REAL: return value.real != 0.0 && !std::isnan(value.real);
    case VALUE_INT32: return value.i32 != 0;
    case VALUE_INT64: return value.i64 != 0;
    case VALUE_OBJECT: return true;
    case VALUE_STRING: return StringValueText(value)[0] != '\0';
    case VALUE_BOOL: return value.real != 0.0;  // NaN counts as true
    case VALUE_UNDEFINED:
    case VALUE_NULL: return false;
    default:
        ReportRuntimeError("unhandled type (%d) for JS_ToBoolean", static_cast<int>(KindOf(value)));
        return false;
    }
}

int32_t ToUint32(RValue* result, const RValue& value) {
    RValue n = MakeUndefined();
    const int32_t status = ToNumber(&n, value, false);
    if (status != SCRIPT_STATUS_DONE) return status;
    *result = MakeReal(modulo_2_32(number_of(n)));
    return SCRIPT_STATUS_DONE;
}

int32_t ToInt32(RValue* result, const RValue& value) {
    const int32_t status = ToUint32(result, value);
    if (status == SCRIPT_STATUS_DONE && result->real >= 2147483648.0) result->real -= 4294967296.0;
    return status;
}

// [SECTION] Equality and ordering

namespace {

bool same_text(const RValue& x, const RValue& y) {
    return std::strcmp(StringValueText(x), StringValueText(y)) == 0;
}

bool is_nullish(uint32_t kind) { return kind == VALUE_UNDEFINED || kind == VALUE_NULL; }

int32_t set_truth(RValue* result, bool truth) {
    *result = MakeReal(truth ? 1.0 : 0.0);
    return SCRIPT_STATUS_DONE;
}

// One side turned into a number or a primitive, then compared again.
int32_t equals_after(RValue* result, const RValue& x, const RValue& y, bool convertLeft, bool toNumber) {
    Value converted;
    const RValue& side = convertLeft ? x : y;
    const int32_t status = toNumber ? ToNumber(converted.out(), side, false)
                                    : ToPrimitive(converted.out(), side, PRIMITIVE_HINT_NUMBER);
    if (status != SCRIPT_STATUS_DONE) {
        if (toNumber)
            ReportRuntimeErrorText(convertLeft ? "Failed to convert left-hand-side of == to a number."
                                               : "Failed to convert right-hand-side of == to a number.");
        else
            ReportRuntimeErrorText(convertLeft ? "Failed to convert left-hand-side of == to a primitive."
                                               : "Failed to convert right-hand-side of == to a primitive.");
        return status;
    }
    return convertLeft ? AbstractEquals(result, converted.raw(), y) : AbstractEquals(result, x, converted.raw());
}

}  // namespace

int32_t AbstractEquals(RValue* result, const RValue& x, const RValue& y) {
    const uint32_t kx = KindOf(x);
    const uint32_t ky = KindOf(y);
    if (kx == ky) {
        switch (kx) {
        case VALUE_REAL: return set_truth(result, x.real == y.real);  // NaN is never equal, +0 == -0
        case VALUE_STRING: return set_truth(result, same_text(x, y));
        case VALUE_UNDEFINED:
        case VALUE_NULL: return set_truth(result, true);
        case VALUE_OBJECT: return set_truth(result, x.obj == y.obj);
        case VALUE_BOOL: return set_truth(result, x.real == y.real);
        default: return set_truth(result, false);
        }
    }
    if (is_nullish(kx) && is_nullish(ky)) return set_truth(result, true);
    if (kx == VALUE_STRING && ky == VALUE_REAL) return equals_after(result, x, y, true, true);
    if (kx == VALUE_REAL && ky == VALUE_STRING) return equals_after(result, x, y, false, true);
    if (kx == VALUE_BOOL) return equals_after(result, x, y, true, true);
    if (ky == VALUE_BOOL) return equals_after(result, x, y, false, true);
    if ((kx == VALUE_REAL || kx == VALUE_STRING) && ky == VALUE_OBJECT) return equals_after(result, x, y, false, false);
    if (kx == VALUE_OBJECT && (ky == VALUE_REAL || ky == VALUE_STRING)) return equals_after(result, x, y, true, false);
    return set_truth(result, false);
}

bool StrictEquals(const RValue& x, const RValue& y) {
    const auto numeric = [](uint32_t k) {
        return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
    };
    const uint32_t kx = KindOf(x);
    const uint32_t ky = KindOf(y);
    if (kx != ky && !(numeric(kx) && numeric(ky))) return false;
    switch (kx) {
    case VALUE_REAL: {
        const double right = ky == VALUE_REAL ? y.real : ValueToReal(y);
        return !std::isnan(x.real) && !std::isnan(right) && x.real == right;
    }
    case VALUE_BOOL: return x.real == (ky == VALUE_BOOL ? y.real : ValueToReal(y));
    case VALUE_STRING: return same_text(x, y);
    case VALUE_OBJECT: return x.obj == y.obj;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    default: return false;
    }
}

namespace {

// x < y over two texts: prefixes first, then the first differing code point.
bool text_less(const char* x, const char* y) {
    const size_t nx = std::strlen(x);
    const size_t ny = std::strlen(y);
    if (std::strncmp(x, y, ny) == 0 && ny <= nx) return false;
    if (std::strncmp(x, y, nx) == 0 && nx <= ny) return true;
    while (*x != '\0' && *y != '\0') {
        const uint32_t cx = decode_utf8(x);
        const uint32_t cy = decode_utf8(y);
        if (cx != cy) return cx < cy;
    }
    ReportRuntimeErrorText("I don't think we should get here...");
    return true;
}

}  // namespace

int32_t RelationalCompare(RValue* result, const RValue& x, const RValue& y, bool leftFirst) {
    Value px;
    Value py;
    const auto primitive = [](Value& out, const RValue& v) {
        return ToPrimitive(out.out(), v, PRIMITIVE_HINT_NUMBER) == SCRIPT_STATUS_DONE;
    };
    const bool converted = leftFirst ? (primitive(px, x) && primitive(py, y)) : (primitive(py, y) && primitive(px, x));
    if (!converted) {
        ReportRuntimeErrorText("Comparison failed to convert left argument to primitive value.");
        return SCRIPT_STATUS_FAILED;
    }
    if (KindOf(px.raw()) == VALUE_STRING && KindOf(py.raw()) == VALUE_STRING)
        return set_truth(result, text_less(StringValueText(px.raw()), StringValueText(py.raw())));
    RValue nx = MakeUndefined();
    RValue ny = MakeUndefined();
    ToNumber(&nx, px.raw(), false);
    ToNumber(&ny, py.raw(), false);
    const double a = number_of(nx);
    const double b = number_of(ny);
    if (std::isnan(a) || std::isnan(b)) {
        *result = MakeUndefined();
        return SCRIPT_STATUS_DONE;
    }
    if (a == b) return set_truth(result, false);  // +0 and -0 too
    if (a == HUGE_VAL) return set_truth(result, false);
    if (b == HUGE_VAL) return set_truth(result, true);
    if (b == -HUGE_VAL) return set_truth(result, false);
    if (a == -HUGE_VAL) return set_truth(result, true);
    return set_truth(result, a < b);
}

// [SECTION] Calling function objects

namespace {

using RootScope = GCRootScope;

}  // namespace

int32_t CallFunctionObject(CInstance* self, CInstance* other, RValue* result, ZBObjectBase* function, int32_t argc,
                           RValue* args) {
    auto* f = static_cast<CScriptRef*>(function);
    // Structs and instances share their first base, so the pointer serves as self.
    if (KindOf(f->boundSelf) == VALUE_OBJECT && f->boundSelf.obj != nullptr)
        self = reinterpret_cast<CInstance*>(f->boundSelf.obj);
    FreeValue(result);
    if (f->builtin != nullptr) {
        RootScope root(reinterpret_cast<ZBObjectBase*>(self));
        f->builtin(*result, self, other, argc, args);
    } else if (f->function != nullptr) {
        std::vector<RValue*> pointers(static_cast<size_t>(argc > 0 ? argc : 0));
        for (int32_t i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = &args[i];
        RootScope root(reinterpret_cast<ZBObjectBase*>(self));
        const ArgumentFrameScope frame(pointers.data(), argc);
        f->function(self, other, *result, argc, pointers.data());
    } else {
        // Scripts that run as bytecode: the gate reports what they need.
        RValue method = MakeUndefined();
        method.obj = function;
        method.kind = VALUE_OBJECT;
        ::CallMethodValue(self, other, result, 0, method, nullptr);
    }
    return ScriptExceptionInFlight() ? SCRIPT_STATUS_EXCEPTION : SCRIPT_STATUS_DONE;
}

int32_t CallMethodIfAny(CInstance* self, CInstance* other, const RValue& callee, int32_t argc, RValue* args,
                        RValue* result) {
    if (KindOf(callee) != VALUE_OBJECT || callee.obj == nullptr || callee.obj->objectKind != OBJECT_KIND_METHOD)
        return SCRIPT_STATUS_FAILED;
    return CallFunctionObject(self, other, result, callee.obj, argc, args);
}
