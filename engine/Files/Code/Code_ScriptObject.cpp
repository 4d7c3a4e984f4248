#include "engine/Files/Code/Code_ScriptObject.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Services/Services_Script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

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

// The member's value, an accessor read through its getter; unset when absent.
void read_member(ZBObjectBase* obj, const char* name, Value& out) {
    const RValue* member = GetMemberByName(obj, name);
    if (member == nullptr) {
        out = Value::unset();
        return;
    }
    const bool is_accessor = KindOf(*member) == VALUE_OBJECT && member->obj != nullptr &&
                             member->obj->objectKind == OBJECT_KIND_ACCESSOR;
    if (!is_accessor) {
        out = Value::copy_of(*member);
        return;
    }
    ZBObjectBase* accessor = member->obj;
    const RValue* getter = accessor->slots != nullptr && accessor->slotCount > 0 ? &accessor->slots[0] : nullptr;
    if (getter == nullptr || !JS_IsCallable(*getter)) {
        out = Value();
        return;
    }
    const Value method = Value::copy_of(*getter);
    Value result;
    CallMethodIfAny(method.raw(), obj, result.out());
    out = std::move(result);
}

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
        read_member(obj, name, member);
        // Raises for kinds that can never be called (arrays, pointers, ...).
        if (!JS_IsCallable(member.raw())) continue;
        Value answer;
        CallMethodIfAny(member.raw(), obj, answer.out());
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
    if (kind == VALUE_OBJECT && value.obj != nullptr) return default_value(result, value.obj, hint);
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
    switch (KindOf(v)) {
    case VALUE_OBJECT: return v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_METHOD;
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
    case VALUE_UNSET: return false;
    default:
        ReportRuntimeError("unhandled type for JS_IsCallable %d", static_cast<int>(KindOf(v)));
        return false;
    }
}
