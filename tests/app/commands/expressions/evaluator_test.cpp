#include "expression_fixture.h"


namespace expression_test {
namespace {

struct EvalCase {
    const char* text;
    const char* want;   // as ExpressionTest::show writes it
    const char* alert;  // the alert shown, or null for none
};

constexpr EvalCase EVAL_CASES[] = {
    {"(1+2*3)", "7", nullptr},
    {"(8/4/2)", "1", nullptr},
    {"(2*(3+4))", "14", nullptr},
    {"(1 + 2 << 3)", "24", nullptr},  // shifts bind after addition
    {"(6 & 3 | 4)", "6", nullptr},
    {"(7 mod 3)", "1", nullptr},
    {"(7 % 3)", "1", nullptr},
    {"(7%3)", "73", nullptr},     // "%" right after an operand is dropped
    {"(7 MOD 3)", "7", nullptr},  // one operand, 7MOD3, read as a number
    {"(7 div 2)", "3", nullptr},
    {"(-7 div 2)", "-3", nullptr},
    {"(5 <= 3)", "40", nullptr},  // "<" swallows the "="
    {"(1 << 70)", "64", nullptr},
    {"(-(2+3))", "5", nullptr},  // the sign before a group is dropped
    {"(2-3)", "-1", nullptr},
    {"(2 -3)", "-1", nullptr},
    {"(2*-3)", "-6", nullptr},
    {"(abs(1-5))", "4", nullptr},
    {"(bas(1-5))", "4", nullptr},  // same byte sum as abs
    {"(-abs(1-5))", "-4", nullptr},
    {"(floor(7/2))", "3", nullptr},
    {"(ceil(7/2))", "4", nullptr},
    {"(round(5/2)(1/4))", "0", nullptr},   // the sum stays for a second group
    {"(3*(1/3))", "0.99999999", nullptr},  // groups pass through eight-decimal text
    {"(1 2 + 3)", "15", nullptr},
    {"(8\\2)", "4", nullptr},
    {"(2 + 'a')", "\"2a\"", nullptr},
    {"(2.5 + 'a')", "\"2.50a\"", nullptr},
    {"('a' + 'b')", "\"ab\"", nullptr},
    {"(\"a\\\"b\")", "\"a\"b\"", nullptr},
    {"('say \"hi\"')", "\"say \"hi\"\"", nullptr},
    {"(1+2) and then", "3", nullptr},
    {"()", "undefined", nullptr},
    {"(5 max 2)", "0", "MOD wrong eval expectation."},
    {"(5 dim)", "0", "DIV wrong eval expectation."},
    {"(1+2", "0", "String evaluation is wrong."},
    {"(a[1", "0", "String evaluation is wrong."},
    {"(\"abc", "0", "String evaluation is wrong."},
    {"(\"\\abc", "0", "String evaluation is wrong."},
    {"(1<", "0", "String evaluation is wrong."},
};

TEST_F(ExpressionTest, EvaluatesTheBoxQuirksAsDecksRelyOnThem) {
    for (const EvalCase& c : EVAL_CASES) {
        SCOPED_TRACE(c.text);
        g_alerts.clear();
        EXPECT_EQ(show(eval(c.text)), c.want);
        if (c.alert == nullptr) {
            EXPECT_TRUE(g_alerts.empty()) << g_alerts.front();
        } else {
            ASSERT_FALSE(g_alerts.empty());
            EXPECT_EQ(g_alerts.front(), c.alert);
        }
    }
}

TEST_F(ExpressionTest, OperandsAreVariablesAndIndexes) {
    vsl::ds_map_set(local, "i", 1);
    vsl::ds_map_set(global, "viewers", 40);
    nested_list(local, "q", {Value::real(10), Value::real(20), Value::real(30)});
    EXPECT_EQ(show(eval("(i + global.viewers * 2)")), "81");
    EXPECT_EQ(show(eval("(q[(i+1)] - q[i])")), "10");
    EXPECT_EQ(show(eval("(q[q[0] div 10] + 1)")), "21");
}

TEST_F(ExpressionTest, AnExpressionOfAnyLengthIsEvaluatedWhole) {
    std::string text = "(";
    for (int i = 0; i < 1500; ++i) text += "1+";
    text += "1)";
    ASSERT_GT(text.size(), 2048u);
    EXPECT_EQ(show(eval(text)), "1501");
}

// Value-model errors raise the script exception the running command
// reports; the evaluator is left ready for the next box.
TEST_F(ExpressionTest, RuntimeErrorsRaiseTheScriptExceptionAndLeaveNoState) {
    constexpr const char* RAISING[] = {"(1 div 0)", "(1 mod 0)", "(5 % 0)", "(\"a\" - 1)", "(abs(\"x\"))", "(-)", "(2 * (1 div 0))"};
    for (const char* text : RAISING) {
        SCOPED_TRACE(text);
        EXPECT_THROW(eval(text), ZBVSLException);
        EXPECT_EQ(show(eval("((1+1))")), "2");
    }
}

TEST_F(ExpressionTest, DeepNestingRaisesInsteadOfExhaustingTheStack) {
    vsl::ds_map_set(local, "a", 0);
    for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"a[", "]"}}) {
        SCOPED_TRACE(open);
        std::string text = "(";
        for (int i = 0; i < 5000; ++i) text += open;
        text += "1";
        for (int i = 0; i < 5000; ++i) text += close;
        text += ")";
        EXPECT_THROW(eval(text), ZBVSLException);
        EXPECT_EQ(show(eval("((1+1))")), "2");
    }
}

}  // namespace
}  // namespace expression_test
