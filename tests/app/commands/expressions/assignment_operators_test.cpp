#include "expression_fixture.h"

namespace expression_test {
namespace {

class AssignmentTest : public ExpressionTest {
protected:
    // Applies op to the variable "v" of the run's map; "v" is removed first when current is unset.
    void apply(const Value& current, const char* op, const Value& operand, const char* type = "", bool set_current = true) const {
        vsl::ds_map_delete(local, "v");
        if (set_current) vsl::ds_map_set(local, "v", current);
        expressions::perform_box_operation(local, Value::string("v"), Value{}, Value::string(op), operand, Value::string(type), Value{}, true);
    }
    Value v() const { return vsl::ds_map_find_value(local, "v"); }
};

struct OpCase {
    Value current;
    const char* op;
    Value operand;
    const char* want;
    uint32_t kind;
};

TEST_F(AssignmentTest, TheOperatorsComputeAsTheValueModelDoes) {
    const OpCase cases[] = {
        {Value::real(2), "+=", Value::real(3), "5", VALUE_REAL},
        {Value::string("1"), "+=", Value::real(1), "\"11\"", VALUE_STRING},
        {Value::real(1.5), "+=", Value::string("a"), "\"1.50a\"", VALUE_STRING},
        {Value::real(1), "concat", Value::real(2), "\"12\"", VALUE_STRING},
        {Value::real(9), "sin", Value::real(0), "0", VALUE_REAL},
        {Value::real(9), "cos", Value::real(1.5707963), "0", VALUE_REAL},
        {Value::real(7), "div", Value::real(2), "3", VALUE_REAL},
        {Value::real(-7), "div", Value::real(2), "-3", VALUE_REAL},
        {Value::real(7.9), "div", Value::real(2), "3", VALUE_REAL},
        {Value::real(-7), "mod", Value::real(3), "-1", VALUE_REAL},
        {Value::real(7), "mod", Value::real(-3), "1", VALUE_REAL},
        {Value::real(1), "<<", Value::real(65), "2", VALUE_INT64},
        {Value::real(-8), ">>", Value::real(1), "-4", VALUE_INT64},
        {Value::real(6.7), "&=", Value::real(3), "2", VALUE_REAL},
        {Value::boolean(true), "|=", Value::real(2), "true", VALUE_BOOL},  // the bool kind, holding 3
        {Value::real(5), "sqrt", Value::real(16), "4", VALUE_REAL},
        {Value::real(100), "log10", Value::real(1000), "3", VALUE_REAL},
        {Value::real(10), "-=", Value::string("4"), "6", VALUE_REAL},
        {Value::real(3), "*=", Value::string("ab"), "\"ababab\"", VALUE_STRING},
        {Value::real(1), "/=", Value::real(4), "0.25", VALUE_REAL},
        {Value::real(1), "=", Value::string("x"), "\"x\"", VALUE_STRING},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + show(c.current));
        apply(c.current, c.op, c.operand);
        EXPECT_EQ(show(v()), c.want);
        EXPECT_EQ(v().kind(), c.kind);
    }
    apply(Value::boolean(true), "|=", Value::real(2));
    EXPECT_EQ(v().as_number(), 3);
    apply(Value{}, "+=", Value::real(5), "", false);
    EXPECT_EQ(show(v()), "\"undefined5\"");
}

TEST_F(AssignmentTest, RefusalsAndErrorsLeaveTheVariableAsItWas) {
    const char* invalid[] = {"MOD", " mod", "+ ="};
    for (const char* op : invalid) {
        SCOPED_TRACE(op);
        g_alerts.clear();
        apply(Value::real(7), op, Value::real(1));
        EXPECT_EQ(show(v()), "7");
        ASSERT_EQ(g_alerts.size(), 1u);
        EXPECT_EQ(g_alerts.front(), "Invalid operation!");
    }
    g_alerts.clear();
    expressions::perform_box_operation(local, Value::string("v"), Value{}, Value::real(16), Value::real(1), Value{}, Value{}, true);
    EXPECT_EQ(g_alerts.size(), 1u);

    g_alerts.clear();
    const Value context = app::new_struct();
    context.set_member("buttonID", Value::string("ID2"));
    context.set_member("name", Value::string("Set Local Variable"));
    context.set_member("line", Value::real(4));
    expressions::perform_box_operation(local, Value::string("v"), Value{}, Value::string("sqrt"), Value::real(-4), Value{}, context, true);
    EXPECT_EQ(show(v()), "7");
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts.front(), "Can't get the square root of a negative number. Button ID2, command Set Local Variable (#4)");

    const std::pair<const char*, Value> raising[] = {
        {"div", Value::real(0)},
        {"mod", Value::real(0)},
        {"-=", Value::string("x")},
        {"&=", Value::real(1)},
    };
    for (const auto& [op, operand] : raising) {
        SCOPED_TRACE(op);
        vsl::ds_map_set(local, "v", std::string_view(op) == "&=" ? Value::string("t") : Value::real(7));
        const Value before = v();
        EXPECT_THROW(expressions::perform_box_operation(local, Value::string("v"), Value{}, Value::string(op), operand, Value{}, Value{}, true), ZBVSLException);
        EXPECT_EQ(show(v()), show(before));
    }
}

TEST_F(AssignmentTest, AssignmentOwnsDeepCopiesAndReplacesWhatWasOwned) {
    const Value source = vsl::ds_map_create();
    vsl::ds_map_set(source, "x", 1);
    apply(Value{}, "=", source, "object", false);
    const Value copy = v();
    EXPECT_NE(show(copy), show(source));
    EXPECT_TRUE(vsl::ds_map_is_map(local, "v").to_bool());
    vsl::ds_map_set(source, "x", 2);
    EXPECT_EQ(show(vsl::ds_map_find_value(copy, "x")), "1");

    const Value held = nested_list(local, "w", {Value::real(1)});
    expressions::perform_box_operation(local, Value::string("w"), Value{}, Value::string("="), Value::real(3), Value::string(""), Value{}, true);
    EXPECT_FALSE(vsl::ds_exists(held, 2).to_bool());
    EXPECT_FALSE(vsl::ds_map_is_list(local, "w").to_bool());
    EXPECT_EQ(show(vsl::ds_map_find_value(local, "w")), "3");

    expressions::perform_box_operation(local, Value::string("v"), Value{}, Value::string("+="), source, Value::string("object"), Value{}, true);
    EXPECT_FALSE(vsl::ds_map_is_map(local, "v").to_bool());
    EXPECT_FALSE(vsl::ds_exists(copy, 1).to_bool());

    // A container assigned to its own entry as a plain number stays owned.
    const Value own = nested_map(local, "own");
    expressions::perform_box_operation(local, Value::string("own"), Value{}, Value::string("="), own, Value::string(""), Value{}, true);
    EXPECT_TRUE(vsl::ds_exists(own, 1).to_bool());
    EXPECT_TRUE(vsl::ds_map_is_map(local, "own").to_bool());
    vsl::ds_map_destroy(source);
}

TEST_F(AssignmentTest, ListElementsGrowOnlyInOwnedListsAndWithinTheCap) {
    const Value list = nested_list(local, "q", {Value::real(1)});
    auto at = [&](double i, const char* op, const Value& operand, const char* type = "") {
        expressions::perform_box_operation(local, Value::string("q"), Value::real(i), Value::string(op), operand, Value::string(type), Value{}, true);
    };
    at(1, "=", Value::real(5));
    EXPECT_EQ(show(vsl::ds_list_size(list)), "2");
    at(2, "+=", Value::real(4));
    EXPECT_EQ(show(vsl::ds_list_find_value(list, 2)), "\"undefined4\"");
    const Value inner = vsl::ds_list_create();
    at(0, "=", inner, "array");
    EXPECT_TRUE(vsl::ds_list_is_list(list, 0).to_bool());
    const Value copied = vsl::ds_list_find_value(list, 0);
    at(0, "=", Value::real(0));
    EXPECT_FALSE(vsl::ds_exists(copied, 2).to_bool());
    EXPECT_THROW(at(1000000, "=", Value::real(1)), ZBVSLException);
    EXPECT_EQ(show(vsl::ds_list_size(list)), "3");

    vsl::ds_map_set(local, "plain", vsl::ds_list_create());
    g_alerts.clear();
    expressions::perform_box_operation(local, Value::string("plain"), Value::real(0), Value::string("="), Value::real(1), Value{}, Value{}, true);
    EXPECT_EQ(show(vsl::ds_list_size(vsl::ds_map_find_value(local, "plain"))), "0");
    EXPECT_EQ(g_alerts.size(), 1u);
    vsl::ds_list_destroy(inner);
}

// The older form stores the result as it is: nothing owned is destroyed or marked.
TEST_F(AssignmentTest, TheOlderFormWritesPlainly) {
    const Value held = nested_map(local, "m");
    const Value replacement = vsl::ds_map_create();
    RValue raw[] = {local.raw(), Value::string("m").raw(), MakeUndefined(), Value::string("=").raw(), replacement.raw(), MakeUndefined()};
    const Value keep_key = Value::string("m"), keep_op = Value::string("=");
    raw[1] = keep_key.raw();
    raw[3] = keep_op.raw();
    RValue* argv[6];
    for (int i = 0; i < 6; ++i) argv[i] = &raw[i];
    Value out;
    vsl_Script_performBoxOperation(self(), nullptr, *out.out(), 6, argv);
    EXPECT_TRUE(vsl::ds_exists(held, 1).to_bool());
    EXPECT_EQ(show(vsl::ds_map_find_value(local, "m")), show(replacement));
    vsl::ds_map_destroy(held);
}

}  // namespace
}  // namespace expression_test
