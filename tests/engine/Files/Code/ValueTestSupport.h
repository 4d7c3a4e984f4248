#pragma once
// Shared by the conversion and text tests: value makers and a reader for the
// message of a raised script error.

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include <string>

namespace value_test {

inline Value plain(RValue v) { return Value::adopt(&v); }
inline Value kind_only(uint32_t kind) {
    RValue v = MakeUndefined();
    v.kind = kind;
    return plain(v);
}
inline Value ptr(const void* p) { return plain(MakePtr(const_cast<void*>(p))); }
inline Value absent_string() {
    RValue v = MakeUndefined();
    v.kind = VALUE_STRING;
    return plain(v);
}
inline Value array_of(std::initializer_list<Value> items) {
    Value out;
    RefDynamicArrayOfRValue* a = SetArrayValue(out.out(), static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const Value& item : items) CopyValue(&a->elements[i++], &item.raw());
    return out;
}
inline Value new_struct() {
    Value out;
    SetStructValue(out.out());
    return out;
}

// The "message" of the script error that fn raises; "" when it raises none.
// Reports must not be suppressed while fn runs.
template <class F>
std::string raised_message(F&& fn) {
    try {
        fn();
    } catch (const ZBVSLException& e) {
        const RValue& v = e.value();
        if (KindOf(v) != VALUE_OBJECT || v.obj == nullptr) return "<not a struct>";
        const RValue* m = GetMemberByName(v.obj, "message");
        return m != nullptr ? StringValueText(*m) : "<no message>";
    }
    return "";
}

}  // namespace value_test
