// The object layer's conversions: number texts (white space, hexadecimal,
// infinities, leftovers), objects through valueOf / toString, and the
// built-ins that take a digit-first text as a number.
#include "engine/Files/Code/Code_ScriptObject.h"

#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Function/Function_Math.h"
#include "engine/Files/Function/Function_String.h"
#include "engine/Files/Support/Support_DsBuiltins.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Services/Services_Script.h"

#include "support/builtin_call.h"
#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace value_test;

class ScriptObjectTest : public EngineTest {};

const double NaN = std::nan("");

TEST_F(ScriptObjectTest, NumberTexts) {
    struct Case {
        const char* text;
        double want;
        bool int64;  // comes back as an int64 even without asking
    };
    const Case cases[] = {
        {"0x1F", 31, false},
        {"0X1f", 31, false},
        {"0x", NaN, false},
        {"0xg", NaN, false},
        {"0xFFFFFFFFF", 68719476735.0, true},
        {"12px", NaN, false},
        {"12", 12, false},
        {"2.6", 2.6, false},
        {"-2.5", -2.5, false},
        {"+7", 7, false},
        {".5", 0.5, false},
        {"1e3", 1000, false},
        {" ", 0, false},
        {"", 0, false},
        {"Infinity", INFINITY, false},
        {"-Infinity", -INFINITY, false},
        {"+Infinity", INFINITY, false},
        {"Infinityx", NaN, false},
        {"\t 42 \n", 42, false},
        {"\xC2\xA0" "5\xE2\x80\xA8", 5, false},    // no-break space, line separator
        {"\xE3\x80\x80" "8\xEF\xBB\xBF", 8, false},  // ideographic space, byte order mark
        {"5\xC3\xA9", NaN, false},                 // a letter left over
        {"abc", NaN, false},
        {"1 2", NaN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RValue got = TextToNumber(c.text, false);
        ASSERT_EQ(KindOf(got), c.int64 ? VALUE_INT64 : VALUE_REAL);
        const double d = c.int64 ? static_cast<double>(got.i64) : got.real;
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(d)) << d;
        else
            EXPECT_EQ(d, c.want);
    }
    // Asked for, every hexadecimal text is an int64; decimal ones never.
    EXPECT_EQ(KindOf(TextToNumber("0x10", true)), VALUE_INT64);
    EXPECT_EQ(TextToNumber("0x10", true).i64, 16);
    EXPECT_EQ(KindOf(TextToNumber("16", true)), VALUE_REAL);
    EXPECT_EQ(ArgInt64(std::vector<RValue>{Value::string("0x7FFFFFFFFFFFFFFF").raw()}.data(), 0), INT64_MAX);
}

TEST_F(ScriptObjectTest, ValuesToNumbers) {
    EXPECT_EQ(ToNumber(Value::int32(-4).raw()), -4.0);
    EXPECT_EQ(ToNumber(Value::int64(int64_t{1} << 40).raw()), 1099511627776.0);
    EXPECT_EQ(ToNumber(Value::null().raw()), 0.0);
    EXPECT_EQ(ToNumber(Value().raw()), 0.0);
    EXPECT_EQ(ToNumber(Value::boolean(true).raw()), 1.0);
    EXPECT_EQ(ToNumber(Value::string("3.5").raw()), 3.5);
    // A struct without valueOf or toString has no primitive value.
    EXPECT_TRUE(std::isnan(ToNumber(new_struct().raw())));
    SetErrorReportsSuppressed(true);
    RValue out = MakeUndefined();
    EXPECT_EQ(ToPrimitive(&out, array_of({}).raw(), PRIMITIVE_HINT_NUMBER), SCRIPT_STATUS_FAILED);
    SetErrorReportsSuppressed(false);
    EXPECT_EQ(raised_message([&] { ToPrimitive(&out, array_of({}).raw(), PRIMITIVE_HINT_NUMBER); }),
              "unhandled type for F_JS_ToPrimitive (2)");
}

// valueOf answers "12" and toString answers "7": numbers ask valueOf first,
// strings toString first; a member that answers no primitive is passed over.
void value_of(RValue& result, CInstance*, CInstance*, int, RValue*) { SetStringValue(&result, "12"); }
void to_string(RValue& result, CInstance*, CInstance*, int, RValue*) { SetStringValue(&result, "7"); }
void gives_struct(RValue& result, CInstance*, CInstance*, int, RValue*) { SetStructValue(&result); }

Value builtin_method(TRoutine fn) {
    Value m;
    NewScriptRefValue(m.out());
    static_cast<CScriptRef*>(m.raw().obj)->builtin = fn;
    return m;
}

TEST_F(ScriptObjectTest, ObjectsGiveTheirPrimitiveValue) {
    const Value s = new_struct();
    ObjectSetMemberValue(s.raw().obj, "valueOf", &builtin_method(value_of).raw(), 7);
    ObjectSetMemberValue(s.raw().obj, "toString", &builtin_method(to_string).raw(), 7);
    EXPECT_EQ(ToNumber(s.raw()), 12.0);
    EXPECT_EQ(ValueToReal(s.raw()), 12.0);
    Value primitive;
    ASSERT_EQ(ToPrimitive(primitive.out(), s.raw(), PRIMITIVE_HINT_STRING), SCRIPT_STATUS_DONE);
    EXPECT_STREQ(StringValueText(primitive.raw()), "7");

    ObjectSetMemberValue(s.raw().obj, "valueOf", &builtin_method(gives_struct).raw(), 7);
    EXPECT_EQ(ToNumber(s.raw()), 7.0);
}

// Built-ins that take numbers read a digit-first text as its number.
TEST_F(ScriptObjectTest, DigitFirstTextsAreNumbersForBuiltins) {
    const Value list = Value::real(DsListCreateDirect());
    call_builtin(F_ds_list_add, std::vector<Value>{list, Value::string("first"), Value::string("second")});
    struct Case {
        const char* name;
        TRoutine fn;
        std::vector<Value> args;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"round", F_round, {Value::string("2.6")}, "3"},
        {"abs", F_abs, {Value::string("5")}, "5"},
        {"string_ord_at", F_string_ord_at, {Value::string("abc"), Value::string("2")}, "98"},
        {"irandom_range", F_irandom_range, {Value::string("3"), Value::string("3")}, "3"},
        {"ds_list_find_value", F_ds_list_find_value, {list, Value::string("1")}, "second"},
        {"round of a hexadecimal text", F_round, {Value::string("0x10")}, "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value got = call_builtin(c.fn, c.args);
        EXPECT_EQ(ValueToStdString(got.raw()), c.want);
    }
}

}  // namespace
