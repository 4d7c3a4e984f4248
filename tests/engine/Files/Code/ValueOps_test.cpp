// Operators on values of open kinds: which kind a result keeps, when texts
// take part, the exact error texts, integer wrapping, and the ordering tests.
#include "engine/Files/Code/Code_ValueOps.h"

#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Function/Function_Math.h"
#include "engine/Files/Support/Support_Services.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace value_test;

using Assign = RValue* (*)(RValue*, const RValue&);

// "<kind> <text>" of what the operator leaves in a copy of v, or
// "error: <message>" when it raises.
std::string outcome(Assign op, const Value& v, const Value& x) {
    Value target = Value::copy_of(v.raw());
    const std::string message = raised_message([&] { op(target.in_out(), x.raw()); });
    if (!message.empty()) return "error: " + message;
    return std::string(ValueKindName(target.raw())) + " " + ValueToStdString(target.raw());
}

struct Case {
    const char* name;
    Assign op;
    Value v;
    Value x;
    std::string want;
};

class ValueOpsTest : public EngineTest {
protected:
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(outcome(c.op, c.v, c.x), c.want);
        }
    }
};

Value num(double d) { return Value::real(d); }
Value str(const char* s) { return Value::string(s); }
Value i32(int32_t n) { return Value::int32(n); }
Value i64(int64_t n) { return Value::int64(n); }
Value yes() { return Value::boolean(true); }

TEST_F(ValueOpsTest, AddKeepsOrWidensByTheKindsOfBothSides) {
    run({
        {"number + number", ValueAddAssign, num(1.5), num(2), "number 3.50"},
        {"number + int32", ValueAddAssign, num(1), i32(2), "number 3"},
        {"number + digit text", ValueAddAssign, num(1), str("2.5"), "number 3.50"},
        {"bool stays bool", ValueAddAssign, yes(), num(1), "bool 1"},
        {"text + text joins", ValueAddAssign, str("ab"), str("cd"), "string abcd"},
        {"text + number", ValueAddAssign, str("10"), num(4), "error: unable to add a number to string"},
        {"int32 + number widens", ValueAddAssign, i32(5), num(2.5), "number 7.50"},
        {"int32 + text stays int32", ValueAddAssign, i32(5), str("2"), "int32 7"},
        {"int32 + bool stays int32", ValueAddAssign, i32(5), yes(), "int32 6"},
        {"int32 wraps", ValueAddAssign, i32(INT32_MAX), i32(1), "int32 -2147483648"},
        {"int64 + int32", ValueAddAssign, i64(int64_t{1} << 40), i32(1), "int64 1099511627777"},
        {"int64 + number widens", ValueAddAssign, i64(4), num(0.5), "number 4.50"},
        {"int64 wraps", ValueAddAssign, i64(INT64_MAX), i64(1), "int64 -9223372036854775808"},
        {"array", ValueAddAssign, array_of({num(1)}), num(1),
         "error: invalid type for += lhs=[ 1 ] (type=2), rhs=1 (type=0)"},
        {"struct", ValueAddAssign, new_struct(), num(2), "error: invalid type for += lhs= (type=6), rhs=2 (type=0)"},
        {"undefined renders first", ValueAddAssign, Value(), num(2), "error: unable to add undefined to a string"},
        {"null", ValueAddAssign, Value::null(), str("x"), "error: invalid type for += lhs= (type=12), rhs=x (type=1)"},
    });
}

TEST_F(ValueOpsTest, SubtractTurnsTextsIntoNumbers) {
    run({
        {"text - number", ValueSubAssign, str("10"), num(4), "number 6"},
        {"text - text", ValueSubAssign, str("10"), str("2.5"), "number 7.50"},
        {"number - bool", ValueSubAssign, num(3), yes(), "number 2"},
        {"int32 - number", ValueSubAssign, i32(5), num(0.5), "number 4.50"},
        {"int32 - int64 keeps int32", ValueSubAssign, i32(5), i64(2), "int32 3"},
        {"int32 wraps", ValueSubAssign, i32(INT32_MIN), i32(1), "int32 2147483647"},
        {"int64 - text", ValueSubAssign, i64(9), str("4"), "int64 5"},
        {"array", ValueSubAssign, array_of({}), num(1), "error: invalid type for -= lhs=[  ] (type=2), rhs=1 (type=0)"},
    });
}

TEST_F(ValueOpsTest, MultiplyRepeatsTextsAndWidensIntegers) {
    run({
        {"3 * text", ValueMulAssign, num(3), str("ab"), "string ababab"},
        {"0 * text", ValueMulAssign, num(0), str("ab"), "string "},
        {"-2 * text", ValueMulAssign, i32(-2), str("ab"), "string "},
        {"int64 * text", ValueMulAssign, i64(2), str("xy"), "string xyxy"},
        {"text * 3", ValueMulAssign, str("ab"), num(3), "error: invalid type for *= lhs=ab (type=1), rhs=3 (type=0)"},
        {"number * number", ValueMulAssign, num(1.5), num(2), "number 3"},
        {"int32 * int32 wraps", ValueMulAssign, i32(65536), i32(65536), "int32 0"},
        {"int32 * int64 widens", ValueMulAssign, i32(65536), i64(65536), "int64 4294967296"},
        {"int32 * number", ValueMulAssign, i32(3), num(0.5), "number 1.50"},
        {"int64 * int32", ValueMulAssign, i64(1) , i32(-7), "int64 -7"},
        {"int64 * bool", ValueMulAssign, i64(6), yes(), "number 6"},
        {"struct", ValueMulAssign, new_struct(), num(1), "error: invalid type for *= lhs= (type=6), rhs=1 (type=0)"},
    });
}

TEST_F(ValueOpsTest, DivideAndRemainder) {
    run({
        {"number / 0 follows IEEE", ValueDivAssign, num(1), num(0), "number inf"},
        {"number / ptr", ValueDivAssign, num(1), ptr(nullptr),
         "error: invalid type for /= lhs=1 (type=0), rhs=null (type=3)"},
        {"text / number", ValueDivAssign, str("9"), num(2), "number 4.50"},
        {"int32 / int32", ValueDivAssign, i32(7), i32(2), "int32 3"},
        {"int32 / int32 zero", ValueDivAssign, i32(7), i32(0), "error: divide by zero"},
        {"int32 / int64 widens", ValueDivAssign, i32(-7), i64(2), "int64 -3"},
        {"int32 / number", ValueDivAssign, i32(7), num(2), "number 3.50"},
        {"smallest / -1 wraps", ValueDivAssign, i32(INT32_MIN), i32(-1), "int32 -2147483648"},
        {"int64 / ptr", ValueDivAssign, i64(7), ptr(nullptr),
         "error: invalid type for /= lhs=7 (type=10), rhs=null (type=3)"},
        {"int64 / int32 zero", ValueDivAssign, i64(7), i32(0), "error: divide by zero"},
        {"array", ValueDivAssign, array_of({}), num(1), "error: invalid type for /= lhs=[  ] (type=2), rhs=1 (type=0)"},
        {"7 % 0", ValueModAssign, num(7), num(0), "error: unable to mod by 0"},
        {"7.5 % 2", ValueModAssign, num(7.5), num(2), "number 1.50"},
        {"-7 % 2 as int32", ValueModAssign, i32(-7), i32(2), "int32 -1"},
        {"int32 % int32 zero", ValueModAssign, i32(7), i32(0), "error: unable to mod by 0"},
        {"int32 % int64", ValueModAssign, i32(7), i64(4), "int64 3"},
        {"smallest int64 % -1", ValueModAssign, i64(INT64_MIN), i64(-1), "int64 0"},
        {"text % number", ValueModAssign, str("7"), num(4), "number 3"},
        {"text % 0", ValueModAssign, str("7"), num(0), "error: unable to mod by 0"},
        {"int32 % ptr", ValueModAssign, i32(7), ptr(nullptr),
         "error: invalid type for %= lhs=7 (type=7), rhs=null (type=3)"},
    });
}

TEST_F(ValueOpsTest, TypedAddsAndBitOperators) {
    Value v = num(2.5);
    ValueAddAssignInt(v.in_out(), 2);
    EXPECT_EQ(v.raw().real, 4.5);
    v = i32(INT32_MAX);
    ValueAddAssignInt64(v.in_out(), (int64_t{1} << 32) + 1);  // low 32 bits only
    EXPECT_EQ(KindOf(v.raw()), VALUE_INT32);
    EXPECT_EQ(v.raw().i32, INT32_MIN);
    v = i64(1);
    ValueAddAssignReal(v.in_out(), 0.5);
    EXPECT_EQ(KindOf(v.raw()), VALUE_REAL);
    EXPECT_EQ(raised_message([] {
                  Value s = Value::string("a");
                  ValueAddAssignInt(s.in_out(), 1);
              }),
              "unable to add a number to string");

    v = num(5.9);
    ValueOrAssignInt(v.in_out(), 2);
    EXPECT_EQ(v.raw().real, 7.0);
    v = i32(6);
    ValueXorAssignInt(v.in_out(), 3);
    EXPECT_EQ(v.raw().i32, 5);
    v = i64(1);
    ValueOrAssignInt64(v.in_out(), int64_t{1} << 40);
    EXPECT_EQ(v.raw().i64, (int64_t{1} << 40) + 1);
    EXPECT_EQ(raised_message([] {
                  Value s = Value::string("a");
                  ValueOrAssignInt64(s.in_out(), 4);
              }),
              "invalid type for |= lhs=a (type=1), rhs=4 (type=10)");
}

TEST_F(ValueOpsTest, TwoOperandFormsAndPostfixSteps) {
    Value r;
    ValueMinusInt(r.out(), i32(5).raw(), 2);  // n goes in as a number, so the int32 widens
    EXPECT_EQ(ValueKindName(r.raw()), std::string("number"));
    EXPECT_EQ(r.raw().real, 3.0);
    ValueTimesReal(r.out(), num(3).raw(), 0.5);
    EXPECT_EQ(r.raw().real, 1.5);
    ValueTimesInt(r.out(), num(2).raw(), 3);
    EXPECT_EQ(r.raw().real, 6.0);
    ValueDivReal(r.out(), str("9").raw(), 3);
    EXPECT_EQ(r.raw().real, 3.0);
    ValueMinusReal(r.out(), num(1).raw(), 0.25);
    EXPECT_EQ(r.raw().real, 0.75);
    // A raising operator leaves nothing behind in the result.
    EXPECT_EQ(raised_message([&] { ValueTimesInt(r.out(), array_of({}).raw(), 2); }),
              "invalid type for *= lhs=[  ] (type=2), rhs=2 (type=0)");
    EXPECT_EQ(KindOf(r.raw()), VALUE_UNDEFINED);

    struct Step {
        const char* name;
        void (*fn)(RValue*, RValue*);
        Value v;
        std::string before;
        std::string after;
    };
    const std::vector<Step> steps = {
        {"text counts up as a number", ValuePostIncrement, str("4"), "string 4", "number 5"},
        {"int32 wraps", ValuePostIncrement, i32(INT32_MAX), "int32 2147483647", "int32 -2147483648"},
        {"int64 down", ValuePostDecrement, i64(0), "int64 0", "int64 -1"},
        {"bool up becomes a number", ValuePostIncrement, yes(), "bool 1", "number 2"},
        {"bool down stays bool", ValuePostDecrement, yes(), "bool 1", "bool 0"},
        {"number", ValuePostDecrement, num(0.5), "number 0.50", "number -0.50"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Value v = Value::copy_of(s.v.raw());
        Value before;
        s.fn(before.out(), v.in_out());
        EXPECT_EQ(std::string(ValueKindName(before.raw())) + " " + ValueToStdString(before.raw()), s.before);
        EXPECT_EQ(std::string(ValueKindName(v.raw())) + " " + ValueToStdString(v.raw()), s.after);
    }
    EXPECT_EQ(raised_message([] {
                  Value a = array_of({});
                  Value out;
                  ValuePostDecrement(out.out(), a.in_out());
              }),
              "invalid type for -- lhs=[  ] (type=2), rhs=[  ] (type=2)");
}

TEST_F(ValueOpsTest, OrderingTestsUseTheEpsilonAndCountUncomparableAsFalse) {
    EXPECT_TRUE(ValueLessThanInt(num(0.5).raw(), 1));
    EXPECT_FALSE(ValueLessThanInt(num(1 - 1e-6).raw(), 1));  // within the epsilon: equal
    EXPECT_TRUE(ValueLessEqualInt(num(1 - 1e-6).raw(), 1));
    EXPECT_FALSE(ValueLessThanInt(Value().raw(), 0));
    EXPECT_FALSE(ValueLessEqualInt(Value().raw(), 0));
    EXPECT_TRUE(ValueLessThanInt64(i32(INT32_MIN).raw(), 1));
    EXPECT_TRUE(ValueLessThanInt64(i64(1).raw(), int64_t{1} << 40));
    EXPECT_EQ(raised_message([] { ValueLessEqualInt(Value::unset().raw(), 1); }), "Cannot compare unset variables");
}

}  // namespace

namespace {

TEST_F(ValueOpsTest, CompareValuesAcrossKinds) {
    const Value shared = new_struct();
    const Value a_list = array_of({num(1)});
    int anchor[2];
    struct Cmp {
        const char* name;
        Value a;
        Value b;
        int32_t want;
        const char* raised;  // with the raise flag on; null: none
    };
    const double inf = INFINITY;
    const std::vector<Cmp> cases = {
        {"sum within the epsilon", num(0.1 + 0.2), num(0.3), 0, nullptr},
        {"numbers apart", num(1), num(2), -1, nullptr},
        {"NaN against NaN", num(NAN), num(NAN), 1, nullptr},
        {"two infinities", num(inf), num(inf), 0, nullptr},
        {"bool against number", yes(), num(1), 0, nullptr},
        {"int32 against number in single precision", i32(16777217), num(16777216), 0, nullptr},
        {"int64 against number", i64(int64_t{1} << 40), num(1099511627776.5), -1, nullptr},
        {"bool against int32, no epsilon", yes(), i32(2), -1, nullptr},
        {"smallest int32 against 1", i32(INT32_MIN), i32(1), -1, nullptr},
        {"int32 against int64", i32(-1), i64(0), -1, nullptr},
        {"texts by unsigned bytes", str("\xC3\xA9"), str("z"), 1, nullptr},
        {"absent text against empty", absent_string(), str(""), 0, nullptr},
        {"absent text against text", absent_string(), str("a"), 1, nullptr},
        {"number against text, no epsilon", num(1), str("1.000001"), -1, nullptr},
        {"text against number", str("3"), num(2), 1, nullptr},
        {"number against unreadable text", num(1), str("abc"), 1, "unable to convert string \"abc\" to float"},
        {"int32 against text, low bits", i32(5), str("4294967301"), 0, nullptr},
        {"int64 against unreadable text", i64(5), str("x"), 1, "unable to convert string \"x\" to int64"},
        {"bool against text", yes(), str("TRUE"), 0, nullptr},
        {"bool against unreadable text", yes(), str("maybe"), 1, "unable to convert string \"maybe\" to bool"},
        {"undefined pair", Value(), Value(), 0, nullptr},
        {"same array", a_list, a_list, 0, nullptr},
        {"distinct arrays", array_of({num(1)}), array_of({num(1)}), 1, nullptr},
        {"array against undefined", a_list, Value(), 1, nullptr},
        {"array against number", a_list, num(1), 1, "Illegal array use"},
        {"struct against array", shared, a_list, 1, "Illegal array use"},
        {"undefined against number", Value(), num(0), -2, nullptr},
        {"int32 against undefined", i32(0), Value(), -2, nullptr},
        {"struct with itself", shared, shared, 0, nullptr},
        {"lower pointer first", ptr(&anchor[0]), ptr(&anchor[1]), 1, nullptr},
        {"higher pointer first", ptr(&anchor[1]), ptr(&anchor[0]), -1, nullptr},
        {"number against ptr", num(1), ptr(&anchor[0]), -1, nullptr},
        {"text against undefined", str("a"), Value(), 1, nullptr},
        {"unset against text", Value::unset(), str("a"), 1, nullptr},
    };
    for (const Cmp& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareValues(&c.a.raw(), &c.b.raw(), MathEpsilon, false), c.want);
        EXPECT_EQ(raised_message([&] { CompareValues(&c.a.raw(), &c.b.raw(), MathEpsilon, true); }),
                  c.raised != nullptr ? c.raised : "");
    }
    // Unset operands raise even with the flag off.
    for (const Value& other : {num(1), i32(1), new_struct(), Value::unset()}) {
        EXPECT_EQ(raised_message([&] { CompareValues(&other.raw(), &Value::unset().raw(), MathEpsilon, false); }),
                  "Cannot compare unset variables");
    }
}

}  // namespace
