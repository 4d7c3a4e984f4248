#pragma once
// Value: the owning wrapper hand-written code uses over RValue, so a value
// can neither leak its reference nor give it up twice. Copies take a
// reference, moves transfer it, destruction releases it.

#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "host/verify.h"

#include <string>
#include <string_view>
#include <utility>

class Value {
public:
    Value() : m_v(MakeUndefined()) {}
    ~Value() { FreeValue(&m_v); }

    Value(const Value& other) : m_v(MakeUndefined()) { CopyValue(&m_v, &other.m_v); }
    Value(Value&& other) noexcept : m_v(other.m_v) { ResetValue(&other.m_v); }
    Value& operator=(const Value& other) {
        AssignValue(&m_v, &other.m_v);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            FreeValue(&m_v);
            m_v = other.m_v;
            ResetValue(&other.m_v);
        }
        return *this;
    }

    // Takes a reference of its own to what v holds.
    static Value copy_of(const RValue& v) {
        Value out;
        CopyValue(&out.m_v, &v);
        return out;
    }
    // Takes over v's reference; v is left undefined.
    static Value adopt(RValue* v) {
        Value out;
        out.m_v = *v;
        ResetValue(v);
        return out;
    }

    static Value real(double d) { return from_plain(MakeReal(d)); }
    static Value boolean(bool b) { return from_plain(MakeBool(b)); }
    static Value int32(int32_t i) { return from_plain(MakeInt32(i)); }
    static Value int64(int64_t i) { return from_plain(MakeInt64(i)); }
    static Value null() { return from_plain(MakeNull()); }
    static Value unset() { return from_plain(MakeUnset()); }
    static Value string(std::string_view text) {
        Value out;
        SetStringValueN(&out.m_v, text.data(), text.size());
        return out;
    }

    // is_*: tests the kind.
    uint32_t kind() const { return KindOf(m_v); }
    bool is_real() const { return kind() == VALUE_REAL; }
    bool is_bool() const { return kind() == VALUE_BOOL; }
    bool is_int32() const { return kind() == VALUE_INT32; }
    bool is_int64() const { return kind() == VALUE_INT64; }
    bool is_number() const { return is_real() || is_bool() || is_int32() || is_int64(); }
    bool is_string() const { return kind() == VALUE_STRING; }
    bool is_array() const { return kind() == VALUE_ARRAY; }
    bool is_object() const { return kind() == VALUE_OBJECT; }
    bool is_undefined() const { return kind() == VALUE_UNDEFINED; }
    bool is_unset() const { return kind() == VALUE_UNSET; }

    // as_*: the kind is asserted in every build; reading the wrong member of
    // the record would give garbage.
    double as_real() const {
        VERIFY(is_real());
        return m_v.real;
    }
    // Any numeric kind (real, bool, int32, int64) as a double.
    double as_number() const {
        VERIFY(is_number());
        return ValueToReal(m_v);
    }
    bool as_bool() const {
        VERIFY(is_bool());
        return m_v.real > 0.5;
    }
    std::string_view as_string() const {
        VERIFY(is_string());
        const RefString* s = m_v.str;
        return (s == nullptr || s->text == nullptr) ? std::string_view{}
                                                    : std::string_view(s->text, static_cast<size_t>(s->length));
    }

    // to_*: converted by the script rules; may raise a runtime error.
    double to_real() const { return ValueToReal(m_v); }
    int32_t to_int32() const { return ValueToInt32(m_v); }
    int64_t to_int64() const { return ValueToInt64(m_v); }
    bool to_bool() const { return ValueToBool(m_v); }
    // As `string` writes it.
    std::string to_string() const;

    // Members of a struct by name: undefined when this is no struct or it
    // has no such member.
    Value member(std::string_view name) const;
    // Stores a copy of v as member `name`; this must be a struct.
    void set_member(std::string_view name, const Value& v) const;

    // The record itself, for runtime calls that read it.
    const RValue& raw() const { return m_v; }
    // For runtime calls that write a result: the old value is released first.
    RValue* out() {
        FreeValue(&m_v);
        return &m_v;
    }
    // The value itself, for operators that change it in place.
    RValue* in_out() { return &m_v; }
    // Hands the reference to the caller; this Value becomes undefined.
    RValue release() {
        RValue v = m_v;
        ResetValue(&m_v);
        return v;
    }

private:
    static Value from_plain(const RValue& v) {
        Value out;
        out.m_v = v;
        return out;
    }
    RValue m_v;
};

static_assert(sizeof(Value) == sizeof(RValue));
