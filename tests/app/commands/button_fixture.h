#pragma once
// Button data tests: the built catalogue, alerts and message boxes recorded
// instead of shown, trees written as JSON text, and a struct standing in for
// the deck editor.

#include <array>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/commands/buttons.h"
#include "app/commands/catalogue/catalogue.h"
#include "app/commands/editor_links.h"
#include "app/core/script_values.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(deck_json);
VSL_VAR(selected_button);
VSL_VAR(just_a_buttonid_list);
VSL_VAR(main_json);
VSL_VAR(global_variable);
VSL_VAR(timer_action_list);

namespace button_test {

inline std::vector<std::string> g_messages;
inline void record_message(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_messages.emplace_back(StringValueText(args[0]));
}

class ButtonTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_messages.clear();
        // Alerts fall back to the debug output while no alert window exists.
        ReplaceBuiltinHandler("show_debug_message", record_message);
        ReplaceBuiltinHandler("show_message_async", record_message);
        ReplaceBuiltinHandler("show_message", record_message);
        vsl::ini_open(path("settings.ini"));
        vsl::run_script(vsl_Script_scr_command_list);
        vsl::set_global(vsl::vars::global_variable, vsl::ds_map_create());
    }
    void TearDown() override {
        buttons::set_deck_editor_stand_in(nullptr);
        AppTest::TearDown();
    }
    static Value json(const char* text) { return vsl::json_decode(text); }
    static std::string text_of(const Value& map) { return std::string(vsl::json_encode(map).as_string()); }
    static Value at(const Value& list, double i) { return vsl::ds_list_find_value(list, i); }
    static Value get(const Value& map, const char* key) { return vsl::ds_map_find_value(map, key); }
    // A deck editor with `deck` (JSON) as its working copy; kept alive by m_editor.
    ZBObjectBase* open_deck_editor(const char* deck, double selected = -1) {
        m_editor = app::new_struct();
        ZBObjectBase* editor = m_editor.raw().obj;
        vsl::set_member(editor, vsl::vars::deck_json, json(deck));
        vsl::set_member(editor, vsl::vars::selected_button, selected);
        buttons::set_deck_editor_stand_in(editor);
        return editor;
    }
    Value m_editor;
};

}  // namespace button_test
