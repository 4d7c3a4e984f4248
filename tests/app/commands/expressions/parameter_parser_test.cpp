#include "expression_fixture.h"

#include "app/commands/expressions/expression_text.h"

namespace expression_test {
namespace {

struct ParseCase {
    const char* text;
    const char* want;
    const char* alert;
};

class ParameterParserTest : public ExpressionTest {
protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        vsl::ds_map_set(local, "my score", 12);
        vsl::ds_map_set(local, "True", "variable");
        vsl::ds_map_set(local, "a.b", "escaped");
        vsl::ds_map_set(local, "a..b", "escaped twice");
        vsl::ds_map_set(local, "i", 1);
        vsl::ds_map_set(global, "score", 99);
        nested_list(local, "list", {Value::real(10), Value::real(20), Value::real(30)});
        vsl::ds_map_set(local, "x", vsl::ds_list_create());  // a list handle without the mark
        const Value a = nested_map(local, "a");
        vsl::ds_map_set(a, "ID7", "a's own");
        const Value b = nested_map(local, "b");
        vsl::ds_map_set(b, "c", 2);
        const Value obj = nested_map(local, "obj");
        vsl::ds_map_set(obj, "n", 5);
        const Value arr = nested_list(local, "arr", {Value::real(0), Value::real(0), Value::real(0)});
        const Value slot = vsl::ds_map_create();
        vsl::ds_map_set(slot, "d", "deep");
        vsl::ds_list_set(arr, 2, slot);
        vsl::ds_list_mark_as_map(arr, 2);
        vsl::ds_map_set(local, "num", 3);
        const Value id7 = vsl::ds_map_create();
        vsl::ds_map_set(id7, "count", 7);
        vsl::ds_map_add_map(vsl::global(vsl::vars::persistent_local), "ID7", id7);
    }
};

constexpr ParseCase PARSE_CASES[] = {
    {"", "undefined", nullptr},
    {"\"hello\"", "\"hello\"", nullptr},
    {"'hello'", "\"hello\"", nullptr},
    {"\"abc", "\"ab\"", nullptr},
    {"'", "\"\"", nullptr},
    {"$1F", "31", nullptr},
    {"0x1F", "31", nullptr},
    {"12abc", "12", nullptr},
    {"2*3", "2", nullptr},
    {"(2*3)", "6", nullptr},
    {"true", "true", nullptr},
    {"false", "false", nullptr},
    {"True", "\"variable\"", nullptr},
    {"tree", "undefined", nullptr},
    {" score", "undefined", "Variable names can't have spaces in them [ score], returning undefined."},
    {"my score", "12", nullptr},
    {"global.score", "99", nullptr},
    {"local.i", "1", nullptr},
    {"ID7.count", "7", nullptr},
    {"a.ID7", "\"a's own\"", nullptr},
    {"list[2]", "30", nullptr},
    {"list[1+1]", "30", nullptr},
    {"list[i]", "20", nullptr},
    {"list[5]", "undefined", nullptr},
    {"x[0]", "undefined", nullptr},  // not marked as a list
    {"arr[b.c].d", "\"deep\"", nullptr},
    {"a\\.b", "\"escaped\"", nullptr},
    {"a\\..b", "\"escaped twice\"", nullptr},
    {"a1]", "undefined", "Missing an opening bracket in the array a1]"},
    {"obj.a1]", "0", "Missing an opening bracket in the array a1]"},
    {"num.b", "undefined", nullptr},
    {"nobody.count", "undefined", nullptr},
};

TEST_F(ParameterParserTest, ReadsLiteralsAndReferences) {
    for (const ParseCase& c : PARSE_CASES) {
        SCOPED_TRACE(c.text);
        g_alerts.clear();
        EXPECT_EQ(show(parse(c.text)), c.want);
        if (c.alert == nullptr) {
            EXPECT_TRUE(g_alerts.empty()) << g_alerts.front();
        } else {
            ASSERT_FALSE(g_alerts.empty());
            EXPECT_EQ(g_alerts.front(), c.alert);
        }
    }
    EXPECT_EQ(show(expressions::parse_parameters(self(), Value::real(3))), "undefined");
    EXPECT_THROW(parse("-"), ZBVSLException);
}

// A number that happens to name a live map is not a way into it: only
// marked children and the link entries are walked.
TEST_F(ParameterParserTest, WalksOnlyIntoOwnedMapsAndLinks) {
    const Value secret = vsl::ds_map_create();
    vsl::ds_map_set(secret, "token", "hidden");
    vsl::ds_map_set(local, "h", secret);
    vsl::ds_map_set(nested_map(local, "fake"), "global", secret);
    vsl::ds_map_set(local, "other", secret);
    EXPECT_EQ(show(parse("h.token")), "undefined");
    EXPECT_EQ(show(parse("fake.global.token")), "undefined");
    EXPECT_EQ(show(parse("local.global.score")), "99");
    EXPECT_EQ(show(parse("global.local.score")), "undefined");  // global_variable holds no link entries
    vsl::ds_map_destroy(secret);
}

struct SplitCase {
    const char* text;
    std::vector<std::string> names;
};

TEST(SplitParameterPath, SplitsAtDotsOutsideBracketsByCharacter) {
    const SplitCase cases[] = {
        {"score", {"score"}},
        {"a.b.c", {"a", "b", "c"}},
        {".x", {"", "x"}},
        {"a.b.", {"a", "b", ""}},
        {"a\\.b", {"a.b"}},
        {"a\\..b", {"a..b"}},
        {"a\\.b.c", {"a.b", "c"}},
        {"a[b.c].d", {"a[b.c]", "d"}},
        {"a[x[1].y].z", {"a[x[1].y]", "z"}},
        {"a[1]x.b", {"a[1]", "", "b"}},
        {"a[1]\xC3\xA9x.b", {"a[1]", "x", "b"}},  // two characters after "]", not two bytes
        {"\xC3\xA9.b", {"\xC3\xA9", "b"}},
        {"a[1.b", {"a[1", "b"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expressions::split_parameter_path(c.text), c.names);
    }
}

}  // namespace
}  // namespace expression_test
