// Reference rules of script values: copies, assignment, release, strings,
// kind names and hashing. Leaks and double releases are caught by the
// sanitizer build these tests run under.
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class ValueTest : public EngineTest {};

RValue make_string(const char* text) {
    RValue v = MakeUndefined();
    SetStringValue(&v, text);
    return v;
}

TEST_F(ValueTest, RecordLayoutAndReferenceKinds) {
    struct Case {
        uint32_t kind;
        bool holds;
    };
    const Case cases[] = {
        {VALUE_REAL, false},   {VALUE_STRING, true}, {VALUE_ARRAY, true},  {VALUE_PTR, false},
        {VALUE_UNDEFINED, false}, {VALUE_OBJECT, true}, {VALUE_INT32, false}, {VALUE_INT64, false},
        {VALUE_NULL, false},   {VALUE_BOOL, false},  {VALUE_UNSET, false},
        // The upper byte of the kind word carries nothing.
        {0xAB000001u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(KindHoldsReference(c.kind), c.holds);
    }
}

TEST_F(ValueTest, StringCountsAcrossCopiesAndRelease) {
    RValue a = make_string("hello");
    RefString* rec = a.str;
    RValue b = MakeUndefined();
    RValue c = MakeUndefined();
    CopyValue(&b, &a);
    CopyValue(&c, &b);
    EXPECT_EQ(rec->count, 3);
    EXPECT_EQ(rec->length, 5);
    EXPECT_STREQ(StringValueText(c), "hello");

    FreeValue(&a);
    EXPECT_EQ(rec->count, 2);
    FreeValue(&b);
    EXPECT_EQ(rec->count, 1);
    EXPECT_EQ(KindOf(b), VALUE_UNDEFINED);
    FreeValue(&c);  // frees the text exactly once (sanitizers check)
}

TEST_F(ValueTest, AssignmentKeepsCountsHonest) {
    RValue a = make_string("same");
    RefString* rec = a.str;

    // To itself: nothing changes.
    AssignValue(&a, &a);
    EXPECT_EQ(rec->count, 1);

    // To a slot already holding the same record: count unchanged.
    RValue b = MakeUndefined();
    CopyValue(&b, &a);
    ASSERT_EQ(rec->count, 2);
    AssignValue(&b, &a);
    EXPECT_EQ(rec->count, 2);

    // Overwriting with a number gives up the reference.
    RValue n = MakeReal(4.0);
    AssignValue(&b, &n);
    EXPECT_EQ(rec->count, 1);
    EXPECT_EQ(KindOf(b), VALUE_REAL);
    EXPECT_EQ(b.real, 4.0);

    // Overwriting the last holder with another string frees the old text.
    RValue other = make_string("other");
    AssignValue(&a, &other);
    EXPECT_EQ(a.str, other.str);
    EXPECT_EQ(other.str->count, 2);
    FreeValue(&a);
    FreeValue(&other);
}

TEST_F(ValueTest, AssignFromInsideTheOverwrittenArray) {
    // dst's old array holds the source: the source must survive dst's release.
    RValue arr = MakeUndefined();
    RefDynamicArrayOfRValue* a = SetArrayValue(&arr, 1);
    SetStringValue(&a->elements[0], "inner");
    RValue dst = MakeUndefined();
    CopyValue(&dst, &arr);
    EXPECT_EQ(a->count, 2);
    AssignValue(&dst, &a->elements[0]);
    EXPECT_EQ(a->count, 1);
    EXPECT_STREQ(StringValueText(dst), "inner");
    EXPECT_EQ(dst.str->count, 2);
    FreeValue(&dst);
    FreeValue(&arr);
}

TEST_F(ValueTest, ArrayCountsAndOwner) {
    int owner_token = 0;
    g_CurrentArrayOwner = &owner_token;
    RValue a = MakeUndefined();
    RefDynamicArrayOfRValue* arr = SetArrayValue(&a, 3);
    EXPECT_EQ(arr->owner, nullptr);  // not recorded until a copy or release
    RValue b = MakeUndefined();
    CopyValue(&b, &a);
    EXPECT_EQ(arr->count, 2);
    EXPECT_EQ(arr->owner, &owner_token);
    ReleaseValue(&b);
    ResetValue(&b);
    EXPECT_EQ(arr->count, 1);
    g_CurrentArrayOwner = nullptr;
    FreeValue(&a);
    EXPECT_EQ(arr->count, 0);  // the collector reclaims it, not the count
}

TEST_F(ValueTest, SetStringValueEdgeCases) {
    RValue v = MakeUndefined();
    RefString* rec = SetStringValue(&v, nullptr);
    EXPECT_EQ(rec->text, nullptr);
    EXPECT_EQ(rec->length, 0);
    EXPECT_STREQ(StringValueText(v), "");

    // Replacing a string releases the old record first.
    SetStringValue(&v, "x\xC3\xA9");
    EXPECT_EQ(v.str->length, 3);
    EXPECT_EQ(v.flags, 0u);
    FreeValue(&v);

    RValue n = MakeUndefined();
    SetStringValueN(&n, "ab\0cd", 5);
    EXPECT_EQ(n.str->length, 5);
    EXPECT_EQ(std::memcmp(n.str->text, "ab\0cd", 6), 0);
    FreeValue(&n);
}

TEST_F(ValueTest, KindNames) {
    RValue method_value = MakeUndefined();
    ZBObjectBase* method = SetStructValue(&method_value);
    method->objectKind = OBJECT_KIND_METHOD;
    RValue struct_value = MakeUndefined();
    SetStructValue(&struct_value);
    RValue null_object = MakeUndefined();
    null_object.kind = VALUE_OBJECT;
    RValue str = make_string("s");

    struct Case {
        const char* name;
        RValue value;
    };
    const Case cases[] = {
        {"number", MakeReal(1)},          {"string", str},
        {"undefined", MakeUndefined()},   {"int32", MakeInt32(1)},
        {"int64", MakeInt64(1)},          {"bool", MakeBool(true)},
        {"null", MakeNull()},             {"ptr", MakePtr(nullptr)},
        {"method", method_value},         {"struct", struct_value},
        {"struct", null_object},          {"unknown", MakeUnset()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(ValueKindName(c.value), c.name);
    }
    RValue odd = MakeUndefined();
    odd.kind = 42;
    EXPECT_STREQ(ValueKindName(odd), "unknown");
    FreeValue(&str);
}

TEST_F(ValueTest, Crc32) {
    // Reflected polynomial, start 0xFFFFFFFF, no final inversion.
    struct Case {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {
        {"", 0xFFFFFFFFu},
        {"123456789", ~0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", ~0x414FA339u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Crc32String(c.text), c.crc);
        EXPECT_EQ(Crc32Buffer(c.text, std::strlen(c.text)), c.crc);
    }
}

TEST_F(ValueTest, ValueHash) {
    RValue s1 = make_string("abc");
    RValue s2 = make_string("abc");
    EXPECT_NE(s1.str, s2.str);
    EXPECT_EQ(ValueHash(s1), ValueHash(s2));
    EXPECT_EQ(ValueHash(s1), Crc32String("abc"));

    RValue absent = MakeUndefined();
    absent.kind = VALUE_STRING;
    EXPECT_EQ(ValueHash(absent), 0u);
    RValue empty_text = MakeUndefined();
    SetStringValue(&empty_text, nullptr);
    EXPECT_EQ(ValueHash(empty_text), 0xFFFFFFFFu);

    struct Case {
        const char* name;
        RValue value;
        uint32_t hash;
    };
    const Case cases[] = {
        {"number", MakeReal(42.9), 42u},
        {"negative", MakeReal(-3.5), static_cast<uint32_t>(-3)},
        {"too large", MakeReal(1e12), 0x80000000u},
        {"nan", MakeReal(std::nan("")), 0x80000000u},
        {"undefined", MakeUndefined(), 1u},
        {"int32", MakeInt32(-1), 0xFFFFFFFFu},
        {"int64 low bits", MakeInt64(0x1234567800000009LL), 9u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValueHash(c.value), c.hash);
    }

    // Equal elements, different arrays: different hashes.
    RValue a = MakeUndefined();
    RValue b = MakeUndefined();
    SetArrayValue(&a, 2);
    SetArrayValue(&b, 2);
    EXPECT_NE(ValueHash(a), ValueHash(b));

    FreeValue(&s1);
    FreeValue(&s2);
    FreeValue(&empty_text);
    FreeValue(&a);
    FreeValue(&b);
}

TEST_F(ValueTest, HashOfUnsetIsAnError) {
    SetErrorReportsSuppressed(true);
    SetErrorHappenedFlag(false);
    ValueHash(MakeUnset());
    EXPECT_TRUE(ErrorHappenedFlag());
    SetErrorReportsSuppressed(false);
    EXPECT_THROW(ValueHash(MakeUnset()), ZBVSLException);
}

TEST_F(ValueTest, WrapperOwnsExactlyOneReference) {
    Value s = Value::string("text");
    const RefString* rec = s.raw().str;
    {
        Value copy = s;
        EXPECT_EQ(rec->count, 2);
        Value moved = std::move(copy);
        EXPECT_EQ(rec->count, 2);
        EXPECT_TRUE(copy.is_undefined());
        moved = Value::real(1);
        EXPECT_EQ(rec->count, 1);
        moved = s;
        EXPECT_EQ(rec->count, 2);
        moved = moved;  // self-assignment
        EXPECT_EQ(rec->count, 2);
    }
    EXPECT_EQ(rec->count, 1);
    EXPECT_EQ(s.as_string(), "text");

    std::vector<Value> many(100, s);
    EXPECT_EQ(rec->count, 101);
    many.clear();
    EXPECT_EQ(rec->count, 1);

    RValue raw = s.release();
    EXPECT_TRUE(s.is_undefined());
    Value back = Value::adopt(&raw);
    EXPECT_EQ(rec->count, 1);
    EXPECT_EQ(KindOf(raw), VALUE_UNDEFINED);
}

// [SECTION] The checked face

TEST_F(ValueTest, FaceTellsKindsAndConvertsByTheScriptRules) {
    struct Case {
        const char* name;
        Value v;
        bool number;
        double real;
        bool truth;
    };
    const Case cases[] = {
        {"real", Value::real(2.5), true, 2.5, true},
        {"bool", Value::boolean(true), true, 1, true},
        {"int32", Value::int32(-7), true, -7, false},
        {"int64", Value::int64(int64_t{1} << 40), true, 1099511627776.0, true},
        {"string", Value::string("12.5"), false, 12.5, true},
        {"undefined", Value{}, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.is_number(), c.number);
        if (c.number) { EXPECT_EQ(c.v.as_number(), c.real); }
        if (!c.v.is_undefined()) {  // undefined is no number: an error
            EXPECT_EQ(c.v.to_real(), c.real);
            EXPECT_EQ(c.v.to_int64(), static_cast<int64_t>(c.real));
        }
        EXPECT_EQ(c.v.to_bool(), c.truth);
    }
    EXPECT_EQ(Value::real(3).to_string(), "3");
    EXPECT_EQ(Value::string("x").to_string(), "x");
}

TEST_F(ValueTest, FaceReadsAndWritesStructMembers) {
    Value s;
    SetStructValue(s.out());
    s.set_member("hp", Value::real(5));
    EXPECT_EQ(s.member("hp").as_real(), 5);
    EXPECT_TRUE(s.member("missing").is_undefined());
    EXPECT_TRUE(Value::real(1).member("hp").is_undefined()) << "no struct, no members";
}

using ValueDeathTest = ValueTest;

TEST_F(ValueDeathTest, ReadingAnotherKindStopsTheProcess) {
    // Before the checks these read the union's bits as a double or as a
    // string pointer.
    struct Case {
        const char* name;
        void (*read)();
        const char* check;
    };
    static const Case CASES[] = {
        {"int32 as real", [] { static_cast<void>(Value::int32(3).as_real()); }, "is_real"},
        {"int64 as real", [] { static_cast<void>(Value::int64(3).as_real()); }, "is_real"},
        {"string as real", [] { static_cast<void>(Value::string("3").as_real()); }, "is_real"},
        {"string as number", [] { static_cast<void>(Value::string("3").as_number()); }, "is_number"},
        {"real as string", [] { static_cast<void>(Value::real(3).as_string()); }, "is_string"},
        {"int64 as string", [] { static_cast<void>(Value::int64(3).as_string()); }, "is_string"},
        {"undefined as string", [] { static_cast<void>(Value{}.as_string()); }, "is_string"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.read(), c.check);
    }
}

}  // namespace
