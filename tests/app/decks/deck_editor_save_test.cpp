// The deck editor's save, run with a struct standing in for the closing
// editor and another for the main object.
#include "app/decks/deck_test.h"

#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"

VSL_VAR(selected_deck);
VSL_VAR(deck_json);
VSL_VAR(changes);
VSL_VAR(lock_deck);
VSL_VAR(text_box);
VSL_VAR(commentTemplates);
VSL_VAR(commentTemplateModified);

namespace {

const std::string ID = "20250307090504123456789";

Value plain_deck(const std::string& name) {
    const Value deck = vsl::ds_map_create();
    vsl::ds_map_set(deck, "deck_name", name);
    vsl::ds_map_set(deck, "unique_id", ID);
    vsl::ds_map_set(deck, "on", true);
    const Value buttons = vsl::ds_list_create();
    const Value button = vsl::ds_map_create();
    vsl::ds_map_set(button, "button_id", "ID1");
    vsl::ds_map_set(button, "text", "Hidden text");
    vsl::ds_map_add_list(button, "command_list", vsl::ds_list_create());
    vsl::ds_map_add_list(button, "release_list", vsl::ds_list_create());
    vsl::ds_list_add(buttons, button);
    vsl::ds_list_mark_as_map(buttons, 0);
    vsl::ds_map_add_list(deck, "button_list", buttons);
    return deck;
}

std::string g_typedKey;
void fake_get_string(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Value v = Value::string(g_typedKey);
    result = v.release();
}

}  // namespace

class DeckEditorSaveTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        ReplaceBuiltinHandler("get_string", fake_get_string);
        const Value list = vsl::ds_list_create();
        vsl::ds_list_add(list, plain_deck("Main"));
        vsl::ds_list_mark_as_map(list, 0);
        vsl::set_global(vsl::vars::main_json, list);
        decks::hooks::use_main_object_for_tests(main.raw().obj);
        vsl::set_member(main.raw().obj, vsl::vars::selected_deck, 0);
        open_editor();
    }
    // As the editor opens: a deep copy of the stored deck.
    void open_editor() {
        const Value copy = vsl::run_script(vsl_Script_scr_copy_json, deck(0), 1);
        vsl::set_member(editor.raw().obj, vsl::vars::deck_json, copy);
        vsl::set_member(editor.raw().obj, vsl::vars::changes, copy);
        vsl::set_member(editor.raw().obj, vsl::vars::lock_deck, false);
        Value box = vsl::array_create(3, "");
        vsl::array_set(box, 2, "Main");
        vsl::set_member(editor.raw().obj, vsl::vars::text_box, box);
    }
    void edit() {  // as the editor records an edit: a fresh copy
        const Value copy = vsl::run_script(vsl_Script_scr_copy_json, working(), 1);
        vsl::ds_map_set(copy, "grid_x", 12);
        vsl::set_member(editor.raw().obj, vsl::vars::deck_json, copy);
    }
    Value working() { return vsl::member(editor.raw().obj, vsl::vars::deck_json); }
    void type_name(const char* name) { vsl::array_set(vsl::member(editor.raw().obj, vsl::vars::text_box), 2, name); }
    void close_with_saving() {
        Value result;
        vsl_Script_save_deck(reinterpret_cast<CInstance*>(editor.raw().obj), nullptr, *result.out(), 0, nullptr);
    }
    bool alerted(const std::string& part) {
        for (const std::string& line : deck_test::g_debug)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    Value main = app::new_struct();
    Value editor = app::new_struct();
};

TEST_F(DeckEditorSaveTest, UnchangedDeckWritesNothing) {
    const Value stored = deck(0);
    close_with_saving();
    EXPECT_FALSE(exists("json/decks_data.json"));
    EXPECT_TRUE(decks::hooks::sent_log().empty());
    EXPECT_FALSE(alerted("saved"));
    EXPECT_EQ(deck(0).to_real(), stored.to_real());
}

TEST_F(DeckEditorSaveTest, RenameKeepsTheStoredMapAndSaves) {
    const Value stored = deck(0);
    type_name("Renamed");
    close_with_saving();
    EXPECT_EQ(deck(0).to_real(), stored.to_real());
    EXPECT_EQ(text(vsl::ds_map_find_value(deck(0), "deck_name")), "Renamed");
    EXPECT_NE(read("json/decks_data.json").find("Renamed"), std::string::npos);
    EXPECT_EQ(decks::hooks::sent_log(),
              (std::vector<std::string>{"event DeckUpdated", "trigger Quillfen Deck Reload"}));
    EXPECT_TRUE(alerted("saved"));
}

TEST_F(DeckEditorSaveTest, EditReplacesTheStoredDeck) {
    edit();
    const Value edited = working();
    close_with_saving();
    EXPECT_EQ(deck(0).to_real(), edited.to_real());
    EXPECT_EQ(vsl::ds_map_find_value(deck(0), "grid_x").to_real(), 12);
}

TEST_F(DeckEditorSaveTest, LockWithTheConfirmedKey) {
    struct Case {
        const char* name;
        const char* key;
        const char* typed;
        bool locked;
    };
    const Case CASES[] = {
        {"confirmed", "password", "password", true},
        {"wrong confirmation", "password", "other", false},
        {"empty key", "", "", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path("json"));
        open_editor();
        deck_test::g_debug.clear();
        vsl::set_member(editor.raw().obj, vsl::vars::lock_deck, true);
        vsl::ds_map_set(working(), "encryption_key", c.key);
        g_typedKey = c.typed;
        close_with_saving();
        EXPECT_EQ(vsl::ds_map_find_value(deck(0), "encrypted").to_bool(), c.locked);
        // A dropped lock leaves an unchanged deck: nothing is written.
        EXPECT_EQ(exists("json/decks_data.json"), c.locked);
        EXPECT_FALSE(vsl::ds_map_exists(deck(0), "encryption_key").to_bool() && !c.locked);
        if (c.locked) {
            EXPECT_EQ(read("json/decks_data.json").find("Hidden text"), std::string::npos);
            EXPECT_EQ(text(vsl::ds_map_find_value(deck(0), "encryption_key")),
                      "5e884898da28047151d0e56f8dc6292773603d0d6aabbdd62a11ef721d1542d8");
            EXPECT_TRUE(alerted("successfully encrypted"));
        } else if (*c.key != '\0') {
            EXPECT_TRUE(alerted("Incorrect password"));
        }
        vsl::ds_map_delete(deck(0), "encrypted");
        vsl::ds_map_delete(deck(0), "encryption_key");
        vsl::ds_map_delete(deck(0), "current_encryption");
    }
}

TEST_F(DeckEditorSaveTest, FailedSaveShowsNoSavedAlert) {
    std::filesystem::create_directories(path("json/decks_datasave.json/x"));
    type_name("Renamed");
    close_with_saving();
    EXPECT_FALSE(alerted("saved"));
    EXPECT_FALSE(exists("json/decks_data.json"));
    EXPECT_EQ(deck_test::g_shown.size(), 1u);  // the save-failed message
}

TEST_F(DeckEditorSaveTest, NoSelectedDeckKeepsTheList) {
    vsl::set_member(main.raw().obj, vsl::vars::selected_deck, -1);
    type_name("Renamed");
    close_with_saving();
    ASSERT_EQ(deck_test::g_shown.size(), 1u);
    EXPECT_NE(deck_test::g_shown[0].find(ID), std::string::npos);
    EXPECT_EQ(text(vsl::ds_map_find_value(deck(0), "deck_name")), "Main");
}

TEST_F(DeckEditorSaveTest, CommentTemplatesReachTheSettings) {
    const Value templates = vsl::ds_list_create();
    vsl::ds_list_add(templates, "50% \"done\"", "- Add Template -", 0, "- Delete Template -", 0);
    vsl::set_member(editor.raw().obj, vsl::vars::commentTemplates, templates);
    vsl::set_member(editor.raw().obj, vsl::vars::commentTemplateModified, true);
    close_with_saving();
    EXPECT_EQ(vsl::ds_list_size(vsl::global(vsl::vars::commentTemplates)).to_real(), 1);
    vsl::ini_open(path("settings.ini"));
    std::string stored = text(vsl::ini_read_string("settings", "commentTemplates", ""));
    vsl::ini_close();
    EXPECT_EQ(stored.find('"'), std::string::npos);
    stored = text(vsl::string_replace_all(vsl::string_replace_all(stored, "%22", "\""), "%25", "%"));
    const Value back = vsl::json_decode(stored);
    EXPECT_EQ(text(vsl::ds_list_find_value(vsl::ds_map_find_value(back, "commentTemplates"), 0)), "50% \"done\"");
    vsl::ds_map_destroy(back);
    vsl::ds_list_destroy(templates);
}
