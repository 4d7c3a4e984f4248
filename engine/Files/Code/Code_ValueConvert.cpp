#include "engine/Files/Code/Code_ValueConvert.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Services/Services_Script.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

const char* g_CurrentBuiltinName = "";

void SetCurrentBuiltinName(const char* name) { g_CurrentBuiltinName = name != nullptr ? name : ""; }

namespace {

// Scripts and saved data always use '.' whatever locale the user runs with.
locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

const char* string_text_or_null(const RValue& v) { return v.str != nullptr ? v.str->text : nullptr; }

bool starts_with_digit(const char* text) { return text != nullptr && text[0] >= '0' && text[0] <= '9'; }

bool parse_bool_text(const char* text) {
    char* end = nullptr;
    const double d = strtod_l(text, &end, c_locale());
    if (end != text) return d > 0.5;
    if (strcasecmp_l(text, "true", c_locale()) == 0) return true;
    if (strcasecmp_l(text, "false", c_locale()) == 0) return false;
    ReportRuntimeError("unable to convert string \"%s\" to bool", text);
    return false;
}

void report_arg_type(const RValue* args, int i, const char* expected) {
    ReportRuntimeError("%s argument %d incorrect type (%s) expecting a %s", g_CurrentBuiltinName, i + 1,
                       ValueKindName(args[i]), expected);
}

// Digit-first strings and objects go through the object layer's conversion.
bool takes_to_number(const RValue& v) {
    const uint32_t kind = KindOf(v);
    return kind == VALUE_OBJECT || (kind == VALUE_STRING && starts_with_digit(string_text_or_null(v)));
}

}  // namespace

// [SECTION] General conversions

bool ValueToBool(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return v.real > 0.5;
    case VALUE_STRING: {
        const char* text = string_text_or_null(v);
        return text != nullptr && parse_bool_text(text);
    }
    case VALUE_ARRAY: ReportRuntimeErrorText("bool argument is array"); return false;
    case VALUE_PTR:
    case VALUE_OBJECT: return v.ptr != nullptr;
    case VALUE_UNDEFINED: return false;
    case VALUE_INT32: return v.i32 > 0;
    case VALUE_INT64: return v.i64 > 0;
    case VALUE_UNSET: ReportRuntimeErrorText("bool argument is unset"); return false;
    default: ReportRuntimeError("bool argument incorrect type %d", static_cast<int>(KindOf(v))); return false;
    }
}

namespace value_convert_detail {

double to_real_slow(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return v.real;
    case VALUE_STRING: {
        const char* text = string_text_or_null(v);
        if (text == nullptr) return 0.0;
        char* end = nullptr;
        const double d = strtod_l(text, &end, c_locale());
        if (end == text) ReportRuntimeError("unable to convert string \"%s\" to number", text);
        return d;
    }
    case VALUE_OBJECT: return ToNumber(v);
    case VALUE_INT32: return static_cast<double>(v.i32);
    case VALUE_INT64: return static_cast<double>(v.i64);
    case VALUE_UNSET: ReportRuntimeErrorText("REAL argument is unset"); return 0.0;
    default: ReportRuntimeError("REAL argument incorrect type %s", ValueKindName(v)); return 0.0;
    }
}

int32_t to_int32_slow(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return TruncateToInt32(v.real);
    case VALUE_STRING: {
        const char* text = string_text_or_null(v);
        if (text == nullptr) return 0;
        char* end = nullptr;
        const long n = strtol_l(text, &end, 10, c_locale());
        if (end == text) ReportRuntimeError("unable to convert string \"%s\" to integer", text);
        // Saturate as a 32-bit long does, rather than keep arbitrary low bits.
        if (n > INT32_MAX) return INT32_MAX;
        if (n < INT32_MIN) return INT32_MIN;
        return static_cast<int32_t>(n);
    }
    case VALUE_ARRAY: ReportRuntimeErrorText("I32 argument is array"); return 0;
    case VALUE_PTR: return static_cast<int32_t>(v.bits);
    case VALUE_UNDEFINED: ReportRuntimeErrorText("I32 argument is undefined"); return 0;
    case VALUE_OBJECT: return TruncateToInt32(ToNumber(v));
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return static_cast<int32_t>(v.i64);
    case VALUE_UNSET: ReportRuntimeErrorText("I32 argument is unset"); return 0;
    default: ReportRuntimeError("I32 argument incorrect type %d", static_cast<int>(KindOf(v))); return 0;
    }
}

int64_t to_int64_slow(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return TruncateToInt64(v.real);
    case VALUE_STRING: {
        const char* text = string_text_or_null(v);
        if (text == nullptr) return 0;
        char* end = nullptr;
        const long long n = strtoll_l(text, &end, 10, c_locale());
        if (end == text) ReportRuntimeError("unable to convert string \"%s\" to int64", text);
        return n;
    }
    case VALUE_ARRAY: ReportRuntimeErrorText("INT64 argument is array"); return 0;
    case VALUE_PTR:
    case VALUE_INT64: return v.i64;
    case VALUE_UNDEFINED: ReportRuntimeErrorText("I64 argument is undefined"); return 0;
    case VALUE_OBJECT: return TruncateToInt64(ToNumber(v));
    case VALUE_INT32: return v.i32;
    case VALUE_UNSET: ReportRuntimeErrorText("I64 argument is unset"); return 0;
    default: ReportRuntimeError("I64 argument incorrect type %d", static_cast<int>(KindOf(v))); return 0;
    }
}

}  // namespace value_convert_detail

void* ValueToPtr(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return reinterpret_cast<void*>(TruncateToInt64(v.real));
    case VALUE_STRING: {
        const char* text = string_text_or_null(v);
        if (text == nullptr) return nullptr;
        // Nothing read is no error here: the text just gives null.
        return reinterpret_cast<void*>(strtoll_l(text, nullptr, 16, c_locale()));
    }
    case VALUE_ARRAY: ReportRuntimeErrorText("PTR argument is array"); return nullptr;
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT64: return v.ptr;
    case VALUE_UNDEFINED: ReportRuntimeErrorText("PTR argument is undefined"); return nullptr;
    case VALUE_INT32: return reinterpret_cast<void*>(static_cast<intptr_t>(v.i32));
    case VALUE_UNSET: ReportRuntimeErrorText("PTR argument is unset"); return nullptr;
    default: ReportRuntimeError("PTR argument incorrect type %d", static_cast<int>(KindOf(v))); return nullptr;
    }
}

// [SECTION] Argument checks

bool ArgBool(const RValue* args, int i) {
    const RValue& v = args[i];
    switch (KindOf(v)) {
    case VALUE_REAL: return v.real > 0.5;
    case VALUE_BOOL: return v.real != 0.0;  // NaN counts as true
    case VALUE_INT32: return v.i32 > 0;
    case VALUE_INT64: return v.i64 > 0;
    case VALUE_PTR:
    case VALUE_OBJECT: return v.ptr != nullptr;
    case VALUE_UNDEFINED: return false;
    default: report_arg_type(args, i, "Boolean (ZBGB)"); return false;
    }
}

namespace value_convert_detail {

double arg_real_slow(const RValue* args, int i) {
    const RValue& v = args[i];
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return v.real;
    case VALUE_INT32: return static_cast<double>(v.i32);
    case VALUE_INT64: return static_cast<double>(v.i64);
    default:
        if (takes_to_number(v)) return ToNumber(v);
        report_arg_type(args, i, "Number (ZBGR)");
        return 0.0;
    }
}

int32_t arg_int32_slow(const RValue* args, int i) {
    const RValue& v = args[i];
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return static_cast<int32_t>(TruncateToInt64(v.real));
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return static_cast<int32_t>(v.i64);
    default:
        if (takes_to_number(v)) return static_cast<int32_t>(TruncateToInt64(ToNumber(v)));
        report_arg_type(args, i, "Number (ZBGI32)");
        return 0;
    }
}

}  // namespace value_convert_detail

float ArgFloat(const RValue* args, int i) {
    const RValue& v = args[i];
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return static_cast<float>(v.real);
    case VALUE_INT32: return static_cast<float>(v.i32);
    case VALUE_INT64: return static_cast<float>(v.i64);
    default: {
        // Unlike the other numeric checks, a leading minus sign is accepted.
        const char* text = KindOf(v) == VALUE_STRING ? string_text_or_null(v) : nullptr;
        const bool minus_digit = text != nullptr && text[0] == '-' && starts_with_digit(text + 1);
        if (takes_to_number(v) || minus_digit) return static_cast<float>(ToNumber(v));
        report_arg_type(args, i, "Number (ZBGF)");
        return 0.0f;
    }
    }
}

uint32_t ArgUInt32(const RValue* args, int i) {
    const RValue& v = args[i];
    double d;
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: d = v.real; break;
    case VALUE_INT32: return static_cast<uint32_t>(v.i32);
    case VALUE_INT64: return static_cast<uint32_t>(v.i64);
    default:
        if (!takes_to_number(v)) {
            report_arg_type(args, i, "Number (ZBGU32)");
            return 0;
        }
        d = ToNumber(v);
        break;
    }
    if (d < 0.0) return static_cast<uint32_t>(TruncateToInt32(d));
    return static_cast<uint32_t>(TruncateToInt64(d));
}

int64_t ArgInt64(const RValue* args, int i) {
    const RValue& v = args[i];
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return TruncateToInt64(v.real);
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return v.i64;
    default: {
        if (!takes_to_number(v)) {
            report_arg_type(args, i, "Number");
            return 0;
        }
        // Hexadecimal texts come back as int64 so that no bits are lost.
        const RValue n = ToNumberValue(v);
        switch (KindOf(n)) {
        case VALUE_INT64: return n.i64;
        case VALUE_INT32: return n.i32;
        case VALUE_REAL:
        case VALUE_BOOL: return TruncateToInt64(n.real);
        default: return 0;
        }
    }
    }
}

int64_t ArgNumberOrPtr(const RValue* args, int i) {
    const RValue& v = args[i];
    switch (KindOf(v)) {
    case VALUE_REAL: return TruncateToInt64(v.real);
    case VALUE_PTR:
    case VALUE_INT64: return v.i64;
    case VALUE_INT32: return v.i32;
    default: report_arg_type(args, i, "Number or Pointer"); return -1;
    }
}

void* ArgPtr(const RValue* args, int i) {
    if (KindOf(args[i]) == VALUE_PTR) return args[i].ptr;
    report_arg_type(args, i, "Pointer");
    return nullptr;
}

const char* ArgString(const RValue* args, int i) {
    const RValue& v = args[i];
    switch (KindOf(v)) {
    case VALUE_STRING: return StringValueText(v);
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_OBJECT: return RenderIntoFrameArena(v);
    default: report_arg_type(args, i, "String (ZBGS)"); return "";
    }
}
