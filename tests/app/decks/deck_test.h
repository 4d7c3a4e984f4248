#pragma once
// Deck tests: the application fixture with the program folder as
// `real_directory`, the deck globals made as at start-up, and the dialogs
// answered by the test.

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Graphics/Graphics_Surface.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

VSL_VAR(real_directory);
VSL_VAR(firstTime);
VSL_VAR(deck_cipher_key);
VSL_VAR(main_json);
VSL_VAR(crc_list);
VSL_VAR(specialKeys);
VSL_VAR(disabled_deck_list);

namespace deck_test {

// What the dialogs were shown, and the answer questions get.
inline std::vector<std::string> g_shown;
inline bool g_answer = true;
inline int g_ended = 0;
inline void fake_show(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    g_shown.push_back(std::string(vsl::string(Value::copy_of(args[0])).as_string()));
    result = MakeBool(g_answer);
}
inline std::vector<std::string> g_debug;
inline void fake_debug(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_debug.push_back(std::string(vsl::string(Value::copy_of(args[0])).as_string()));
}
inline void fake_game_end(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_ended; }

}  // namespace deck_test

class DeckTest : public AppTest {
protected:
    void TearDown() override {
        decks::hooks::use_main_object_for_tests(nullptr);
        // Saves draw thumbnails; their surfaces go with the test.
        SurfaceFreeAll();
        ClearTextureTable();
        AppTest::TearDown();
    }
    void SetUp() override {
        AppTest::SetUp();
        deck_test::g_shown.clear();
        deck_test::g_answer = true;
        deck_test::g_ended = 0;
        for (const char* dialog : {"show_message", "show_question", "show_message_async"})
            ReplaceBuiltinHandler(dialog, deck_test::fake_show);
        ReplaceBuiltinHandler("game_end", deck_test::fake_game_end);
        ReplaceBuiltinHandler("show_debug_message", deck_test::fake_debug);
        deck_test::g_debug.clear();
        decks::hooks::sent_log().clear();
        decks::set_keeps_damaged_generations(false);
        std::filesystem::create_directories(folder / "json");
        vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
        vsl::set_global(vsl::vars::firstTime, 1);
        vsl::set_global(vsl::vars::deck_cipher_key, Value{});
        vsl::run_script(vsl_Script_init_deck_variables);
    }


    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    Value decks() const { return vsl::global(vsl::vars::main_json); }
    Value deck(int i) const { return vsl::ds_list_find_value(decks(), i); }
    int deck_count() const { return vsl::ds_list_size(decks()).to_int32(); }
    static std::string text(const Value& v) { return std::string(vsl::string(v).as_string()); }
};
