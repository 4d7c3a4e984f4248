// String value operations of compiled code: records from texts, shared
// texts, copies, joins and the small text utilities. Leaks and double frees
// are caught by the sanitizer build.
#include "engine/Files/Code/Code_StringOps.h"

#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Platform/MemoryManager.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using StringOpsTest = EngineTest;

TEST_F(StringOpsTest, MakeStringValueOfAMissingTextReadsEmpty) {
    RValue v = MakeReal(3);
    v.flags = VALUE_FLAG_WRITABLE;
    RefString* record = MakeStringValue(&v, nullptr);
    EXPECT_EQ(KindOf(v), VALUE_STRING);
    EXPECT_EQ(v.str, record);
    EXPECT_STREQ(StringValueText(v), "");
    EXPECT_EQ(record->length, 0);
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(v.flags, VALUE_FLAG_WRITABLE);  // left as it was
    FreeValue(&v);

    RefString made;
    NewRefStringFromText(&made, "héllo");
    EXPECT_EQ(made.length, 6);  // bytes, not characters
    EXPECT_STREQ(made.text, "héllo");
    FreeText(made.text);
}

TEST_F(StringOpsTest, SharedTextOutlivesItsReadersAndIsFreedOnce) {
    RValue holder = MakeUndefined();
    SetStringValue(&holder, "caption");
    RefString* record = holder.str;
    {
        Value first;
        Value second = Value::real(1);
        SetStringValueShared(first.out(), record);
        SetStringValueShared(const_cast<RValue*>(&second.raw()), record);
        EXPECT_EQ(record->count, 3);
        EXPECT_EQ(second.as_string(), "caption");
        EXPECT_EQ(second.raw().flags, 0u);
    }
    EXPECT_EQ(record->count, 1);
    EXPECT_STREQ(StringValueText(holder), "caption");
    SetStringValue(&holder, "replaced");  // the last holder lets go: freed here, once
    FreeValue(&holder);
}

TEST_F(StringOpsTest, CopiesAndJoins) {
    struct Case {
        const char* label;
        const char* a;
        const char* b;
        const char* joined;  // null: none
    };
    const Case cases[] = {
        {"both", "ab", "cd", "abcd"},
        {"second missing", "ab", nullptr, "ab"},
        {"first missing", nullptr, "cd", "cd"},
        {"both missing", nullptr, nullptr, nullptr},
        {"empty texts", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        char* joined = ConcatStrings(c.a, c.b);
        if (c.joined == nullptr) {
            EXPECT_EQ(joined, nullptr);
            continue;
        }
        ASSERT_NE(joined, nullptr);
        EXPECT_STREQ(joined, c.joined);
        EXPECT_NE(joined, c.a);  // always a new block
        EXPECT_NE(joined, c.b);
        EXPECT_TRUE(MemOwnsBlock(joined));  // a pool element once the pools are on
        FreeText(joined);
    }
    EXPECT_EQ(DuplicateString(nullptr), nullptr);
}

TEST_F(StringOpsTest, TextUtilities) {
    const char noZero[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    EXPECT_EQ(TextLengthBounded(noZero, 8), 8u);
    EXPECT_EQ(TextLengthBounded("ab\0cd", 5), 2u);
    EXPECT_EQ(TextLengthBounded("abc", 0), 0u);
    EXPECT_STREQ(EmptyText(), "");

    struct Case {
        int32_t value;
        int radix;
        const char* text;
    };
    const Case cases[] = {
        {255, 16, "ff"}, {-5, 10, "-5"}, {-1, 16, "ffffffff"}, {0, 2, "0"}, {INT32_MIN, 10, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[40];
        EXPECT_STREQ(IntToText(c.value, buffer, c.radix), c.text);
    }

    RValue v = MakeUndefined();
    v.kind = VALUE_STRING | 0x5A000000u;  // high bits are not part of the kind
    EXPECT_EQ(ValueKindOf(v), static_cast<uint32_t>(VALUE_STRING));
}

}  // namespace
