#pragma once
// Small helpers every application script uses on its arguments and results:
// a missing argument reads as undefined, results are handed over without a
// copy, and structs are built member by member as a struct literal does.

#include <string>
#include <string_view>

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/vsl/vsl_string.h"
#include "engine/Files/Support/Support_Services.h"

namespace app {

// Argument i, or undefined when the caller passed fewer.
inline const RValue& arg(int argc, RValue** args, int i) {
    static const RValue UNDEFINED = MakeUndefined();
    return (i < argc && args[i] != nullptr) ? *args[i] : UNDEFINED;
}
inline Value arg_value(int argc, RValue** args, int i) { return Value::copy_of(arg(argc, args, i)); }
inline bool is_undefined(const RValue& v) { return KindOf(v) == VALUE_UNDEFINED; }
// Missing and undefined take an optional argument's default alike.
inline bool is_missing(int argc, RValue** args, int i) { return is_undefined(arg(argc, args, i)); }

inline bool is_string(const RValue& v) { return KindOf(v) == VALUE_STRING; }
inline bool is_struct(const RValue& v) { return KindOf(v) == VALUE_OBJECT && v.obj != nullptr; }

// The text a string value holds; empty for any other kind.
inline std::string_view text_of(const RValue& v) {
    if (KindOf(v) != VALUE_STRING || v.str == nullptr || v.str->text == nullptr) return {};
    return {v.str->text, static_cast<size_t>(v.str->length)};
}

// The script `==`: numbers equal within 0.00001, texts byte for byte, a
// text against a number read as a number, undefined equal only to itself.
inline bool script_equals(const RValue& a, const RValue& b) { return CompareValues(&a, &b, 0.00001, true) == 0; }
inline bool script_equals(const RValue& a, double b) {
    const RValue number = MakeReal(b);
    return script_equals(a, number);
}

// The elements of an array value; empty for any other kind.
inline int32_t array_length_of(const RValue& v) {
    return KindOf(v) == VALUE_ARRAY && v.arr != nullptr ? v.arr->length : 0;
}
inline Value array_element(const RValue& v, int32_t i) { return Value::copy_of(v.arr->elements[i]); }
// Puts v into the script's result slot (the old content released).
inline RValue& give(RValue& result, Value v) {
    FreeValue(&result);
    result = v.release();
    return result;
}
inline RValue& give(RValue& result, double d) { return give(result, Value::real(d)); }
inline RValue& give(RValue& result, bool b) { return give(result, Value::boolean(b)); }
inline RValue& give(RValue& result, std::string_view text) { return give(result, Value::string(text)); }

// The instance or struct a script runs on, as a value.
inline Value self_value(CInstance* self) {
    RValue raw = MakePlainValue(VALUE_OBJECT, 0);
    raw.obj = reinterpret_cast<ZBObjectBase*>(self);
    return Value::copy_of(raw);
}

// Any value as `string` writes it.
inline std::string string_of(const Value& v) { return std::string(vsl::string(v).as_string()); }

inline Value new_struct() {
    Value out;
    SetStructValue(out.out());
    return out;
}

}  // namespace app
