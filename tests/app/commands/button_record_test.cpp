// Button record and identifiers: a new button's values, the first free
// identifier with and without an open deck editor, the duplicate check and
// finding a button by identifier.
#include "button_fixture.h"

namespace {

using button_test::ButtonTest;

class ButtonRecordTest : public ButtonTest {
protected:
    static void register_ids(std::initializer_list<const char*> ids) {
        const Value registered = vsl::ds_map_create();
        for (const char* id : ids) vsl::ds_map_set(registered, id, 0);
        vsl::set_global(vsl::vars::button_id_list, registered);
    }
    static std::string new_id() { return std::string(vsl::run_script(vsl_Script_scr_get_new_buttonid).as_string()); }
};

TEST_F(ButtonRecordTest, NewButtonHasItsDefaultsAndEmptyOwnedLists) {
    register_ids({"ID1"});
    const Value b = vsl::run_script(vsl_Script_scr_generate_button);
    EXPECT_EQ(get(b, "functions").to_real(), 64);
    EXPECT_EQ(get(b, "button_id").as_string(), "ID2");
    EXPECT_EQ(get(b, "color").to_real(), 0xC0C0C0);
    EXPECT_TRUE(get(b, "persistent").to_bool());
    EXPECT_EQ(get(b, "border").to_real(), 2);
    for (const char* key : {"triggers", "command_list", "release_list"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(vsl::ds_map_is_list(b, key).to_bool());
        EXPECT_NE(text_of(b).find(std::string("\"") + key + "\": [ ]"), std::string::npos);
    }
    EXPECT_EQ(vsl::ds_map_size(b).to_real(), 24);
}

TEST_F(ButtonRecordTest, FirstFreeIdentifierReusesGapsAndSeesUnsavedButtons) {
    register_ids({"ID1", "ID2", "ID4"});
    EXPECT_EQ(new_id(), "ID3");
    open_deck_editor(R"({"button_list":[{"button_id":"ID3"}]})");
    EXPECT_EQ(new_id(), "ID5");
}

TEST_F(ButtonRecordTest, DuplicateCheckSkipsTheSelectedButtonsOwnIdentifier) {
    ZBObjectBase* editor = open_deck_editor(R"({"button_list":[{"button_id":"A"},{"button_id":"B"}]})", 1);
    const Value taken = vsl::ds_list_create();
    vsl::ds_list_add(taken, "A", "B");
    vsl::set_member(editor, vsl::vars::just_a_buttonid_list, taken);
    struct Case {
        const char* id;
        bool exists;
    };
    constexpr Case CASES[] = {{"B", false}, {"A", true}, {"C", false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(vsl::run_script(vsl_Script_scr_buttonid_exists, c.id).to_bool(), c.exists);
    }
}

TEST_F(ButtonRecordTest, FindByIdentifierGivesTheLowerPosition) {
    const Value deck = json(R"({"button_list":[{"button_id":"X"},{"button_id":"Y"},{"button_id":"Y"}]})");
    EXPECT_EQ(vsl::run_script(vsl_Script_find_button_index_by_id, "Y", deck).to_real(), 1);
    EXPECT_EQ(vsl::run_script(vsl_Script_find_button_index_by_id, "Z", deck).to_real(), -1);
}

}  // namespace
