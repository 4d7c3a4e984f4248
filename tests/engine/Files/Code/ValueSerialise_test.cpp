// Values written to and read back from a buffer, and reads of hostile data:
// cut-off streams, absurd or negative counts, endless nesting.
#include "engine/Files/Code/Code_ValueSerialise.h"

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Services/Services_Buffer.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace value_test;

// Little-endian typed values over a byte vector, read back as the engine's
// buffers do: s32 as int32, u64 as int64, f64 as number, texts as strings.
// A wrapping buffer starts over at the end, so it never runs out of data.
class ByteBuffer final : public IBuffer {
public:
    explicit ByteBuffer(bool wraps = false) : m_wraps(wraps) {}

    int32_t Write(int32_t type, const RValue& value) override {
        const RValue args[1] = {value};
        switch (type) {
        case BUFFER_S32: return put(static_cast<int32_t>(ArgInt32(args, 0)));
        case BUFFER_F64: return put(ArgReal(args, 0));
        case BUFFER_U64: return put(ValueToInt64(value));
        case BUFFER_STRING: return WriteCString(ArgString(args, 0));
        default: return -1;
        }
    }

    int32_t Read(int32_t type, RValue* result) override {
        FreeValue(result);
        *result = MakeReal(0);
        switch (type) {
        case BUFFER_S32: {
            int32_t i;
            if (!get(&i)) return fail(result);
            *result = MakeInt32(i);
            return 0;
        }
        case BUFFER_F64: {
            double d;
            if (!get(&d)) return fail(result);
            *result = MakeReal(d);
            return 0;
        }
        case BUFFER_U64: {
            int64_t i;
            if (!get(&i)) return fail(result);
            *result = MakeInt64(i);
            return 0;
        }
        case BUFFER_STRING: {
            if (m_position >= bytes.size()) return fail(result);
            std::string text;
            while (m_position < bytes.size() && bytes[m_position] != 0) text += static_cast<char>(bytes[m_position++]);
            ++m_position;
            SetStringValueN(result, text.data(), text.size());
            return 0;
        }
        default: return -1;
        }
    }

    int32_t WriteCString(const char* text) override {
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return 0;
    }

    template <class T>
    int32_t put(T v) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return 0;
    }
    bool at_end() const { return m_position == bytes.size(); }

    std::vector<unsigned char> bytes;

private:
    template <class T>
    bool get(T* out) {
        if (m_wraps && m_position + sizeof(T) > bytes.size()) m_position = 0;
        if (m_position + sizeof(T) > bytes.size()) return false;
        std::memcpy(out, &bytes[m_position], sizeof(T));
        m_position += sizeof(T);
        return true;
    }
    static int32_t fail(RValue* result) {
        *result = MakeReal(-3);
        return -1;
    }

    bool m_wraps;
    size_t m_position = 0;
};

class ValueSerialiseTest : public EngineTest {};

// Kinds, payloads and texts compared deeply.
void expect_same(const RValue& got, const RValue& want) {
    ASSERT_EQ(KindOf(got), KindOf(want));
    switch (KindOf(want)) {
    case VALUE_STRING: EXPECT_STREQ(StringValueText(got), StringValueText(want)); break;
    case VALUE_ARRAY: {
        ASSERT_NE(got.arr, nullptr);
        ASSERT_EQ(got.arr->length, want.arr->length);
        EXPECT_NE(got.arr, want.arr);
        EXPECT_EQ(got.arr->count, 1);
        EXPECT_EQ(got.arr->owner, nullptr);
        for (int32_t i = 0; i < want.arr->length; ++i) {
            SCOPED_TRACE(i);
            expect_same(got.arr->elements[i], want.arr->elements[i]);
        }
        break;
    }
    case VALUE_OBJECT: EXPECT_EQ(got.obj, nullptr); break;  // only the kind is stored
    default: EXPECT_EQ(got.bits, want.bits); break;
    }
}

struct NamedValue {
    const char* name;
    Value value;
};

TEST_F(ValueSerialiseTest, RoundTripsEveryKindInOrder) {
    const NamedValue cases[] = {
        {"number", Value::real(2.5)},
        {"NaN", Value::real(std::nan(""))},
        {"bool", Value::boolean(true)},
        {"string", Value::string("h\xC3\xA9llo")},
        {"empty string", Value::string("")},
        {"absent string", absent_string()},
        {"int32", Value::int32(-7)},
        {"int64", Value::int64(INT64_MIN)},
        {"ptr", ptr(reinterpret_cast<void*>(uintptr_t{0xDEADBEEF12}))},
        {"undefined", Value()},
        {"null", Value::null()},
        {"unset", Value::unset()},
        {"vec3", kind_only(VALUE_VEC3)},
        {"struct", new_struct()},
        {"empty array", array_of({})},
        {"nested arrays",
         array_of({Value::real(1), Value::string("a"),
                   array_of({Value::boolean(false), array_of({Value::int64(-1)}), array_of({})}), Value()})},
    };
    ByteBuffer buf;
    for (const NamedValue& c : cases) ASSERT_EQ(WriteValueToBuffer(&buf, c.value.raw()), 0) << c.name;
    for (const NamedValue& c : cases) {
        SCOPED_TRACE(c.name);
        RValue out = MakeUndefined();
        SetStringValue(&out, "released before the read");
        ASSERT_TRUE(ReadValueFromBuffer(&buf, &out));
        expect_same(out, c.value.raw());
        FreeValue(&out);
    }
    EXPECT_TRUE(buf.at_end());
}

TEST_F(ValueSerialiseTest, ByteLayout) {
    struct LayoutCase {
        const char* name;
        Value value;
        std::vector<unsigned char> bytes;
    };
    const LayoutCase cases[] = {
        {"int32", Value::int32(5), {7, 0, 0, 0, 5, 0, 0, 0}},
        {"string", Value::string("ab"), {1, 0, 0, 0, 'a', 'b', 0}},
        {"undefined", Value(), {5, 0, 0, 0}},
        {"unset", Value::unset(), {0xFF, 0xFF, 0xFF, 0}},
        {"int64", Value::int64(0x0102030405060708), {10, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"array of bool", array_of({Value::boolean(true)}),
         {2, 0, 0, 0, 1, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer buf;
        ASSERT_EQ(WriteValueToBuffer(&buf, c.value.raw()), 0);
        EXPECT_EQ(buf.bytes, c.bytes);
    }
}

TEST_F(ValueSerialiseTest, CyclesAndDeepNestingAreWrittenAsUndefined) {
    Value cyclic = array_of({Value::real(1), Value()});
    CopyValue(&cyclic.raw().arr->elements[1], &cyclic.raw());
    ByteBuffer buf;
    ASSERT_EQ(WriteValueToBuffer(&buf, cyclic.raw()), 0);
    Value back;
    ASSERT_TRUE(ReadValueFromBuffer(&buf, back.out()));
    EXPECT_EQ(ValueToStdString(back.raw()), "[ 1,undefined ]");

    Value deep = Value::real(7);
    for (int i = 0; i < SERIALISED_VALUE_MAX_DEPTH + 50; ++i) deep = array_of({deep});
    ByteBuffer deep_buf;
    ASSERT_EQ(WriteValueToBuffer(&deep_buf, deep.raw()), 0);
    Value read;
    ASSERT_TRUE(ReadValueFromBuffer(&deep_buf, read.out()));
    int depth = 0;
    const RValue* v = &read.raw();
    while (KindOf(*v) == VALUE_ARRAY && v->arr->length == 1) {
        v = &v->arr->elements[0];
        ++depth;
    }
    EXPECT_EQ(depth, SERIALISED_VALUE_MAX_DEPTH);
    EXPECT_EQ(KindOf(*v), VALUE_UNDEFINED);
}

TEST_F(ValueSerialiseTest, EveryTruncationFailsCleanly) {
    const Value v = array_of({Value::string("text"), array_of({Value::real(1.5), Value::int64(9)}), Value::int32(3)});
    ByteBuffer whole;
    ASSERT_EQ(WriteValueToBuffer(&whole, v.raw()), 0);
    for (size_t cut = 0; cut < whole.bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ByteBuffer part;
        part.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        Value out;
        EXPECT_FALSE(ReadValueFromBuffer(&part, out.out()));
        // Once the kind word is in, what comes back is an empty array.
        if (cut >= 4) {
            ASSERT_EQ(out.kind(), VALUE_ARRAY);
            EXPECT_EQ(out.raw().arr->length, 0);
        }
    }
}

struct HostileCase {
    const char* name;
    std::vector<int32_t> words;
    bool wraps;
    bool ok;
    uint32_t kind;
};

TEST_F(ValueSerialiseTest, HostileInput) {
    const HostileCase cases[] = {
        {"negative count", {VALUE_ARRAY, -5}, false, true, VALUE_ARRAY},
        {"count far beyond the data", {VALUE_ARRAY, INT32_MAX}, false, false, VALUE_ARRAY},
        {"count beyond the data, some elements present",
         {VALUE_ARRAY, 1000000, VALUE_INT32, 1, VALUE_INT32, 2}, false, false, VALUE_ARRAY},
        {"endless nesting", {VALUE_ARRAY, 1}, true, false, VALUE_ARRAY},
        {"endless big arrays", {VALUE_ARRAY, 1 << 23}, true, false, VALUE_ARRAY},
        {"unknown kind", {99}, false, false, VALUE_UNDEFINED},
        {"accessor without its function", {VALUE_ACCESSOR}, false, false, VALUE_UNDEFINED},
        {"upper byte of the kind ignored", {static_cast<int32_t>(0x7F000007), 4}, false, true, VALUE_INT32},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer buf(c.wraps);
        for (int32_t w : c.words) buf.put(w);
        Value out;
        EXPECT_EQ(ReadValueFromBuffer(&buf, out.out()), c.ok);
        ASSERT_EQ(out.kind(), c.kind);
        if (c.kind == VALUE_ARRAY) {
            EXPECT_EQ(out.raw().arr->length, 0);
        }
    }
}

}  // namespace
