#pragma once
// Script values: the 16-byte RValue record, its kinds and reference rules,
// the reference-counted text record and value hashing.
//
// [SECTION] Kinds and flags
// [SECTION] RValue and RefString records
// [SECTION] Reference rules (ReleaseValue, CopyValue, AssignValue, ...)
// [SECTION] Strings, kind names, hashing

#include <cstddef>
#include <cstdint>

struct RefString;
struct RefDynamicArrayOfRValue;
class ZBObjectBase;

// [SECTION] Kinds and flags
// Kind numbers are part of stored and compiled data. Tables that must change
// with this list: KIND_NAMES (Code_Value.cpp), the conversion tables
// (Code_ValueConvert.cpp), ValueToString (Code_ValueText.cpp).
enum RValueKind : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_VEC44 = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_UNSET = 0x00FFFFFF,
};

constexpr uint32_t KIND_MASK = 0x00FFFFFF;
// Bit n set: kind n holds a reference (string, array, object).
constexpr uint32_t REFERENCE_KIND_MASK = 0x46;

constexpr uint32_t VALUE_FLAG_ENUMERABLE = 1u << 0;
constexpr uint32_t VALUE_FLAG_CONFIGURABLE = 1u << 1;
constexpr uint32_t VALUE_FLAG_WRITABLE = 1u << 2;
constexpr uint32_t VALUE_FLAG_OWNS_PTR = 1u << 3;

// Something a kind-3 value may own outright (flags bit 3): released by
// deleting it through its virtual destructor.
class OwnedPtrObject {
public:
    virtual ~OwnedPtrObject() = default;
};

// [SECTION] RValue and RefString records
struct RValue {
    union {
        double real;
        int32_t i32;
        int64_t i64;
        void* ptr;
        RefString* str;
        RefDynamicArrayOfRValue* arr;
        ZBObjectBase* obj;
        uint64_t bits;
    };
    uint32_t flags;
    uint32_t kind;
};

static_assert(sizeof(RValue) == 16, "RValue is a 16-byte record");
static_assert(alignof(RValue) == 8);
static_assert(offsetof(RValue, flags) == 8);
static_assert(offsetof(RValue, kind) == 12);

struct RefString {
    char* text;      // UTF-8, NUL-terminated; null reads as ""
    int32_t count;   // reference count, 1 when made
    int32_t length;  // bytes, without the NUL
};

static_assert(sizeof(RefString) == 16);
static_assert(offsetof(RefString, count) == 8);
static_assert(offsetof(RefString, length) == 12);

inline uint32_t KindOf(const RValue& v) { return v.kind & KIND_MASK; }

inline bool KindHoldsReference(uint32_t kind) {
    return ((REFERENCE_KIND_MASK >> (kind & 31)) & 1) != 0;
}

inline bool HoldsReference(const RValue& v) { return KindHoldsReference(v.kind); }

// [SECTION] Reference rules
// Gives up what v holds; kind and flags are left for the caller to reset.
void ReleaseValue(RValue* v);
// After the caller copied kind and flags: copy the payload, take the reference.
void CopyValueReference(RValue* dst, const RValue* src);
// dst and src must be different slots.
void CopyValue(RValue* dst, const RValue* src);
// The assignment of script code; safe for the same slot and for src inside dst.
RValue* AssignValue(RValue* dst, const RValue* src);

// Payload 0, flags 0, kind undefined. Does not release.
inline void ResetValue(RValue* v) {
    v->bits = 0;
    v->flags = 0;
    v->kind = VALUE_UNDEFINED;
}

// Release then reset: the usual way to clear a slot that may hold a reference.
inline void FreeValue(RValue* v) {
    if (HoldsReference(*v) || (KindOf(*v) == VALUE_PTR && (v->flags & VALUE_FLAG_OWNS_PTR)))
        ReleaseValue(v);
    ResetValue(v);
}

// A value of a kind that holds no reference, from its payload bits.
inline RValue MakePlainValue(uint32_t kind, uint64_t bits) {
    RValue v;
    v.bits = bits;
    v.flags = 0;
    v.kind = kind;
    return v;
}
inline RValue MakeReal(double d) {
    RValue v = MakePlainValue(VALUE_REAL, 0);
    v.real = d;
    return v;
}
inline RValue MakeBool(bool b) {
    RValue v = MakePlainValue(VALUE_BOOL, 0);
    v.real = b ? 1.0 : 0.0;
    return v;
}
inline RValue MakeInt32(int32_t i) {
    RValue v = MakePlainValue(VALUE_INT32, 0);
    v.i32 = i;
    return v;
}
inline RValue MakeInt64(int64_t i) { return MakePlainValue(VALUE_INT64, static_cast<uint64_t>(i)); }
inline RValue MakePtr(void* p) { return MakePlainValue(VALUE_PTR, reinterpret_cast<uintptr_t>(p)); }
inline RValue MakeUndefined() { return MakePlainValue(VALUE_UNDEFINED, 0); }
inline RValue MakeNull() { return MakePlainValue(VALUE_NULL, 0); }
inline RValue MakeUnset() { return MakePlainValue(VALUE_UNSET, 0); }

// [SECTION] Strings, kind names, hashing
// Releases v, then makes it a new string (count 1) holding a copy of text.
RefString* SetStringValue(RValue* v, const char* text);
// As SetStringValue, for text that is not NUL-terminated.
RefString* SetStringValueN(RValue* v, const char* text, size_t length);
void RefStringRelease(RefString* s);
inline const char* RefStringText(const RefString* s) {
    return (s != nullptr && s->text != nullptr) ? s->text : "";
}
// Text of a string value; "" for an absent record or text.
inline const char* StringValueText(const RValue& v) { return RefStringText(v.str); }

// The process-wide lock taken when a RefString count is lowered.
void StringLockEnter();
void StringLockLeave();

const char* ValueKindName(const RValue& v);
uint32_t ValueHash(const RValue& v);

// The table is a compile-time constant (base/crc32.h); the start-up steps
// that build it first have nothing left to do.
inline void Crc32InitTable() {}
uint32_t Crc32Buffer(const void* bytes, size_t count);
uint32_t Crc32String(const char* text);
