// The deck globals, new decks and the lookup by identifier.
#include "app/decks/deck_test.h"

VSL_VAR(sound_list);
VSL_VAR(button_id_list);

namespace {

Value deck_named(const std::string& name, const std::string& id) {
    const Value deck = vsl::ds_map_create();
    vsl::ds_map_set(deck, "deck_name", name);
    vsl::ds_map_set(deck, "unique_id", id);
    vsl::ds_map_add_list(deck, "button_list", vsl::ds_list_create());
    return deck;
}

}  // namespace

TEST_F(DeckTest, GlobalsStartEmpty) {
    EXPECT_EQ(text(decks()), "");
    EXPECT_EQ(vsl::variable_struct_names_count(vsl::global(vsl::vars::disabled_deck_list)).to_real(), 0);
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::specialKeys)).to_real(), 0);
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::sound_list)).to_real(), 0);
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::button_id_list)).to_real(), 0);
    EXPECT_EQ(vsl::run_script(vsl_Script_find_deck_index_by_id, "1").to_real(), -1);
}

TEST_F(DeckTest, NewDeckNamesAvoidTakenOnes) {
    struct Case {
        const char* name;
        std::vector<std::string> present;
        const char* want;
    };
    const Case CASES[] = {
        {"no decks", {}, "Deck 1"},
        {"gap", {"Deck 1", "Deck 3"}, "Deck 2"},
        {"full run", {"Deck 1", "Deck 2", "Deck 3", "Deck 4", "Deck 5"}, "Deck 6"},
        {"renamed anywhere", {"Deck 2", "Deck 1"}, "Deck 3"},
        {"exact compare", {"deck 1", "Deck 01"}, "Deck 1"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value list = vsl::ds_list_create();
        for (size_t i = 0; i < c.present.size(); ++i) {
            vsl::ds_list_add(list, deck_named(c.present[i], std::to_string(i)));
            vsl::ds_list_mark_as_map(list, static_cast<int32_t>(i));
        }
        vsl::set_global(vsl::vars::main_json, list);
        const Value made = vsl::run_script(vsl_Script_scr_create_new_deck);
        EXPECT_EQ(text(vsl::ds_map_find_value(made, "deck_name")), c.want);
        vsl::ds_map_destroy(made);
        vsl::ds_list_destroy(list);
    }
}

TEST_F(DeckTest, NewDeckHasItsDefaultsAndADigitIdentifier) {
    vsl::set_global(vsl::vars::main_json, vsl::ds_list_create());
    const Value made = vsl::run_script(vsl_Script_scr_create_new_deck);
    EXPECT_TRUE(vsl::ds_map_is_list(made, "button_list").to_bool());
    EXPECT_EQ(vsl::ds_list_size(vsl::ds_map_find_value(made, "button_list")).to_real(), 0);
    EXPECT_NE(text(vsl::json_encode(made)).find("[ ]"), std::string::npos) << text(vsl::json_encode(made));
    EXPECT_EQ(vsl::ds_map_find_value(made, "background_color").to_real(), 4210752);
    EXPECT_TRUE(vsl::ds_map_find_value(made, "on").to_bool());
    EXPECT_EQ(vsl::ds_map_find_value(made, "grid_x").to_real(), 10);
    EXPECT_EQ(text(vsl::ds_map_find_value(made, "kovla_version")), "2026.1.1");
    const std::string id = text(vsl::ds_map_find_value(made, "unique_id"));
    EXPECT_TRUE(decks::is_deck_unique_id(id)) << id;
    EXPECT_NE(id[14], '0');  // the nine random digits start at 1 to 9
    vsl::ds_map_destroy(made);
}

TEST_F(DeckTest, FindDeckByIdentifier) {
    const Value list = vsl::ds_list_create();
    const char* ids[] = {"A", "B", "C", "B"};
    for (int i = 0; i < 4; ++i) {
        vsl::ds_list_add(list, deck_named("d", ids[i]));
        vsl::ds_list_mark_as_map(list, i);
    }
    vsl::set_global(vsl::vars::main_json, list);
    struct Case {
        const char* id;
        double want;
    };
    const Case CASES[] = {{"C", 2}, {"B", 1}, {"D", -1}, {"c", -1}, {"C ", -1}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(vsl::run_script(vsl_Script_find_deck_index_by_id, c.id).to_real(), c.want);
    }
}

TEST_F(DeckTest, DeckIdentifierForm) {
    struct Case {
        const char* id;
        bool want;
    };
    const Case CASES[] = {
        {"20250307090504123456789", true},
        {"2025030709050412345678", false},
        {"202503070905041234567890", false},
        {"../../etc/passwd1234567", false},
        {"2025030709050412345678a", false},
        {"02025030709050412345678", false},
        {"", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(decks::is_deck_unique_id(c.id), c.want);
    }
}
