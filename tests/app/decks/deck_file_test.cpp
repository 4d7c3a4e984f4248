// The decks file: loading the hand-written fixture with its repairs, saving
// it back and loading it again, the rotation of the generations, failed
// saves, the fallbacks to older generations and the disabled-deck list.
#include "app/decks/deck_test.h"

#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"

#include <sys/stat.h>

VSL_VAR(command_list);
VSL_VAR(loaded_sprites);
VSL_VAR(sound_list);

namespace {

const std::string FIXTURES = std::string(KOVLA_SOURCE_DIR) + "/tests/app/decks/fixtures/";

std::string fixture(const std::string& name) {
    std::ifstream in(FIXTURES + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fixture with the locked deck in front, stored as its cipher text.
std::string fixture_with_locked_deck() {
    std::string locked = fixture("locked_deck.json");
    while (!locked.empty() && (locked.back() == '\n' || locked.back() == ' ')) locked.pop_back();
    std::string file = fixture("decks_data.json");
    const std::string head = "{\"default\":[";
    file.replace(0, head.size(), head + "\"" + decks::encipher(locked) + "\",");
    return file;
}

// A catalogue of ten commands; command 1 has the boxes b0, v1 and b2, with
// a default only for box 2.
void install_catalogue() {
    const Value catalogue = vsl::ds_list_create();
    for (int i = 0; i < 10; ++i) {
        const Value definition = vsl::ds_map_create();
        vsl::ds_map_set(definition, "amount", i == 1 ? 3 : 0);
        if (i == 1) {
            vsl::ds_map_set(definition, "ud_t0", "b0");
            vsl::ds_map_set(definition, "ud_t1", "v1");
            vsl::ds_map_set(definition, "ud_t2", "b2");
            vsl::ds_map_set(definition, "ud_d2", "x");
        }
        vsl::ds_list_add(catalogue, definition);
        vsl::ds_list_mark_as_map(catalogue, i);
    }
    vsl::set_global(vsl::vars::command_list, catalogue);
}

}  // namespace

class DeckFileTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        install_catalogue();
        vsl::set_global(vsl::vars::loaded_sprites, vsl::ds_map_create());
    }
    bool load() { return vsl::run_script(vsl_Script_scr_load_decks, "decks_data").to_bool(); }
    void save(double index = -1, const char* event = "") { vsl::run_script(vsl_Script_scr_save_project, index, event); }
    // Starts again as a fresh program would.
    void restart() {
        const Value list = decks();
        if (!list.is_string()) vsl::ds_list_destroy(list);
        vsl::run_script(vsl_Script_init_deck_variables);
        decks::set_keeps_damaged_generations(false);
    }
    std::string all_decks() {
        const Value root = wrapped();
        const std::string out = text(vsl::json_encode(root));
        vsl::ds_map_destroy(root);
        return out;
    }
    Value wrapped() {
        const Value root = vsl::ds_map_create();
        vsl::ds_map_add_list(root, "decks", vsl::run_script(vsl_Script_scr_copy_json, decks(), 2));
        return root;
    }
    // The first element of the main file's "default", as text.
    std::string first_stored_deck() {
        const Value root = vsl::json_decode(read("json/decks_data.json"));
        const std::string out = text(vsl::ds_list_find_value(vsl::ds_map_find_value(root, "default"), 0));
        vsl::ds_map_destroy(root);
        return out;
    }
    // Every generation that exists parses as a decks file.
    static bool parses(const std::string& bytes) {
        const Value root = vsl::json_decode(bytes);
        if (root.to_real() < 0) return false;
        const bool ok = vsl::ds_map_is_list(root, "default").to_bool();
        vsl::ds_map_destroy(root);
        return ok;
    }
};

TEST_F(DeckFileTest, FixtureLoadsWithItsRepairs) {
    write("json/decks_data.json", fixture_with_locked_deck());
    ASSERT_TRUE(load());
    ASSERT_EQ(deck_count(), 4);
    EXPECT_TRUE(deck_test::g_shown.empty());
    // The locked deck is a plain map that remembers its cipher text.
    const Value locked = deck(0);
    EXPECT_EQ(text(vsl::ds_map_find_value(locked, "deck_name")), "Locked");
    EXPECT_TRUE(vsl::ds_map_find_value(locked, "encrypted").to_bool());
    EXPECT_TRUE(vsl::ds_map_find_value(locked, "current_encryption").is_string());
    EXPECT_FALSE(vsl::ds_map_find_value(deck(1), "encrypted").to_bool());
    // Missing members, box defaults and the stop at a line without cmd.
    const Value buttons = vsl::ds_map_find_value(deck(1), "button_list");
    const Value first = vsl::ds_list_find_value(buttons, 0);
    EXPECT_TRUE(vsl::ds_map_find_value(first, "stretch").to_bool());  // kept
    EXPECT_EQ(vsl::ds_map_find_value(first, "deck").to_real(), 1);
    EXPECT_FALSE(vsl::ds_map_find_value(deck(1), "stretch").to_bool());
    EXPECT_TRUE(vsl::ds_map_exists(vsl::ds_list_find_value(buttons, 1), "is_transparent").to_bool());
    const Value start = vsl::ds_map_find_value(vsl::ds_list_find_value(buttons, 3), "command_list");
    const Value line0 = vsl::ds_list_find_value(start, 0);
    EXPECT_EQ(text(vsl::ds_map_find_value(line0, "b0")), "kept");
    EXPECT_EQ(vsl::ds_map_find_value(line0, "v1").to_real(), 0);
    EXPECT_EQ(text(vsl::ds_map_find_value(line0, "b2")), "x");
    EXPECT_FALSE(vsl::ds_map_exists(vsl::ds_list_find_value(start, 2), "b0").to_bool());  // after the broken line
    const Value newer = vsl::ds_list_find_value(vsl::ds_map_find_value(first, "command_list"), 7);
    EXPECT_FALSE(vsl::ds_map_exists(newer, "v1").to_bool());
    // Special keys: digits only.
    const Value keys = vsl::global(vsl::vars::specialKeys);
    EXPECT_EQ(text(vsl::ds_map_find_value(keys, 65)), "a");
    EXPECT_EQ(text(vsl::ds_map_find_value(keys, 186)), "ö");
    EXPECT_EQ(vsl::ds_map_size(keys).to_real(), 2);
}

// The JSON reader gives booleans back as numbers, so the first reload may
// turn `false` into 0; from then on saving and loading is a fixed point.
TEST_F(DeckFileTest, SaveAndReloadGiveTheSameDecks) {
    write("json/decks_data.json", fixture_with_locked_deck());
    ASSERT_TRUE(load());
    const int count = deck_count();
    save();
    ASSERT_EQ(decks::last_save_outcome(), decks::SaveOutcome::SAVED);
    const std::string first = read("json/decks_data.json");
    EXPECT_EQ(first.find("Secret"), std::string::npos);  // the locked deck stays cipher text
    EXPECT_EQ(first.find("image_list"), std::string::npos);
    restart();
    ASSERT_TRUE(load());
    EXPECT_EQ(deck_count(), count);
    const std::string loaded = all_decks();
    save();
    const std::string file = read("json/decks_data.json");
    restart();
    ASSERT_TRUE(load());
    EXPECT_EQ(all_decks(), loaded);
    save();
    EXPECT_EQ(read("json/decks_data.json"), file);
    EXPECT_NE(all_decks().find("Secret"), std::string::npos);
}

TEST_F(DeckFileTest, ChecksumsIgnoreCommandsAndFollowTheDisabledList) {
    write("json/decks_data.json", fixture("decks_data.json"));
    ASSERT_TRUE(load());
    save();
    const Value crcs = vsl::global(vsl::vars::crc_list);
    ASSERT_EQ(vsl::ds_map_size(crcs).to_real(), 3);
    const double before = vsl::ds_map_find_value(crcs, "20250307090504123456789").to_real();
    const Value first = vsl::ds_list_find_value(vsl::ds_map_find_value(deck(0), "button_list"), 0);
    vsl::ds_map_set(vsl::ds_list_find_value(vsl::ds_map_find_value(first, "command_list"), 0), "b0", "changed");
    save();
    EXPECT_EQ(vsl::ds_map_find_value(crcs, "20250307090504123456789").to_real(), before);
    vsl::ds_map_set(first, "text", "Renamed");
    save();
    EXPECT_NE(vsl::ds_map_find_value(crcs, "20250307090504123456789").to_real(), before);
    // A deck disabled in the list is written off while its map says on.
    vsl::variable_struct_set(vsl::global(vsl::vars::disabled_deck_list), "20250307090504123456789", true);
    vsl::ds_map_delete(deck(1), "on");
    vsl::variable_struct_set(vsl::global(vsl::vars::disabled_deck_list), "20250307090505223456789", false);
    save();
    EXPECT_TRUE(vsl::ds_map_find_value(deck(0), "on").to_bool());
    EXPECT_FALSE(vsl::ds_map_exists(deck(1), "on").to_bool());
    restart();
    ASSERT_TRUE(load());
    EXPECT_FALSE(vsl::ds_map_find_value(deck(0), "on").to_bool());
}

TEST_F(DeckFileTest, GenerationsRotate) {
    vsl::set_global(vsl::vars::main_json, vsl::ds_list_create());
    const char* names[] = {"json/decks_data.json", "json/decks_data_old.json", "json/decks_data_veryold.json"};
    std::vector<std::string> saved;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        vsl::ds_map_set(vsl::global(vsl::vars::specialKeys), 1000 + n, "k");  // each save differs
        save();
        saved.insert(saved.begin(), read(names[0]));
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(exists(names[g]), g < n) << names[g];
            if (g < n) {
                EXPECT_EQ(read(names[g]), saved[g]) << names[g];
            }
        }
        EXPECT_FALSE(exists("json/decks_datasave.json"));
    }
    EXPECT_EQ(vsl::global(vsl::vars::firstTime).to_real(), 0);
}

TEST_F(DeckFileTest, FailedSaveChangesNoGenerationAndSendsNothing) {
    vsl::set_global(vsl::vars::main_json, vsl::ds_list_create());
    save();
    save(-1, "DecksOrderChanged");
    ASSERT_EQ(decks::hooks::sent_log(), std::vector<std::string>{"event DecksOrderChanged"});
    const std::string main = read("json/decks_data.json"), old = read("json/decks_data_old.json");
    vsl::ds_map_set(vsl::global(vsl::vars::specialKeys), 5, "z");
    // The temporary file's name is taken by a folder: it cannot be written.
    std::filesystem::create_directories(path("json/decks_datasave.json/x"));
    deck_test::g_shown.clear();
    save(-1, "DecksOrderChanged");
    EXPECT_NE(decks::last_save_outcome(), decks::SaveOutcome::SAVED);
    EXPECT_EQ(read("json/decks_data.json"), main);
    EXPECT_EQ(read("json/decks_data_old.json"), old);
    EXPECT_FALSE(exists("json/decks_data_veryold.json"));
    EXPECT_EQ(decks::hooks::sent_log().size(), 1u);
    ASSERT_EQ(deck_test::g_shown.size(), 1u);
    EXPECT_NE(deck_test::g_shown[0].find("failed to save"), std::string::npos);
}

TEST_F(DeckFileTest, OlderGenerationsStandIn) {
    const std::string good = fixture("decks_data.json");
    struct Case {
        const char* name;
        const char* main;  // nullptr: no main file
        const char* want;
        bool copy;
    };
    const Case CASES[] = {
        {"missing", nullptr, "File doesn't exist.", false},
        {"empty", "", "File is empty.", false},
        {"not json", "{\"default\":[{\"deck_name\":", "File is corrupted.", true},
        {"no default", "{\"crc_list\":{}}", "File is corrupted.", true},
        {"button without release list",
         "{\"default\":[{\"deck_name\":\"a\",\"unique_id\":\"1\",\"button_list\":[{\"command_list\":[]}]}]}",
         "File is corrupted.", true},
        {"negative command", "{\"default\":[{\"button_list\":[{\"command_list\":[{\"cmd\":-1}],\"release_list\":[]}]}]}",
         "File is corrupted.", true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        restart();
        std::filesystem::remove(path("json/decks_data.json"));
        std::filesystem::remove(path(decks::CORRUPTED_COPY.data()));
        if (c.main) write("json/decks_data.json", c.main);
        write("json/decks_data_old.json", good);
        deck_test::g_shown.clear();
        ASSERT_TRUE(load());
        EXPECT_EQ(deck_count(), 3);
        ASSERT_EQ(deck_test::g_shown.size(), 1u);
        EXPECT_NE(deck_test::g_shown[0].find(c.want), std::string::npos) << deck_test::g_shown[0];
        EXPECT_EQ(exists(decks::CORRUPTED_COPY.data()), c.copy);
        if (c.copy) {
            EXPECT_EQ(read(decks::CORRUPTED_COPY.data()), c.main);
        }
    }
}

// With every generation damaged the files stay: the next saves write only
// the main file, whose damaged form was copied aside.
TEST_F(DeckFileTest, DamagedGenerationsAreKept) {
    write("json/decks_data.json", "damaged main");
    write("json/decks_data_old.json", "damaged old");
    write("json/decks_data_veryold.json", "{\"default\":5}");
    vsl::set_global(vsl::vars::firstTime, 0);
    deck_test::g_answer = true;
    ASSERT_TRUE(load());
    EXPECT_EQ(deck_count(), 0);
    EXPECT_EQ(deck_test::g_shown.size(), 1u);  // the question
    EXPECT_EQ(read(decks::CORRUPTED_COPY.data()), "damaged main");
    save();
    save();
    EXPECT_EQ(decks::last_save_outcome(), decks::SaveOutcome::SAVED);
    EXPECT_TRUE(parses(read("json/decks_data.json")));
    EXPECT_EQ(read("json/decks_data_old.json"), "damaged old");
    EXPECT_EQ(read("json/decks_data_veryold.json"), "{\"default\":5}");
    // "No" ends the program and gives no value.
    restart();
    deck_test::g_answer = false;
    write("json/decks_data.json", "damaged");
    write("json/decks_data_old.json", "");
    std::filesystem::remove(path("json/decks_data_veryold.json"));
    EXPECT_TRUE(vsl::run_script(vsl_Script_scr_load_decks, "decks_data").is_undefined());
    EXPECT_EQ(deck_test::g_ended, 1);
    EXPECT_EQ(deck_test::g_shown.back(), "KOVLA will now close.");
}

TEST_F(DeckFileTest, FirstStartLoadsEmptyDecksQuietly) {
    ASSERT_TRUE(load());
    EXPECT_EQ(deck_count(), 0);
    EXPECT_TRUE(deck_test::g_shown.empty());
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::crc_list)).to_real(), 0);
}

TEST_F(DeckFileTest, DisabledDecks) {
    write("json/decks_data.json", fixture("decks_data.json"));
    ASSERT_TRUE(load());
    vsl::run_script(vsl_Script_create_disabled_deck_file);
    const Value list = vsl::global(vsl::vars::disabled_deck_list);
    EXPECT_TRUE(vsl::variable_struct_get(list, "20250307090505223456789").to_bool());
    EXPECT_FALSE(vsl::variable_struct_get(list, "20250307090504123456789").to_bool());
    struct Case {
        const char* name;
        Value status;
        bool wantEnabled;
        const char* trigger;
    };
    const Case CASES[] = {
        {"toggle off", Value::real(2), false, "trigger KOVLA Deck Disabled"},
        {"toggle on", Value::real(2), true, "trigger KOVLA Deck Enabled"},
        {"enable again", Value::real(1), true, "trigger KOVLA Deck Enabled"},
        {"half is off", Value::real(0.5), false, "trigger KOVLA Deck Disabled"},
        {"true", Value::boolean(true), true, "trigger KOVLA Deck Enabled"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        decks::hooks::sent_log().clear();
        vsl::run_script(vsl_Script_enable_disable_deck, c.status, 0);
        EXPECT_EQ(vsl::variable_struct_get(list, "20250307090504123456789").to_bool(), !c.wantEnabled);
        EXPECT_EQ(vsl::ds_map_find_value(deck(0), "on").to_bool(), c.wantEnabled);
        EXPECT_EQ(decks::hooks::sent_log(), (std::vector<std::string>{"event DeckStatusChanged", c.trigger}));
        const Value back = vsl::json_parse(read("json/decks_data_disabled.json"));
        EXPECT_EQ(vsl::variable_struct_get(back, "20250307090504123456789").to_bool(), !c.wantEnabled);
    }
    decks::hooks::sent_log().clear();
    deck_test::g_shown.clear();
    vsl::run_script(vsl_Script_enable_disable_deck, 1, 3);  // one past the end
    EXPECT_TRUE(decks::hooks::sent_log().empty());
}

// What deck-app clients get: the changed deck without its identifier and
// name under their stored keys and without command lists, or one entry per
// deck in the new order.
TEST_F(DeckFileTest, DeckAppEventPayloads) {
    write("json/decks_data.json", fixture("decks_data.json"));
    ASSERT_TRUE(load());
    save(0, "DeckUpdated");
    const Value updated = vsl::json_parse(decks::hooks::last_event_json());
    const Value data = vsl::variable_struct_get(updated, "deckData");
    EXPECT_EQ(text(vsl::variable_struct_get(data, "deckId")), "20250307090504123456789");
    EXPECT_EQ(text(vsl::variable_struct_get(data, "deckName")), "Main");
    EXPECT_FALSE(vsl::variable_struct_exists(data, "unique_id").to_bool());
    EXPECT_FALSE(vsl::variable_struct_exists(data, "deck_name").to_bool());
    EXPECT_EQ(vsl::variable_struct_get(data, "crc").to_real(),
              vsl::ds_map_find_value(vsl::global(vsl::vars::crc_list), "20250307090504123456789").to_real());
    EXPECT_EQ(decks::hooks::last_event_json().find("command_list"), std::string::npos);
    EXPECT_EQ(decks::hooks::last_event_json().find("release_list"), std::string::npos);
    save(7, "DeckUpdated");  // no such deck: an empty array
    EXPECT_NE(decks::hooks::last_event_json().find("\"deckData\": [ ]"), std::string::npos) << decks::hooks::last_event_json();
    save(-1, "DecksOrderChanged");
    const Value order = vsl::variable_struct_get(vsl::json_parse(decks::hooks::last_event_json()), "deckData");
    ASSERT_EQ(vsl::array_length(order).to_real(), 3);
    EXPECT_EQ(text(vsl::variable_struct_get(vsl::array_get(order, 2), "deckName")), "Repeat");
    decks::hooks::sent_log().clear();
    save(0, "");
    EXPECT_TRUE(decks::hooks::sent_log().empty());
}

// The rebuild after a change: cached streams go, and the reload trigger is
// raised unless the caller asks for silence.
TEST_F(DeckFileTest, ReinitialisationEmptiesTheSoundCache) {
    struct Case {
        const char* name;
        Value silent;
        bool raised;
    };
    const Case CASES[] = {
        {"no argument", Value{}, true}, {"false", Value::boolean(false), true}, {"silent", Value::boolean(true), false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value sounds = vsl::global(vsl::vars::sound_list);
        vsl::ds_map_set(sounds, "a.ogg", 300000);
        vsl::ds_map_set(sounds, "b.ogg", "text");
        decks::hooks::sent_log().clear();
        vsl::run_script(vsl_Script_scr_reinit_decks, c.silent);
        EXPECT_EQ(vsl::ds_map_size(sounds).to_real(), 0);
        EXPECT_EQ(decks::hooks::sent_log().size(), c.raised ? 1u : 0u);
    }
}

// A locked deck is written from its cached cipher text unless it is the
// deck being saved; then it is enciphered afresh and the cache renewed.
TEST_F(DeckFileTest, LockedDeckKeepsItsCipherTextUntilItIsSaved) {
    write("json/decks_data.json", fixture_with_locked_deck());
    ASSERT_TRUE(load());
    const std::string cached = text(vsl::ds_map_find_value(deck(0), "current_encryption"));
    vsl::ds_map_set(deck(0), "deck_name", "Locked and renamed");
    save(1, "DeckUpdated");
    EXPECT_EQ(first_stored_deck(), cached);
    EXPECT_EQ(text(vsl::ds_map_find_value(deck(0), "current_encryption")), cached);
    save(0, "DeckUpdated");
    const std::string renewed = text(vsl::ds_map_find_value(deck(0), "current_encryption"));
    EXPECT_NE(renewed, cached);
    EXPECT_EQ(first_stored_deck(), renewed);
    EXPECT_EQ(read("json/decks_data.json").find("Locked and renamed"), std::string::npos);
    EXPECT_NE(decks::decipher(renewed)->find("Locked and renamed"), std::string::npos);
    EXPECT_TRUE(vsl::ds_map_find_value(deck(0), "encrypted").to_bool());  // the map stays a plain map
}
