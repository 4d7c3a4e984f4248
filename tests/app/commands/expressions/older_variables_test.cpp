#include "expression_fixture.h"

VSL_VAR(object);
VSL_VAR(vari);
VSL_VAR(array_value);

namespace expression_test {
namespace {

class OlderVariablesTest : public ExpressionTest {
protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        vsl::ds_map_set(local, "score", 3);
        player = nested_map(local, "player");
        vsl::ds_map_set(player, "score", 8);
        a = nested_map(local, "a");
        escaped = nested_map(local, "a.b");
        list = nested_list(local, "list", {Value::real(0), Value::real(0), Value::real(0)});
        slot = vsl::ds_map_create();
        vsl::ds_map_set(slot, "name", "Ada");
        vsl::ds_list_set(list, 2, slot);
        vsl::ds_list_mark_as_map(list, 2);
        id7 = vsl::ds_map_create();
        vsl::ds_map_set(id7, "count", 7);
        vsl::ds_map_add_map(vsl::global(vsl::vars::persistent_local), "ID7", id7);
    }
    // "object vari" after the walk, the object named by the tests' maps.
    std::string walk(const char* reference) const {
        expressions::prepare_variable(self(), Value::string(reference));
        const Value object = vsl::member(reinterpret_cast<ZBObjectBase*>(self()), vsl::vars::object);
        const std::pair<const char*, Value> named[] = {{"start", local}, {"player", player}, {"a", a}, {"a.b", escaped}, {"slot", slot}, {"ID7", id7}, {"global", global}};
        std::string name = show(object);
        for (const auto& [n, v] : named)
            if (!object.is_undefined() && app::script_equals(object.raw(), v.raw())) name = n;
        return name + " " + app::string_of(vsl::member(reinterpret_cast<ZBObjectBase*>(self()), vsl::vars::vari));
    }
    Value player, a, escaped, list, slot, id7;
};

TEST_F(OlderVariablesTest, TheWalkLeavesTheContainerAndLastSegment) {
    const std::pair<const char*, const char*> cases[] = {
        {"score", "start score"},
        {"player.score", "player score"},
        {"ID7.count", "ID7 count"},
        {"nobody.count", "undefined count"},
        {"a.b.c", "undefined c"},  // no persistent fallback after the first segment
        {"list[2].name", "slot name"},
        {"my\\.var", "start my.var"},
        {"a\\..b", "start a..b"},
        {"a\\.b.c", "a.b c"},
        {".x", "start .x"},
        {"a..b", "a .b"},
        {"player.score.", "undefined "},
        {"global.x", "global x"},
    };
    for (const auto& [reference, want] : cases) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(walk(reference), want);
    }
    // From a start map without the link entries, "global" is a persistent button or nothing.
    vsl::set_member(reinterpret_cast<ZBObjectBase*>(self()), vsl::vars::local_variable, global);
    EXPECT_EQ(walk("global.x"), "undefined x");
}

TEST_F(OlderVariablesTest, ReadsAndWritesKeysAndSlotsPlainly) {
    auto get = [&](const char* reference) { return show(expressions::get_older_variable(self(), Value::string(reference))); };
    EXPECT_EQ(get("score"), "3");
    EXPECT_EQ(get("ID7.count"), "7");
    EXPECT_EQ(get("list[2].name"), "\"Ada\"");
    EXPECT_EQ(get("list[1+1]"), "0");  // the index text goes to the parser unchanged: 1
    EXPECT_EQ(get("list[(1+1)]"), show(slot));
    EXPECT_EQ(show(vsl::member(reinterpret_cast<ZBObjectBase*>(self()), vsl::vars::array_value)), "2");
    EXPECT_EQ(get("list[3]"), "undefined");
    expressions::set_older_variable(self(), Value::string("list[5]"), Value::real(9));
    EXPECT_EQ(show(vsl::ds_list_size(list)), "6");
    EXPECT_EQ(get("list[5]"), "9");

    // The old value of a replaced key is not destroyed, and the new one is not marked.
    expressions::set_older_variable(self(), Value::string("player"), Value::real(1));
    EXPECT_TRUE(vsl::ds_exists(player, 1).to_bool());
    EXPECT_FALSE(vsl::ds_map_is_map(local, "player").to_bool());
    vsl::ds_map_destroy(player);

    // A handle stored without its mark is only a number: it leads nowhere.
    const Value loose = vsl::ds_map_create();
    vsl::ds_map_set(loose, "secret", 1);
    expressions::set_older_variable(self(), Value::string("loose"), loose);
    EXPECT_EQ(get("loose.secret"), "undefined");
    expressions::set_older_variable(self(), Value::string("loose.secret"), Value::real(2));
    EXPECT_EQ(show(vsl::ds_map_find_value(loose, "secret")), "1");
    vsl::ds_map_destroy(loose);

    expressions::set_older_variable(self(), Value::string("global.count"), Value::real(4));
    EXPECT_EQ(show(vsl::ds_map_find_value(global, "count")), "4");
    EXPECT_THROW(expressions::set_older_variable(self(), Value::string("list[1000000]"), Value::real(1)), ZBVSLException);
}

}  // namespace
}  // namespace expression_test
