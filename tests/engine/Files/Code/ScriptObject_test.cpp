// The object layer's conversions: number texts (white space, hexadecimal,
// infinities, leftovers), objects through valueOf / toString, and the
// built-ins that take a digit-first text as a number.
#include "engine/Files/Code/Code_ScriptObject.h"

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Internal.h"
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
    // A struct without valueOf or toString has no primitive value, nor has
    // an object value holding no object; neither raises.
    EXPECT_TRUE(std::isnan(ToNumber(new_struct().raw())));
    RValue no_object = MakeUndefined();
    no_object.kind = VALUE_OBJECT;
    EXPECT_EQ(raised_message([&] { EXPECT_TRUE(std::isnan(ToNumber(no_object))); }), "");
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

std::string text_of(const Value& v) {
    Value out;
    EXPECT_EQ(ToString(out.out(), v.raw()), SCRIPT_STATUS_DONE);
    return StringValueText(out.raw());
}

TEST_F(ScriptObjectTest, NumbersAndValuesAsText) {
    struct Case {
        Value v;
        const char* want;
    };
    const std::vector<Case> cases = {
        {Value::real(1e21), "1e+21"},
        {Value::real(1e20), "100000000000000000000"},
        {Value::real(0.000001), "0.000001"},
        {Value::real(1e-7), "1e-7"},
        {Value::real(0.1), "0.1"},
        {Value::real(-2.5), "-2.5"},
        {Value::real(123.456), "123.456"},
        {Value::real(1.5e-10), "1.5e-10"},
        {Value::real(-0.0), "0"},
        {Value::real(NaN), "NaN"},
        {Value::real(-INFINITY), "-Infinity"},
        {Value::int32(5), "5"},
        {Value::int64(-9007199254740993), "-9007199254740993"},
        {Value(), "undefined"},
        {Value::null(), "null"},
        {Value::boolean(false), "false"},
        {Value::boolean(true), "true"},
        {Value::string("as is"), "as is"},
        {array_of({}), "[[unknown]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(text_of(c.v), c.want);
    }
}

TEST_F(ScriptObjectTest, TruthAndThirtyTwoBitIntegers) {
    struct Truth {
        const char* name;
        Value v;
        bool want;
    };
    const std::vector<Truth> truths = {
        {"zero", Value::real(0), false},     {"NaN number", Value::real(NaN), false},
        {"one", Value::real(1), true},       {"int64 zero", Value::int64(0), false},
        {"empty text", Value::string(""), false}, {"text 0", Value::string("0"), true},
        {"struct", new_struct(), true},      {"null", Value::null(), false},
        {"undefined", Value(), false},       {"bool false", Value::boolean(false), false},
    };
    for (const Truth& t : truths) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(ToBoolean(t.v.raw()), t.want);
    }
    RValue nan_bool = MakeBool(true);
    nan_bool.real = NaN;
    EXPECT_TRUE(ToBoolean(nan_bool));
    EXPECT_EQ(raised_message([] { ToBoolean(Value::unset().raw()); }), "unhandled type (16777215) for JS_ToBoolean");

    struct Int {
        const char* name;
        Value v;
        double int32;
        double uint32;
    };
    const std::vector<Int> ints = {
        {"2^31", Value::real(2147483648.0), -2147483648.0, 2147483648.0},
        {"-1", Value::real(-1), -1, 4294967295.0},
        {"2^32 + 5.7", Value::real(4294967301.7), 5, 5},
        {"NaN", Value::real(NaN), 0, 0},
        {"infinity", Value::real(INFINITY), 0, 0},
        {"hex text", Value::string("0xFFFFFFFF"), -1, 4294967295.0},
    };
    for (const Int& c : ints) {
        SCOPED_TRACE(c.name);
        RValue r = MakeUndefined();
        ASSERT_EQ(ToInt32(&r, c.v.raw()), SCRIPT_STATUS_DONE);
        EXPECT_EQ(r.real, c.int32);
        ASSERT_EQ(ToUint32(&r, c.v.raw()), SCRIPT_STATUS_DONE);
        EXPECT_EQ(r.real, c.uint32);
    }
}

TEST_F(ScriptObjectTest, EqualityAndOrdering) {
    const Value s = new_struct();
    ObjectSetMemberValue(s.raw().obj, "valueOf", &builtin_method(value_of).raw(), 7);  // 12
    struct Eq {
        const char* name;
        Value x;
        Value y;
        bool loose;
        bool strict;
    };
    const std::vector<Eq> cases = {
        {"undefined and null", Value(), Value::null(), true, false},
        {"text 1 and number 1", Value::string("1"), Value::real(1), true, false},
        {"equal int32 values", Value::int32(3), Value::int32(3), false, false},
        {"number and int32", Value::real(3), Value::int32(3), false, true},
        {"bool and number", Value::boolean(true), Value::real(1), true, true},
        {"NaN", Value::real(NaN), Value::real(NaN), false, false},
        {"plus and minus zero", Value::real(0.0), Value::real(-0.0), true, true},
        {"texts", Value::string("ab"), Value::string("ab"), true, true},
        {"struct and its valueOf", s, Value::real(12), true, false},
        {"text against struct", Value::string("12"), s, true, false},
        {"struct with itself", s, s, true, true},
        {"bool and text", Value::boolean(true), Value::string("1"), true, false},
    };
    for (const Eq& c : cases) {
        SCOPED_TRACE(c.name);
        RValue r = MakeUndefined();
        ASSERT_EQ(AbstractEquals(&r, c.x.raw(), c.y.raw()), SCRIPT_STATUS_DONE);
        EXPECT_EQ(r.real, c.loose ? 1.0 : 0.0);
        EXPECT_EQ(StrictEquals(c.x.raw(), c.y.raw()), c.strict);
    }

    struct Less {
        const char* name;
        Value x;
        Value y;
        const char* want;  // "1", "0" or "undefined"
    };
    const std::vector<Less> less = {
        {"NaN and 1", Value::real(NaN), Value::real(1), "undefined"},
        {"ab and abc", Value::string("ab"), Value::string("abc"), "1"},
        {"abc and ab", Value::string("abc"), Value::string("ab"), "0"},
        {"same text", Value::string("ab"), Value::string("ab"), "0"},
        {"by code point", Value::string("\xC3\xA9"), Value::string("\xE2\x82\xAC"), "1"},
        {"text and number", Value::string("10"), Value::real(9), "0"},
        {"minus infinity first", Value::real(-INFINITY), Value::real(-1e308), "1"},
        {"plus infinity", Value::real(INFINITY), Value::real(INFINITY), "0"},
        {"struct by valueOf", s, Value::real(13), "1"},
    };
    for (const Less& c : less) {
        SCOPED_TRACE(c.name);
        Value r;
        ASSERT_EQ(RelationalCompare(r.out(), c.x.raw(), c.y.raw(), true), SCRIPT_STATUS_DONE);
        EXPECT_EQ(ValueToStdString(r.raw()), c.want);
    }
    Value r;
    EXPECT_EQ(raised_message([&] { RelationalCompare(r.out(), new_struct().raw(), Value::real(1).raw(), true); }),
              "Comparison failed to convert left argument to primitive value.");
}

// What a called function object saw: its self, other, arguments and the
// collector root on top while it ran.
struct Seen {
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    int argc = -1;
    double first = 0;
    ZBObjectBase* root = nullptr;
};
Seen g_seen;

void record_native(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    g_seen = {self, other, argc, argc > 0 ? args[0].real : 0, PeekGCRoot()};
    result = MakeReal(42);
}
RValue& record_compiled(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args) {
    g_seen = {self, other, argc, argc > 0 ? args[0]->real : 0, PeekGCRoot()};
    result = MakeReal(43);
    return result;
}

TEST_F(ScriptObjectTest, FunctionObjectsRunWithTheirBoundSelf) {
    const Value caller = new_struct();
    const Value bound_to = new_struct();
    auto* caller_self = reinterpret_cast<CInstance*>(caller.raw().obj);
    auto* other = reinterpret_cast<CInstance*>(0x10);
    RValue args[2] = {MakeReal(7), MakeReal(8)};

    const Value native = builtin_method(record_native);
    Value result;
    ASSERT_EQ(CallMethodIfAny(caller_self, other, native.raw(), 2, args, result.out()), SCRIPT_STATUS_DONE);
    EXPECT_EQ(result.raw().real, 42);
    EXPECT_EQ(g_seen.self, caller_self);
    EXPECT_EQ(g_seen.other, other);
    EXPECT_EQ(g_seen.argc, 2);
    EXPECT_EQ(g_seen.first, 7);
    EXPECT_EQ(g_seen.root, caller.raw().obj);  // self is held while the handler runs

    Value compiled;
    MakeMethodValue(compiled.out(), record_compiled, bound_to.raw().obj);
    ASSERT_EQ(CallMethodIfAny(caller_self, other, compiled.raw(), 1, args, result.out()), SCRIPT_STATUS_DONE);
    EXPECT_EQ(result.raw().real, 43);
    EXPECT_EQ(g_seen.self, reinterpret_cast<CInstance*>(bound_to.raw().obj));
    EXPECT_EQ(g_seen.first, 7);
    EXPECT_EQ(g_seen.root, bound_to.raw().obj);

    // Not a function object: nothing runs.
    g_seen = {};
    EXPECT_EQ(CallMethodIfAny(caller_self, other, Value::real(3).raw(), 0, nullptr, result.out()),
              SCRIPT_STATUS_FAILED);
    EXPECT_EQ(g_seen.argc, -1);
}

void gives_value_of(RValue& result, CInstance*, CInstance*, int, RValue*) {
    NewScriptRefValue(&result);
    static_cast<CScriptRef*>(result.obj)->builtin = value_of;
}

// A valueOf held as an accessor property is read through its getter first.
TEST_F(ScriptObjectTest, AccessorMembersAreReadThroughTheirGetter) {
    const Value s = new_struct();
    const Value getter = builtin_method(gives_value_of);
    RValue args[2] = {MakeUndefined(), getter.raw()};
    Value property;
    F_NewProperty(*property.out(), nullptr, nullptr, 2, args);
    ObjectSetMemberValue(s.raw().obj, "valueOf", &property.raw(), 7);
    EXPECT_EQ(ToNumber(s.raw()), 12.0);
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
