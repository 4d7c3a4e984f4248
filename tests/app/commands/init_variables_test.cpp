// Initial variables: parsing short and long texts, and loading them again
// into a persistent button's variables, with and without a running caller.
#include "button_fixture.h"

#include "engine/vsl/vsl_misc.h"

namespace {

using button_test::ButtonTest;

class InitVariablesTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        m_decks = json(R"({"default":[{"deck_name":"A","button_list":[
            {"button_id":"P","persistent":true,"group_id":"","triggers":[],"init_variable":"{\"count\":0}"},
            {"button_id":"N","persistent":false,"group_id":"","triggers":[],"init_variable":""}]}]})");
        vsl::set_global(vsl::vars::main_json, get(m_decks, "default"));
        vsl::set_global(vsl::vars::timer_action_list, vsl::ds_priority_create());
        vsl::run_script(vsl_Script_scr_setbutton_list);
    }
    static Value vars_of(const char* id) { return vsl::ds_map_find_value(vsl::global(vsl::vars::persistent_local), id); }
    static void reinit(const Value& text, const char* id) { vsl::run_script(vsl_Script_reinit_button_variables, text, id); }
    Value m_decks;
};

TEST_F(InitVariablesTest, ParsingShortAndLongTexts) {
    const Value empty = vsl::run_script(vsl_Script_parse_init_variables, "");
    EXPECT_EQ(vsl::ds_map_size(empty).to_real(), 0);
    const Value shortText = vsl::run_script(vsl_Script_parse_init_variables, R"({"on":true})");
    EXPECT_TRUE(get(shortText, "on").is_bool());
    std::string longText = R"({"on":true,"pad":")" + std::string(6000, 'x') + "\"}";
    const Value longParsed = vsl::run_script(vsl_Script_parse_init_variables, longText);
    EXPECT_FALSE(get(longParsed, "on").is_bool());
    EXPECT_EQ(get(longParsed, "on").to_real(), 1);
    EXPECT_EQ(vsl::run_script(vsl_Script_parse_init_variables, "{bad").to_real(), -1);
    EXPECT_TRUE(button_test::g_messages.empty());
    vsl::run_script(vsl_Script_parse_init_variables, "{bad", "ID9", "Deck Z");
    ASSERT_EQ(button_test::g_messages.size(), 1u);
    EXPECT_EQ(button_test::g_messages[0], "Invalid JSON format for default variables in button ID9, deck Deck Z. Please correct them.");
}

TEST_F(InitVariablesTest, ReloadingReplacesNamedVariablesOnly) {
    const Value vars = vars_of("P");
    vsl::ds_map_set(vars, "count", 7);
    vsl::ds_map_set(vars, "name", "x");
    reinit(Value{}, "P");
    EXPECT_EQ(get(vars, "count").to_real(), 0);
    EXPECT_EQ(get(vars, "name").as_string(), "x");
    EXPECT_EQ(get(vars, "local").to_real(), vars.to_real());
    reinit(Value::string(R"({"items":[1,2]})"), "P");
    const Value items = get(vars, "items");
    reinit(Value::string(R"({"items":[3]})"), "P");
    EXPECT_TRUE(vsl::ds_map_is_list(vars, "items").to_bool());
    EXPECT_EQ(vsl::ds_list_find_value(get(vars, "items"), 0).to_real(), 3);
    EXPECT_FALSE(vsl::ds_exists(items, 2).to_bool() && vsl::ds_list_size(items).to_real() == 2);
}

TEST_F(InitVariablesTest, RefusedTextsChangeNothing) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"not an object", "[1,2]", "Invalid format. Proper JSON syntax is required."},
        {"reserved name", R"({"global":1})", "'Global' and 'local' are reserved words and can't be used as variable names."},
        {"invalid", "{bad", "Invalid format. Proper JSON syntax is required."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button_test::g_messages.clear();
        reinit(Value::string(c.text), "P");
        ASSERT_FALSE(button_test::g_messages.empty());
        EXPECT_EQ(button_test::g_messages.back(), c.message);
        EXPECT_EQ(get(vars_of("P"), "count").to_real(), 0);
        EXPECT_EQ(vsl::ds_map_size(vars_of("P")).to_real(), 3);
    }
}

TEST_F(InitVariablesTest, ACallerNamesItsOwnButton) {
    Value caller = app::new_struct();
    vsl::variable_struct_set(caller, "buttonID", "P");
    vsl::run_script(vsl_Script_reinit_button_variables, R"({"count":3})", "", caller);
    EXPECT_EQ(get(vars_of("P"), "count").to_real(), 3);
    // With a caller, a button that is not persistent is an error of the run: nothing is filed.
    vsl::run_script(vsl_Script_reinit_button_variables, R"({"a":1})", "N", caller);
    EXPECT_FALSE(vsl::ds_map_exists(vsl::global(vsl::vars::persistent_local), "N").to_bool());
}

TEST_F(InitVariablesTest, UnknownOrNotPersistentButtons) {
    reinit(Value::string(R"({"a":1})"), "nobody");
    EXPECT_FALSE(vsl::ds_map_exists(vsl::global(vsl::vars::persistent_local), "nobody").to_bool());
    // Without a caller a button that is not persistent gets the parsed map as it is.
    reinit(Value::string(R"({"a":1})"), "N");
    EXPECT_EQ(get(vars_of("N"), "a").to_real(), 1);
    EXPECT_FALSE(vsl::ds_map_exists(vars_of("N"), "local").to_bool());
}

}  // namespace
