#include "expression_fixture.h"

#include "engine/vsl/vsl_json.h"

namespace expression_test {
namespace {

class VariableWritingTest : public ExpressionTest {
protected:
    void set(const char* reference, const Value& value, const Value& kind = Value{}) const {
        expressions::set_variable(self(), Value::string(reference), value, Value{}, kind);
    }
    Value get(const Value& map, const char* key) const { return vsl::ds_map_find_value(map, key); }
    static bool exists_map(const Value& v) { return vsl::ds_exists(v, 1).to_bool(); }
    static bool exists_list(const Value& v) { return vsl::ds_exists(v, 2).to_bool(); }
};

TEST_F(VariableWritingTest, WritesKeysReplacingWhatTheyOwned) {
    set("score", Value::real(1));
    set("score", Value::real(2));
    EXPECT_EQ(show(get(local, "score")), "2");

    const Value old = nested_map(local, "stats");
    const Value child = nested_map(old, "inner");
    set("stats", Value::real(7));
    EXPECT_FALSE(exists_map(old));
    EXPECT_FALSE(exists_map(child));
    EXPECT_FALSE(vsl::ds_map_is_map(local, "stats").to_bool());
    EXPECT_EQ(show(get(local, "stats")), "7");

    const Value fresh = vsl::ds_map_create();
    vsl::ds_map_set(fresh, "wins", 3);
    set("player", fresh, Value::real(1));
    EXPECT_TRUE(vsl::ds_map_is_map(local, "player").to_bool());
    EXPECT_NE(std::string(vsl::json_encode(local).as_string()).find(R"("player": { "wins": 3.0 })"), std::string::npos);

    set("global.count", Value::real(9));
    EXPECT_EQ(show(get(global, "count")), "9");
    set("player.wins", Value::real(4));
    EXPECT_EQ(show(get(fresh, "wins")), "4");

    g_alerts.clear();
    set("missing.x", Value::real(1));
    EXPECT_FALSE(vsl::ds_map_exists(local, "x").to_bool());
    EXPECT_TRUE(g_alerts.empty());
}

TEST_F(VariableWritingTest, WritesListSlotsByTheirIndex) {
    const Value scores = nested_list(local, "scores", {Value::real(0), Value::real(0)});
    vsl::ds_map_set(local, "i", 0);
    const struct {
        const char* reference;
        double slot;
    } cases[] = {{"scores[3]", 3}, {"scores[3/2]", 1}, {"scores[i+1]", 1}, {"scores[(i)]", 0}, {"scores[i]", 0}};
    double n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        set(c.reference, Value::real(++n));
        EXPECT_EQ(show(vsl::ds_list_find_value(scores, c.slot)), show(Value::real(n)));
    }
    EXPECT_EQ(show(vsl::ds_list_size(scores)), "4");
    EXPECT_EQ(show(get(local, "scores")), show(scores));
    set("scores[-1]", Value::real(99));
    EXPECT_EQ(show(vsl::ds_list_size(scores)), "4");

    const Value inner = vsl::ds_list_create();
    set("scores[0]", inner, Value::real(2));
    EXPECT_TRUE(vsl::ds_list_is_list(scores, 0).to_bool());
    const Value map = vsl::ds_map_create();
    set("scores[0]", map, Value::string("1"));  // a text reading as 1 counts as 1
    EXPECT_FALSE(exists_list(inner));
    EXPECT_TRUE(vsl::ds_list_is_map(scores, 0).to_bool());
    for (const Value& kind : {Value::real(0), Value::real(3), Value{}}) {
        set("scores[0]", Value::real(5), kind);
        EXPECT_FALSE(vsl::ds_list_is_map(scores, 0).to_bool());
        EXPECT_FALSE(vsl::ds_list_is_list(scores, 0).to_bool());
    }
    EXPECT_FALSE(exists_map(map));
}

// Writing an entry with the container it already owns keeps the container.
TEST_F(VariableWritingTest, AContainerWrittenOverItselfIsNotFreed) {
    const Value map = nested_map(local, "m");
    vsl::ds_map_set(map, "x", 1);
    set("m", map, Value::real(1));
    EXPECT_TRUE(exists_map(map));
    EXPECT_TRUE(vsl::ds_map_is_map(local, "m").to_bool());
    EXPECT_EQ(show(get(map, "x")), "1");

    const Value list = nested_list(local, "q", {Value::real(0)});
    const Value inner = vsl::ds_list_create();
    set("q[0]", inner, Value::real(2));
    set("q[0]", inner, Value::real(2));
    EXPECT_TRUE(exists_list(inner));
    EXPECT_TRUE(vsl::ds_list_is_list(list, 0).to_bool());
}

TEST_F(VariableWritingTest, ListGrowthThroughAnIndexIsCapped) {
    const Value list = nested_list(local, "q", {Value::real(0)});
    EXPECT_THROW(set("q[1000000]", Value::real(1)), ZBVSLException);
    EXPECT_EQ(show(vsl::ds_list_size(list)), "1");
    set("q[999999]", Value::real(1));
    EXPECT_EQ(show(vsl::ds_list_size(list)), "1000000");
}

TEST_F(VariableWritingTest, TheArrayCommandsGetTheirListOrAnError) {
    const Value queue = nested_list(global, "queue", {Value::real(0)});
    const Value inner = vsl::ds_list_create();
    vsl::ds_list_set(queue, 0, inner);
    vsl::ds_list_mark_as_list(queue, 0);
    vsl::ds_map_set(local, "plain", vsl::ds_list_create());
    EXPECT_EQ(show(expressions::get_array_or_return_error(self(), Value::string("global.queue"))), show(queue));
    const Value context = app::new_struct();
    context.set_member("buttonID", Value::string("ID1"));
    context.set_member("name", Value::string("Array Pull"));
    context.set_member("line", Value::real(3));
    const std::pair<const char*, const char*> failing[] = {
        {"plain", "Invalid array [plain]. Button ID1, command Array Pull (#3)"},
        {"global.queue[0]", "Invalid array [global.queue[0]]. Button ID1, command Array Pull (#3)"},
        {"nothing.here", "Invalid array [nothing.here]. Button ID1, command Array Pull (#3)"},
    };
    for (const auto& [reference, alert] : failing) {
        SCOPED_TRACE(reference);
        g_alerts.clear();
        EXPECT_EQ(show(expressions::get_array_or_return_error(self(), Value::string(reference), context)), "undefined");
        ASSERT_EQ(g_alerts.size(), 1u);
        EXPECT_EQ(g_alerts.front(), alert);
    }
    g_alerts.clear();
    expressions::get_array_or_return_error(self(), Value::string("plain"));
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts.front(), "Invalid array [plain].");
}

}  // namespace
}  // namespace expression_test
