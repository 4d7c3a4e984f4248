#include "expression_fixture.h"

namespace expression_test {
namespace {

class WhiteBoxTest : public ExpressionTest {
protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        vsl::ds_map_set(local, "x", 5);
        vsl::ds_map_set(local, "half", 2.5);
        vsl::ds_map_set(local, "word", "hi");
        vsl::ds_map_set(local, "a", "A");
        vsl::ds_map_set(local, "b", "B");
        vsl::ds_map_set(local, "marker", "/$x$/");
        vsl::ds_map_set(local, "a/$b", "inner");
        vsl::ds_map_set(local, "\xC3\xA9", "accent");
        vsl::ds_map_set(global, "x", "global x");
    }
};

TEST_F(WhiteBoxTest, BothRoutinesReplaceEveryCompleteMarker) {
    const std::pair<const char*, const char*> cases[] = {
        {"no markers", "no markers"},
        {"a /$x$/ b", "a 5 b"},
        {"a /$half$/ b", "a 2.50 b"},
        {"a /$word$/ b", "a hi b"},
        {"(/$a$//$b$/)", "(AB)"},
        {"x /$y", "x /$y"},
        {"x /$word$/ z /$w", "x hi z /$w"},
        {"$/ /$a$/", "$/ A"},
        {"//$a$/", "/A"},
        {"/$$/", "undefined"},
        {"/$/", "undefined"},
        {"/$a/$b$/$/", "inner$/"},
        {"/$marker$/", "/$x$/"},  // an inserted value is not expanded again
        {"\xC3\xA9 /$\xC3\xA9$/ \xC3\xA9", "\xC3\xA9 accent \xC3\xA9"},
        {"/$nobody$/", "undefined"},
        {"/$global.x$/", "global x"},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(app::string_of(expressions::parse_white_box(self(), Value::string(text))), want);
        EXPECT_EQ(app::string_of(expressions::parse_box(self(), Value::string(text))), want);
    }
    EXPECT_EQ(show(expressions::parse_white_box(self(), Value::real(3))), "3");
    EXPECT_EQ(show(expressions::parse_box(self(), Value{})), "undefined");
}

TEST_F(WhiteBoxTest, TheyDifferInHowANameIsRead) {
    // A start map for the newer routine; the older one always reads the run's own.
    EXPECT_EQ(app::string_of(expressions::parse_white_box(self(), Value::string("/$x$/"), global)), "global x");
    EXPECT_EQ(app::string_of(expressions::parse_box(self(), Value::string("/$x$/"))), "5");
    // Every plain segment may name a button in a yellow box, only the first in the older parser.
    const Value id7 = vsl::ds_map_create();
    vsl::ds_map_set(id7, "count", 7);
    vsl::ds_map_add_map(vsl::global(vsl::vars::persistent_local), "ID7", id7);
    nested_map(local, "m");
    EXPECT_EQ(app::string_of(expressions::parse_white_box(self(), Value::string("/$m.ID7.count$/"))), "7");
    EXPECT_EQ(app::string_of(expressions::parse_box(self(), Value::string("/$m.ID7.count$/"))), "undefined");
}

}  // namespace
}  // namespace expression_test
