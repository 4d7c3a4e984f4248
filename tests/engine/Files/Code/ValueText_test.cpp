// Values as text: the rendering rules, buffer and builder growth, the visited
// set, and the frame arena that must never move texts it has handed out.
#include "engine/Files/Code/Code_ValueText.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/ValueTestSupport.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace value_test;

class ValueTextTest : public EngineTest {
protected:
    void TearDown() override {
        EXPECT_EQ(g_ValueToStringNesting, 0);
        EXPECT_EQ(g_ValueToStringQuoteDepth, 0);
        EXPECT_EQ(VisitedSetCount(), 0);
        EngineTest::TearDown();
    }
};

struct RenderCase {
    const char* name;
    Value value;
    std::string want;
};

TEST_F(ValueTextTest, RendersEveryKind) {
    Value with_member = new_struct();
    SetObjectMember(with_member.raw().obj, "toString", &Value::string("not callable").raw());
    const RenderCase cases[] = {
        {"whole number", Value::real(3.0), "3"},
        {"fraction", Value::real(2.5), "2.50"},
        {"rounded by the C library", Value::real(2.675), "2.67"},
        {"tie to even", Value::real(0.125), "0.12"},
        {"minus zero", Value::real(-0.0), "0"},
        {"NaN", Value::real(std::nan("")), "NaN"},
        {"infinity", Value::real(INFINITY), "inf"},
        {"minus infinity", Value::real(-INFINITY), "-inf"},
        {"1e18 is integral", Value::real(1e18), "1000000000000000000"},
        {"1e20 is beyond int64", Value::real(1e20), "100000000000000000000.00"},
        {"smallest int64", Value::real(-9223372036854775808.0), "-9223372036854775808"},
        {"2^63 is beyond int64", Value::real(9223372036854775808.0), "9223372036854775808.00"},
        {"int32", Value::int32(-5), "-5"},
        {"int64", Value::int64(INT64_MAX), "9223372036854775807"},
        {"bool true", Value::boolean(true), "1"},
        {"bool false", Value::boolean(false), "0"},
        {"undefined", Value(), "undefined"},
        {"null ptr", ptr(nullptr), "null"},
        {"ptr", ptr(reinterpret_cast<void*>(uintptr_t{0xABC})), "0000000000000ABC"},
        {"bare string unquoted", Value::string("a"), "a"},
        {"absent string", absent_string(), ""},
        {"empty array", array_of({}), "[  ]"},
        {"nested array", array_of({Value::real(1), Value::string("a"), array_of({})}), "[ 1,\"a\",[  ] ]"},
        {"strings quoted at every depth", array_of({array_of({Value::string("x")})}), "[ [ \"x\" ] ]"},
        {"same array twice is no recursion", [] {
             const Value inner = array_of({Value::real(1)});
             return array_of({inner, inner});
         }(), "[ [ 1 ],[ 1 ] ]"},
        {"null struct", kind_only(VALUE_OBJECT), "null"},
        {"struct without toString", new_struct(), ""},
        {"struct whose toString is not callable", with_member, ""},
        {"vec3", kind_only(VALUE_VEC3), ""},
        {"null", Value::null(), ""},
        {"accessor", kind_only(VALUE_ACCESSOR), ""},
        {"iterator", kind_only(VALUE_ITERATOR), ""},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValueToStdString(c.value.raw()), c.want);
    }
}

TEST_F(ValueTextTest, NestedArrayIsFourteenCharacters) {
    const Value v = array_of({Value::real(1), Value::string("a"), array_of({})});
    EXPECT_EQ(ValueToStdString(v.raw()).size(), 14u);
}

TEST_F(ValueTextTest, LargestNumbersFitTheNumberBuffer) {
    const std::string text = ValueToStdString(Value::real(-DBL_MAX).raw());
    EXPECT_EQ(text.size(), 313u);
    EXPECT_EQ(text.substr(0, 17), "-1797693134862315");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

TEST_F(ValueTextTest, SelfContainingArrayRendersTheWarningOnce) {
    Value a = array_of({Value::real(1), Value()});
    CopyValue(&a.raw().arr->elements[1], &a.raw());
    EXPECT_EQ(ValueToStdString(a.raw()), "[ 1,\"Warning: recursive array found\" ]");
}

TEST_F(ValueTextTest, UnsetRaisesAndLeavesNoRenderingState) {
    const Value v = array_of({Value::real(1), array_of({Value::unset()})});

    SetErrorReportsSuppressed(true);
    EXPECT_EQ(ValueToStdString(v.raw()), "[ 1,[  ] ]");
    EXPECT_TRUE(ErrorHappenedFlag());

    // Raised from two arrays deep: depth counters and visited set unwind.
    SetErrorReportsSuppressed(false);
    EXPECT_EQ(raised_message([&] { ValueToStdString(v.raw()); }), "STRING argument is unset");
}

TEST_F(ValueTextTest, BufferGrowsToTwiceOrToWhatIsNeeded) {
    size_t capacity = 4;
    char* start = static_cast<char*>(ScratchAlloc(capacity));
    std::memcpy(start, "ab", 3);
    char* cursor = start + 2;

    const Value undefined;
    ValueToString(&cursor, &start, &capacity, &undefined.raw());  // needs 12: more than twice 4
    EXPECT_EQ(capacity, 12u);
    const Value three = Value::real(3);
    ValueToString(&cursor, &start, &capacity, &three.raw());  // needs 13: twice 12
    EXPECT_EQ(capacity, 24u);
    EXPECT_STREQ(start, "abundefined3");
    EXPECT_EQ(cursor, start + 12);
    ScratchFree(start);

    char* none = nullptr;
    char* none_cursor = nullptr;
    size_t none_capacity = 0;
    ValueToString(&none_cursor, &none, &none_capacity, &three.raw());
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none, "3");
    ScratchFree(none);
}

TEST_F(ValueTextTest, TextBuilderAppendsAndGrowsByHalf) {
    TextBuilder b;
    TextBuilderAppendValue(&b, &Value::string("abc").raw());  // needs 4
    EXPECT_EQ(b.capacity, 6u);
    TextBuilderAppendValue(&b, &Value::string("defg").raw());  // needs 8: 1.5 x 8 beats 1.5 x 6
    EXPECT_EQ(b.capacity, 12u);
    TextBuilderAppendValue(&b, &Value::real(2.5).raw());
    EXPECT_STREQ(b.storage, "abcdefg2.50");
    EXPECT_EQ(b.length, 11u);

    SetErrorReportsSuppressed(true);
    TextBuilderAppendValue(&b, &Value().raw());
    EXPECT_TRUE(ErrorHappenedFlag());
    EXPECT_EQ(b.length, 11u);
    SetErrorReportsSuppressed(false);
    EXPECT_EQ(raised_message([&] { TextBuilderAppendValue(&b, &Value().raw()); }),
              "unable to add undefined to a string");

    TextBufferFree(&b);
    EXPECT_EQ(b.storage, nullptr);
    EXPECT_EQ(b.capacity, 0u);
    EXPECT_EQ(b.length, 0u);
}

class CaptureConsole final : public tagIConsole {
public:
    int VOutput(const char* format, va_list args) override {
        char buffer[256];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        text += buffer;
        return n;
    }
    std::string text;
};

TEST_F(ValueTextTest, VisitedSetKeepsOrderAndRefusesAWrongRemoval) {
    char cells[5];
    struct Insert {
        const void* address;
        int32_t position;
    };
    const Insert inserts[] = {{&cells[2], 0}, {&cells[0], 0}, {&cells[4], 2}, {&cells[1], 1}};
    for (const Insert& in : inserts) EXPECT_EQ(VisitedSetInsert(in.address), in.position);
    EXPECT_TRUE(VisitedSetContains(&cells[1]));
    EXPECT_FALSE(VisitedSetContains(&cells[3]));

    CaptureConsole console;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &console;
    VisitedSetRemove(0, &cells[4]);  // position 0 holds cells[0]
    VisitedSetRemove(9, &cells[4]);  // no such position
    g_DebugConsole = saved;
    EXPECT_EQ(console.text, "This should not happen\nThis should not happen\n");
    EXPECT_EQ(VisitedSetCount(), 4);

    const Insert removals[] = {{&cells[1], 1}, {&cells[4], 2}, {&cells[0], 0}, {&cells[2], 0}};
    for (const Insert& r : removals) VisitedSetRemove(r.position, r.address);
    EXPECT_EQ(VisitedSetCount(), 0);
}

TEST_F(ValueTextTest, FrameArenaNeverMovesWhatItHandedOut) {
    struct Block {
        unsigned char* p;
        size_t n;
    };
    const auto run_frame = [](std::vector<Block>& blocks) {
        blocks.clear();
        // Far beyond any first block, so the arena grows several times.
        for (size_t i = 0; i < 300; ++i) {
            const size_t n = 1 + (i * 37) % 2000;
            auto* p = static_cast<unsigned char*>(FrameArenaAlloc(n));
            std::memset(p, static_cast<int>(i & 0xFF), n);
            blocks.push_back({p, n});
        }
        for (size_t i = 0; i < blocks.size(); ++i) {
            for (size_t k = 0; k < blocks[i].n; ++k)
                if (blocks[i].p[k] != (i & 0xFF)) return false;
        }
        return true;
    };
    std::vector<Block> first;
    std::vector<Block> second;
    std::vector<Block> third;
    FrameArenaReset();
    EXPECT_TRUE(run_frame(first));
    FrameArenaReset();
    EXPECT_TRUE(run_frame(second));
    FrameArenaReset();
    EXPECT_TRUE(run_frame(third));
    // After the first frame the arena is one block that holds a whole frame.
    for (size_t i = 0; i < second.size(); ++i) ASSERT_EQ(second[i].p, third[i].p) << i;
    FrameArenaReset();
}

TEST_F(ValueTextTest, ArgStringTextsLiveUntilTheFrameEnds) {
    FrameArenaReset();
    std::vector<const char*> texts;
    for (int i = 0; i < 5000; ++i) {
        const RValue args[1] = {MakeReal(i + 0.5)};
        texts.push_back(ArgString(args, 0));
    }
    for (int i = 0; i < 5000; ++i) {
        char want[32];
        std::snprintf(want, sizeof want, "%d.50", i);
        ASSERT_STREQ(texts[static_cast<size_t>(i)], want);
    }
    FrameArenaReset();
}

}  // namespace
