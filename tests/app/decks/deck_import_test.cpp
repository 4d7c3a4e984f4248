// Importing shared decks: the refusals, replacement, identifiers of
// imported buttons, locked decks and travelling images.
#include "app/decks/deck_test.h"

VSL_VAR(button_id_list);
VSL_VAR(loaded_sprites);

namespace {

const std::string ID = "20250307090504123456789";

std::string deck_text(const std::string& id = ID, const std::string& extra = "") {
    return R"({"deck_name":"Shared","unique_id":")" + id +
           R"(","background_color":0,"grid_x":4,"grid_y":4,"snap_grid":true,"adaptive_resizing":true,"background_image":"","kovla_version":"2026.1.1","on":true)" +
           extra +
           R"(,"button_list":[{"button_id":"ID1","text":"a","command_list":[],"release_list":[]},{"button_id":"ID1","text":"b","command_list":[],"release_list":[]}]})";
}

// The deck as the share's "deck_data" string.
std::string share_of(const std::string& deck, const std::string& images = "{}", const std::string& extra = "") {
    const Value holder = vsl::ds_map_create();
    vsl::ds_map_set(holder, "deck_data", deck);
    const std::string data = std::string(vsl::json_encode(holder).as_string());
    vsl::ds_map_destroy(holder);
    const std::string member = data.substr(data.find(':') + 1, data.rfind('}') - data.find(':') - 1);
    return R"({"unique_id":"x","include_image":)" + images + R"(,"deck_data":)" + member + extra + "}";
}

}  // namespace

class DeckImportTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        vsl::set_global(vsl::vars::main_json, vsl::ds_list_create());
        vsl::set_global(vsl::vars::loaded_sprites, vsl::ds_map_create());
    }
    void install(const std::string& share, bool replace = false) {
        vsl::run_script(vsl_Script_scr_install_deck, share, replace);
    }
    bool alerted(const std::string& part) {
        for (const std::string& line : deck_test::g_debug)
            if (line.find(part) != std::string::npos) return true;
        for (const std::string& line : deck_test::g_shown)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DeckImportTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        std::string share;
        const char* want;
    };
    const Case CASES[] = {
        {"unpaired quote", "{\"deck_data\":\"", "not a properly formatted JSON"},
        {"plain words", "just words", "missing: deck_data"},
        {"an array", "[1,2]", "missing: deck_data"},
        {"no images member", R"({"deck_data":"{}","unique_id":"1"})", "missing: include_image"},
        {"deck data not json", share_of("{\"deck_name\":"), "not valid"},
        {"deck data an object", R"({"deck_data":{"deck_name":"a"},"include_image":{},"unique_id":"1"})", "deck_name key is missing"},
        {"no grid", share_of(R"({"deck_name":"a","unique_id":"1"})"), "background_color key is missing"},
        {"button list not a list",
         share_of(R"({"deck_name":"a","unique_id":"1","background_color":0,"grid_x":1,"grid_y":1,"snap_grid":1,"adaptive_resizing":1,"background_image":"","kovla_version":"1","button_list":5})"),
         "button_list is not an array"},
        {"identifier with a path", share_of(deck_text("../../../../tmp/evil123")), "not valid"},
        {"identifier too short", share_of(deck_text("2025")), "not valid"},
        {"cipher text not ours", share_of("AAAA", "{}", R"(,"encrypted":true)"), "not valid"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        deck_test::g_debug.clear();
        deck_test::g_shown.clear();
        install(c.share);
        EXPECT_TRUE(alerted(c.want));
        EXPECT_EQ(deck_count(), 0);
        EXPECT_FALSE(exists("json/decks_data.json"));
        EXPECT_EQ(vsl::variable_struct_names_count(vsl::global(vsl::vars::disabled_deck_list)).to_real(), 0);
    }
}

TEST_F(DeckImportTest, ImportedButtonsGetFreeIdentifiers) {
    install(share_of(deck_text()));
    ASSERT_EQ(deck_count(), 1);
    const Value buttons = vsl::ds_map_find_value(deck(0), "button_list");
    EXPECT_EQ(text(vsl::ds_map_find_value(vsl::ds_list_find_value(buttons, 0), "button_id")), "ID1");
    EXPECT_EQ(text(vsl::ds_map_find_value(vsl::ds_list_find_value(buttons, 1), "button_id")), "ID2");
    EXPECT_TRUE(exists("json/decks_data.json"));
    EXPECT_TRUE(exists("json/decks_data_disabled.json"));
    EXPECT_EQ(decks::hooks::sent_log(), (std::vector<std::string>{"event DeckAdded", "trigger Quillfen Deck Reload"}));
    // Over itself: asked first; every button is renewed while still registered.
    deck_test::g_answer = false;
    install(share_of(deck_text()));
    EXPECT_EQ(deck_count(), 1);
    EXPECT_NE(deck_test::g_shown.back().find("already exists under the name Shared"), std::string::npos);
    deck_test::g_answer = true;
    install(share_of(deck_text()));
    ASSERT_EQ(deck_count(), 1);
    const Value again = vsl::ds_map_find_value(deck(0), "button_list");
    EXPECT_EQ(text(vsl::ds_map_find_value(vsl::ds_list_find_value(again, 0), "button_id")), "ID3");
    EXPECT_EQ(text(vsl::ds_map_find_value(vsl::ds_list_find_value(again, 1), "button_id")), "ID4");
}

TEST_F(DeckImportTest, LockedDeckImportsWithoutAKey) {
    const std::string locked = deck_text(ID, R"(,"encrypted":true,"encryption_key":"abc")");
    install(share_of(decks::encipher(locked), "{}", R"(,"encrypted":true)"));
    ASSERT_EQ(deck_count(), 1);
    EXPECT_TRUE(vsl::ds_map_find_value(deck(0), "encrypted").to_bool());
    EXPECT_EQ(text(vsl::ds_map_find_value(deck(0), "encryption_key")), "abc");
    EXPECT_EQ(read("json/decks_data.json").find("Shared"), std::string::npos);
    // A deck without `on` is recorded as disabled.
    install(share_of(deck_text("20250307090504123456780").replace(deck_text().find(",\"on\":true"), 10, "")));
    EXPECT_TRUE(vsl::variable_struct_get(vsl::global(vsl::vars::disabled_deck_list), "20250307090504123456780").to_bool());
}

TEST_F(DeckImportTest, OnlyPlainImageNamesAreWritten) {
    write("image/kept.png", "local");
    const std::string images =
        R"({"new.png":"aGVsbG8=","kept.png":"b3RoZXI=","../up.png":"aGVsbG8=","a\\b.png":"aGVsbG8=","c:d.png":"aGVsbG8=","..":"aGVsbG8=","empty.png":"","num.png":5})";
    install(share_of(deck_text(), images));
    ASSERT_EQ(deck_count(), 1);
    EXPECT_EQ(read("image/new.png"), "hello");
    EXPECT_EQ(read("image/kept.png"), "local");
    EXPECT_FALSE(exists("up.png"));
    EXPECT_FALSE(exists("image/empty.png"));
    EXPECT_FALSE(exists("image/num.png"));
    const Value sprites = vsl::global(vsl::vars::loaded_sprites);
    EXPECT_TRUE(vsl::ds_map_exists(sprites, "new.png").to_bool());
    EXPECT_FALSE(vsl::ds_map_exists(sprites, "kept.png").to_bool());
    EXPECT_EQ(vsl::ds_map_size(sprites).to_real(), 1);
}
