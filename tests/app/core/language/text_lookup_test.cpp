// Lookup with fallback from the loaded language to the built-in English,
// and placeholder filling by position.
#include "app/core/language/text_placeholders.h"

#include "language_test_support.h"

#include <vector>

namespace {

class TextLookupTest : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        vsl::run_script(vsl_Script_src_lan_default);
        vsl::set_global(vsl::vars::qf_lan, vsl::global(vsl::vars::qf_lan_default));
    }
};

TEST_F(TextLookupTest, FallsBackKeyByKeyAndShowsMissingTextsAsTheirKey) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* want;
    };
    const Case cases[] = {
        {"built-in text", "Menu", "cancel", "Cancel"},
        {"loaded text wins", "Menu", "done", "Fertig"},
        {"key missing from the loaded section", "Menu", "save", "Save"},
        {"section missing from the loaded table", "sideMenu", "about", "About"},
        {"empty text does not fall back", "CommandsLabels", "saveBanID", ""},
        {"loaded empty text does not fall back", "Menu", "back", ""},
        {"key neither table has", "Menu", "noSuchKey", "noSuchKey"},
        {"known key under an unknown section", "NoSection", "cancel", "cancel"},
        {"section names are case-sensitive", "menu", "cancel", "cancel"},
        {"key only the loaded table has", "Extra", "only", "Nur hier"},
    };
    vsl::set_global(vsl::vars::qf_lan,
                    table({{"Menu", {{"done", "Fertig"}, {"back", ""}}}, {"Extra", {{"only", "Nur hier"}}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value got = message(c.section, c.key);
        ASSERT_TRUE(got.is_string());
        EXPECT_EQ(text(got), c.want);
    }
}

TEST_F(TextLookupTest, UndefinedMembersCountAsAbsent) {
    Value loaded = table({{"Menu", {}}});
    Value section = vsl::variable_struct_get(loaded, "Menu");
    vsl::variable_struct_set(section, "cancel", Value());
    vsl::set_global(vsl::vars::qf_lan, loaded);
    EXPECT_EQ(text(message("Menu", "cancel")), "Cancel");
}

TEST_F(TextLookupTest, TextWithoutBraceIsTheStoredStringItselfAndNumbersComeBackAsNumbers) {
    const Value first = message("Menu", "cancel");
    const Value second = message("Menu", "cancel");
    EXPECT_EQ(first.raw().str, second.raw().str);  // shared, not copied

    Value loaded = table({{"Menu", {}}});
    vsl::variable_struct_set(vsl::variable_struct_get(loaded, "Menu"), "done", 12.5);
    vsl::set_global(vsl::vars::qf_lan, loaded);
    const Value number = message("Menu", "done", "ignored");
    ASSERT_TRUE(number.is_real());
    EXPECT_EQ(number.as_real(), 12.5);
}

TEST_F(TextLookupTest, BuiltInTextsFillTheirPlaceholdersByPosition) {
    EXPECT_EQ(text(message("OBS", "failedConnectAutoVariable", "Main", 10)),
              "Failed to connect to Main OBS, will attempt to reconnect in 10 seconds.");
    EXPECT_EQ(text(message("OBS", "failedConnectAutoVariable", "Main", 2.5)),
              "Failed to connect to Main OBS, will attempt to reconnect in 2.50 seconds.");
    EXPECT_EQ(text(message("OBS", "failedConnectAutoVariable")),
              "Failed to connect to * OBS, will attempt to reconnect in * seconds.");
    EXPECT_EQ(text(message("OBS", "failedConnectAutoVariable", "Main")),
              "Failed to connect to Main OBS, will attempt to reconnect in * seconds.");
    EXPECT_EQ(text(message("CommandsAlerts", "getVariableError", "B1", "B2", "Wait", 3)),
              "Trying to get a variable from a button [B1] that is not persistent or does not exist in button B2, "
              "command Wait (#3)");
}

// Texts are filled straight, so odd templates need no table of their own.
TEST_F(LanguageTest, PlaceholderFillingTable) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<Value> values;
        const char* want;
    };
    const Value undefined;
    const Value pointer = value_test::ptr(&undefined);
    const Case cases[] = {
        {"escaped brace uses up its value", "\\{x} {y}", {Value::string("A"), Value::string("B")}, "{x} B"},
        {"no closing brace", "a {b", {Value::string("X")}, "a {b"},
        {"adjacent placeholders", "{a}{b}", {Value::string("X"), Value::string("Y")}, "XY"},
        {"empty braces are a placeholder", "{}{b}", {Value::string("X"), Value::string("Y")}, "XY"},
        {"values are never read again", "{a} and {b}", {Value::string("xy{z}"), Value::string("B")},
         "xy{z} and B"},
        {"trailing backslash in a value escapes nothing", "{a}{b}", {Value::string("x\\"), Value::string("B")},
         "x\\B"},
        {"brace inside a placeholder takes an index", "{a{b} {c}",
         {Value::string("1"), Value::string("2"), Value::string("3")}, "1 3"},
        {"brace at the start is never escaped", "{a}", {Value::string("X")}, "X"},
        {"other backslashes stay", "\\} \\n {a}", {Value::string("X")}, "\\} \\n X"},
        {"lone opening brace stops the filling", "{a} \\{ x {b", {Value::string("X")}, "X { x {b"},
        {"undefined and pointer values", "{a}-{b}-{c}", {undefined, pointer}, "*-*-*"},
        {"whole and fractional numbers", "{a} {b} {c}", {Value::real(3), Value::real(-0.25), Value::real(1e6)},
         "3 -0.25 1000000"},
        {"surplus values are ignored", "{a}", {Value::string("X"), Value::string("Y")}, "X"},
        {"multi-byte text around placeholders", "\xC3\xA9{a}\xE2\x82\xAC", {Value::string("\xC3\xBC")},
         "\xC3\xA9\xC3\xBC\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RValue*> pointers;
        for (const Value& v : c.values) pointers.push_back(const_cast<RValue*>(&v.raw()));
        EXPECT_EQ(language::fill_placeholders(c.text, pointers), c.want);
    }
}

}  // namespace
