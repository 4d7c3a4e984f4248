#include "expression_fixture.h"

#include "engine/vsl/vsl_array.h"

namespace expression_test {
namespace {

struct BoxCase {
    const char* text;
    const char* want;
    const char* alert;
};

class YellowBoxTest : public ExpressionTest {
protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        vsl::ds_map_set(local, "score", 5);
        vsl::ds_map_set(local, "True", "variable");
        vsl::ds_map_set(local, "i", 1);
        vsl::ds_map_set(local, "a..b", "escaped twice");
        vsl::ds_map_set(local, "word", "text");
        vsl::ds_map_set(global, "viewers", 40);
        nested_list(local, "list", {Value::real(10), Value::real(20), Value::real(30)});
        nested_list(local, "m", {Value::real(1)});
        vsl::ds_map_set(local, "plain", vsl::ds_list_create());  // a list handle without the mark
        const Value queue = nested_list(local, "queue", {Value::real(0), Value::real(0), Value::real(0)});
        const Value entry = vsl::ds_map_create();
        vsl::ds_map_set(entry, "name", "Ada");
        vsl::ds_map_set(entry, "x", "first");
        vsl::ds_list_set(queue, 2, entry);
        vsl::ds_list_mark_as_map(queue, 2);
        const Value one = vsl::ds_map_create();
        vsl::ds_map_set(one, "x", "second");
        vsl::ds_list_set(vsl::ds_map_find_value(local, "list"), 1, one);
        vsl::ds_list_mark_as_map(vsl::ds_map_find_value(local, "list"), 1);
        nested_map(local, "a");
        const Value id7 = vsl::ds_map_create();
        vsl::ds_map_set(id7, "count", 7);
        vsl::ds_map_add_map(vsl::global(vsl::vars::persistent_local), "ID7", id7);
    }
    Value box(const char* text, const Value& start = Value{}) const {
        return expressions::parse_yellow_box(self(), Value::string(text), start);
    }
};

constexpr BoxCase BOX_CASES[] = {
    {"", "undefined", nullptr},
    {"'abc'", "\"abc\"", nullptr},
    {"\"abc\"", "\"abc\"", nullptr},
    {"\"abc", "\"ab\"", nullptr},
    {"$FF", "255", nullptr},
    {"$", "0", nullptr},
    {"0x1F", "31", nullptr},
    {"-3.5e2", "-350", nullptr},
    {".5", "0.5", nullptr},
    {"12 apples", "12", nullptr},
    {" score", "undefined", "Variable names can't have spaces in them [ score], returning undefined."},
    {"(1+2) and more", "3", nullptr},
    {"true", "true", nullptr},
    {"false", "false", nullptr},
    {"True", "\"variable\"", nullptr},
    {"truth", "undefined", nullptr},
    {"score", "5", nullptr},
    {"global.viewers", "40", nullptr},
    {"local.score", "5", nullptr},
    {"ID7.count", "7", nullptr},
    {"a.ID7.count", "7", nullptr},  // every plain segment may name a button
    {"queue[i+1].name", "\"Ada\"", nullptr},
    {"list[m[0]].x", "\"second\"", nullptr},
    {"list[2]", "30", nullptr},
    {"list[5]", "undefined", nullptr},
    {"list[-1]", "undefined", nullptr},
    {"plain[0]", "undefined", nullptr},
    {"list]", "undefined", "Missing an opening bracket in the array list]"},
    {"word.b", "undefined", nullptr},
    {"a..b", "undefined", nullptr},
    {"a\\..b", "\"escaped twice\"", nullptr},
};

TEST_F(YellowBoxTest, ReadsLiteralsAndReferencesFromTheStartMap) {
    for (const BoxCase& c : BOX_CASES) {
        SCOPED_TRACE(c.text);
        g_alerts.clear();
        try {
            EXPECT_EQ(show(box(c.text)), c.want);
        } catch (const ZBVSLException& e) {
            ADD_FAILURE() << app::string_of(Value::copy_of(e.value()));
        }
        if (c.alert == nullptr) {
            EXPECT_TRUE(g_alerts.empty()) << g_alerts.front();
        } else {
            ASSERT_EQ(g_alerts.size(), 1u);
            EXPECT_EQ(g_alerts.front(), c.alert);
        }
    }
    EXPECT_EQ(show(expressions::parse_yellow_box(self(), Value::real(3))), "undefined");
    EXPECT_EQ(show(box("viewers", global)), "40");
    EXPECT_EQ(show(box("score", global)), "undefined");
}

// Containers are named by what the tests made: the start map, the global
// map, a persistent map, list slot 2 of queue, or the map under a.
struct PathCase {
    const char* path;
    const char* container;
    const char* key;
};

TEST_F(YellowBoxTest, ThePathResolverGivesTheContainerAndTheLastKey) {
    const Value escaped = nested_map(local, "a.b");
    const std::pair<const char*, Value> named[] = {
        {"local", local},
        {"global", global},
        {"ID7", vsl::ds_map_find_value(vsl::global(vsl::vars::persistent_local), "ID7")},
        {"queue[2]", vsl::ds_list_find_value(vsl::ds_map_find_value(local, "queue"), 2)},
        {"a", vsl::ds_map_find_value(local, "a")},
        {"a.b", escaped},
        {"undefined", Value{}},
    };
    auto name_of = [&](const Value& v) -> std::string {
        for (const auto& [name, value] : named)
            if (app::script_equals(v.raw(), value.raw())) return name;
        return show(v);
    };
    const PathCase cases[] = {
        {"score", "local", "score"},
        {"global.x", "global", "x"},
        {"local.x", "local", "x"},
        {"ID7.wins", "ID7", "wins"},
        {".x", "local", ".x"},
        {"a..b", "a", ".b"},
        {"a\\.b", "local", "a.b"},
        {"a\\.b.c", "a.b", "c"},
        {"a\\..b", "local", "a..b"},
        {"queue[2].x", "queue[2]", "x"},
        {"queue[(i+1)].x", "undefined", "x"},  // i is 2 below: slot 3 is past the end
        {"queue[i+1].x", "undefined", "x"},
        {"list[2]", "local", "list[2]"},
        {"score.b.c", "undefined", "c"},
        {"nobody.x", "undefined", "x"},
    };
    vsl::ds_map_set(local, "i", 2);
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        const expressions::ObjectAndKey found = expressions::get_object_from_string(self(), Value::string(c.path));
        EXPECT_EQ(name_of(found.container), c.container);
        EXPECT_EQ(found.key, c.key);
    }
    EXPECT_EQ(name_of(expressions::get_object_from_string(self(), Value::string("global.x"), global).container), "undefined");
    EXPECT_EQ(name_of(expressions::get_object_from_string(self(), Value::string("queue[i].x")).container), "queue[2]");

    Value pair;
    const Value path = Value::string("global.x");
    RValue raw = path.raw();
    RValue* argv[] = {&raw};
    vsl_Script_getObjectFromString(self(), nullptr, *pair.out(), 1, argv);
    EXPECT_EQ(name_of(vsl::array_get(pair, 0)), "global");
    EXPECT_EQ(show(vsl::array_get(pair, 1)), "\"x\"");
}

TEST_F(YellowBoxTest, GetVariableReadsTheLastKeyAndItsIndex) {
    const std::pair<const char*, const char*> cases[] = {
        {"score", "5"},
        {"global.viewers", "40"},
        {"list[2]", "30"},
        {"list[i+1]", "30"},
        {"list[3]", "undefined"},
        {"queue[2].name", "\"Ada\""},
        {"ID7.count", "7"},
        {"ID7", "undefined"},
        {"plain[0]", "undefined"},
    };
    for (const auto& [name, want] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(show(expressions::get_variable(self(), Value::string(name))), want);
    }
}

}  // namespace
}  // namespace expression_test
