// Comparison of two script values: numbers within an epsilon, texts by
// bytes, integers exactly, and the mixed pairs by their reading rules.

#include "engine/Files/Support/Support_Services.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

namespace {

locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

bool is_number(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }
bool is_integer(uint32_t k) { return k == VALUE_INT32 || k == VALUE_INT64; }
bool is_numeric(uint32_t k) { return is_number(k) || is_integer(k); }

int32_t sign_of(double d, double epsilon) {
    if (std::fabs(d) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
}

template <class T>
int32_t order(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

const char* text_or_null(const RValue& v) { return v.str != nullptr ? v.str->text : nullptr; }

int32_t compare_texts(const RValue& a, const RValue& b) {
    const char* ta = text_or_null(a);
    const char* tb = text_or_null(b);
    if (ta == nullptr || tb == nullptr) {
        const char* other = ta == nullptr ? tb : ta;
        return (other == nullptr || other[0] == '\0') ? 0 : 1;
    }
    const int c = std::strcmp(ta, tb);  // unsigned bytes, as strcmp compares them
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Number against text: the text read as a double, compared exactly.
int32_t compare_real_text(double number, const RValue& text, bool numberFirst, bool raise) {
    const char* t = text_or_null(text);
    if (t == nullptr) t = "";
    char* end = nullptr;
    const double parsed = strtod_l(t, &end, c_locale());
    if (end == t) {
        if (raise) ReportRuntimeError("unable to convert string \"%s\" to float", t);
        return 1;
    }
    double d = numberFirst ? number - parsed : parsed - number;
    if (std::isnan(d)) d = (std::isinf(number) && std::isinf(parsed)) ? 0.0 : 1.0;
    return sign_of(d, 0.0);
}

bool read_int64_text(const RValue& text, bool raise, int64_t* out) {
    const char* t = text_or_null(text);
    if (t == nullptr) t = "";
    char* end = nullptr;
    *out = strtoll_l(t, &end, 10, c_locale());
    if (end != t) return true;
    if (raise) ReportRuntimeError("unable to convert string \"%s\" to int64", t);
    return false;
}

bool read_bool_text(const RValue& text, bool raise, int32_t* out) {
    const char* t = text_or_null(text);
    if (t == nullptr) t = "";
    char* end = nullptr;
    const double d = strtod_l(t, &end, c_locale());
    if (end != t) {
        *out = d > 0.5 ? 1 : 0;
        return true;
    }
    if (strcasecmp(t, "true") == 0 || strcasecmp(t, "false") == 0) {
        *out = strcasecmp(t, "true") == 0 ? 1 : 0;
        return true;
    }
    if (raise) ReportRuntimeError("unable to convert string \"%s\" to bool", t);
    return false;
}

int64_t integer_of(const RValue& v) { return KindOf(v) == VALUE_INT32 ? v.i32 : v.i64; }

// Integer-ish against text; the text side is b when textSecond.
int32_t compare_with_text(const RValue& a, const RValue& b, bool raise) {
    const bool textSecond = KindOf(b) == VALUE_STRING;
    const RValue& other = textSecond ? a : b;
    const RValue& text = textSecond ? b : a;
    int64_t left = 0;
    int64_t right = 0;
    switch (KindOf(other)) {
    case VALUE_INT32: {
        int64_t parsed = 0;
        if (!read_int64_text(text, raise, &parsed)) return 1;
        left = other.i32;
        right = static_cast<int32_t>(parsed);
        break;
    }
    case VALUE_INT64: {
        if (!read_int64_text(text, raise, &right)) return 1;
        left = other.i64;
        break;
    }
    default: {  // bool
        int32_t parsed = 0;
        if (!read_bool_text(text, raise, &parsed)) return 1;
        left = static_cast<int64_t>(other.real);
        right = parsed;
        break;
    }
    }
    return textSecond ? order(left, right) : order(right, left);
}

bool is_plain_operand(uint32_t k) { return is_numeric(k) || k == VALUE_OBJECT; }

}  // namespace

int32_t CompareValues(const RValue* pa, const RValue* pb, double epsilon, bool raise) {
    const RValue& a = *pa;
    const RValue& b = *pb;
    const uint32_t ka = KindOf(a);
    const uint32_t kb = KindOf(b);

    if (ka == VALUE_UNSET || kb == VALUE_UNSET) {
        const uint32_t other = ka == VALUE_UNSET ? kb : ka;
        if (other == VALUE_UNSET || other == VALUE_ARRAY || is_plain_operand(other)) {
            ReportRuntimeErrorText("Cannot compare unset variables");
            return 0;
        }
        return ka == VALUE_REAL ? -1 : 1;
    }
    if (is_number(ka) && is_number(kb)) {
        double d = a.real - b.real;
        if (std::isnan(d)) d = (std::isinf(a.real) && std::isinf(b.real)) ? 0.0 : 2.0 * epsilon;
        return sign_of(d, epsilon);
    }
    if ((ka == VALUE_INT32 && kb == VALUE_REAL) || (ka == VALUE_REAL && kb == VALUE_INT32)) {
        const float fa = ka == VALUE_INT32 ? static_cast<float>(a.i32) : static_cast<float>(a.real);
        const float fb = kb == VALUE_INT32 ? static_cast<float>(b.i32) : static_cast<float>(b.real);
        return sign_of(static_cast<double>(fa - fb), epsilon);
    }
    if ((ka == VALUE_INT64 && kb == VALUE_REAL) || (ka == VALUE_REAL && kb == VALUE_INT64)) {
        const double da = ka == VALUE_INT64 ? static_cast<double>(a.i64) : a.real;
        const double db = kb == VALUE_INT64 ? static_cast<double>(b.i64) : b.real;
        return sign_of(da - db, epsilon);
    }
    if ((ka == VALUE_BOOL && is_integer(kb)) || (is_integer(ka) && kb == VALUE_BOOL)) {
        const int64_t ia = ka == VALUE_BOOL ? static_cast<int64_t>(a.real) : integer_of(a);
        const int64_t ib = kb == VALUE_BOOL ? static_cast<int64_t>(b.real) : integer_of(b);
        return order(ia, ib);
    }
    if (is_integer(ka) && is_integer(kb)) return order(integer_of(a), integer_of(b));
    if (ka == VALUE_STRING && kb == VALUE_STRING) return compare_texts(a, b);
    if (ka == VALUE_REAL && kb == VALUE_STRING) return compare_real_text(a.real, b, true, raise);
    if (ka == VALUE_STRING && kb == VALUE_REAL) return compare_real_text(b.real, a, false, raise);
    if ((ka == VALUE_STRING && (is_integer(kb) || kb == VALUE_BOOL)) ||
        (kb == VALUE_STRING && (is_integer(ka) || ka == VALUE_BOOL)))
        return compare_with_text(a, b, raise);
    if (ka == VALUE_UNDEFINED && kb == VALUE_UNDEFINED) return 0;
    if (ka == VALUE_ARRAY && kb == VALUE_ARRAY) return (a.arr != nullptr && a.arr == b.arr) ? 0 : 1;
    if ((ka == VALUE_ARRAY && kb == VALUE_UNDEFINED) || (ka == VALUE_UNDEFINED && kb == VALUE_ARRAY))
        return (ka == VALUE_ARRAY ? a.arr : b.arr) != nullptr ? 1 : 0;
    if ((ka == VALUE_ARRAY && is_plain_operand(kb)) || (kb == VALUE_ARRAY && is_plain_operand(ka))) {
        if (raise) ReportRuntimeErrorText("Illegal array use");
        return 1;
    }
    if ((ka == VALUE_UNDEFINED && is_plain_operand(kb)) || (kb == VALUE_UNDEFINED && is_plain_operand(ka)))
        return -2;
    if ((ka == VALUE_PTR && kb == VALUE_PTR) || (ka == VALUE_OBJECT && kb == VALUE_OBJECT)) {
        if (a.bits == b.bits) return 0;
        return a.bits < b.bits ? 1 : -1;
    }
    return ka == VALUE_REAL ? -1 : 1;
}
