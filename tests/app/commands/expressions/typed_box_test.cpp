#include "expression_fixture.h"

#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_json.h"

namespace expression_test {
namespace {

class TypedBoxTest : public ExpressionTest {
protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        vsl::ds_map_set(local, "five", 5);
        vsl::ds_map_set(local, "i", 0);
        vsl::ds_map_set(local, "True", "variable");
        vsl::ds_map_set(local, "a.b", "escaped");
        stats = nested_map(local, "stats");
        vsl::ds_map_set(stats, "wins", 3);
        nested_map(stats, "inner");
        list = nested_list(local, "list", {Value::real(7), Value::real(0)});
        vsl::ds_list_set(list, 1, vsl::ds_map_create());
        vsl::ds_list_mark_as_map(list, 1);
        vsl::ds_map_set(vsl::ds_list_find_value(list, 1), "x", 8);
        nested_list(local, "queue", {});
        const Value id7 = vsl::ds_map_create();
        vsl::ds_map_set(id7, "count", 7);
        vsl::ds_map_add_map(vsl::global(vsl::vars::persistent_local), "ID7", id7);
    }
    std::string typed(const char* text, const Value& start = Value{}) const {
        const expressions::TypedValue v = expressions::parse_yellow_box_revised(self(), Value::string(text), start);
        return show(v.value) + " " + v.type;
    }
    Value stats;
    Value list;
};

TEST_F(TypedBoxTest, EveryOutcomeCarriesItsTypeName) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "undefined undefined"},
        {"'hi'", "\"hi\" string"},
        {"\"hi", "\"h\" string"},
        {"'", "\"\" string"},
        {"$FF", "255 hex"},
        {"$1a", "26 hex"},
        {"0x1F", "31 real"},
        {"-3.5", "-3.5 real"},
        {"12abc", "12 real"},
        {"1e3", "1000 real"},
        {"(1+2)", "3 string"},
        {"true", "true boolean"},
        {"false", "false boolean"},
        {"True", "\"variable\" "},
        {"trueish", "undefined undefined"},
        {"five", "5 "},
        {"stats.wins", "3 "},
        {"list[0]", "7 "},
        {"list[1].x", "8 "},
        {"list[2]", "undefined undefined"},
        {"list[-1]", "undefined undefined"},
        {"ID7.count", "7 "},
        {"a\\.b", "\"escaped\" "},
        {"five.x", "undefined undefined"},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(typed(text), want);
    }
    const std::string map_handle = show(stats);
    EXPECT_EQ(typed("stats"), map_handle + " object");
    EXPECT_EQ(typed("list[i+1]"), show(vsl::ds_list_find_value(list, 1)) + " object");
    EXPECT_EQ(typed("queue"), show(vsl::ds_map_find_value(local, "queue")) + " array");
    EXPECT_EQ(typed("five", global), "undefined undefined");
    EXPECT_EQ(typed("x", Value::real(-5)), "undefined undefined");

    g_alerts.clear();
    EXPECT_EQ(typed(" x"), "undefined undefined");
    EXPECT_EQ(typed("a]"), "undefined undefined");
    const std::vector<std::string> alerts = {"Variable names can't have spaces in them [ x], returning undefined.",
                                             "Missing an opening bracket in the array a]"};
    EXPECT_EQ(g_alerts, alerts);
    const Value pair = expressions::typed_array(expressions::parse_yellow_box_revised(self(), Value::real(3)));
    EXPECT_EQ(show(vsl::array_get(pair, 0)) + " " + show(vsl::array_get(pair, 1)), "undefined \"undefined\"");
}

// The index of a path is read from the run's own variables even when
// another start map is given.
TEST_F(TypedBoxTest, IndexesAreReadFromTheRunsOwnVariables) {
    vsl::ds_map_set(global, "i", 5);
    nested_list(global, "list", {Value::real(1), Value::real(2)});
    EXPECT_EQ(typed("list[i+1]", global), "2 ");
}

TEST_F(TypedBoxTest, CopiesAreTheCallersAndMarksFollowTheType) {
    const expressions::TypedValue copy = expressions::get_parsed_value_and_type(self(), Value::string("stats"));
    ASSERT_EQ(copy.type, "object");
    EXPECT_NE(show(copy.value), show(stats));
    EXPECT_EQ(std::string(vsl::json_encode(copy.value).as_string()), std::string(vsl::json_encode(stats).as_string()));
    vsl::ds_map_destroy(copy.value);
    EXPECT_TRUE(vsl::ds_exists(stats, 1).to_bool());
    EXPECT_EQ(show(vsl::ds_map_find_value(stats, "wins")), "3");
    EXPECT_EQ(show(expressions::get_parsed_value_and_type(self(), Value::string("five")).value), "5");

    const Value target = vsl::ds_list_create();
    for (int i = 0; i < 5; ++i) vsl::ds_list_add(target, vsl::ds_map_create());
    const char* types[] = {"", "real", "string", "object", "array"};
    for (int i = 0; i < 5; ++i) expressions::mark_array_value(target, Value::real(i), types[i]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(vsl::ds_list_is_map(target, i).to_bool());
        EXPECT_FALSE(vsl::ds_list_is_list(target, i).to_bool());
    }
    EXPECT_TRUE(vsl::ds_list_is_map(target, 3).to_bool());
    EXPECT_TRUE(vsl::ds_list_is_list(target, 4).to_bool());
}

}  // namespace
}  // namespace expression_test
