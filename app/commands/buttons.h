#pragma once
// Button data: the button record and its identifiers, command lines, the
// run-time registries, initial variables, saving an edited command list,
// copying and pasting command lines, button import and the deck grid.
//
//     Value button = vsl::run_script(vsl_Script_scr_generate_button);
//     vsl::run_script(vsl_Script_scr_set_default_command, list, 0, 15);   // a "Set Local Variable" line

#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

// The registries the rebuild fills (scr_setbutton_list).
VSL_VAR(button_id_list);
VSL_VAR(truckers);
VSL_VAR(trigger_hotkey_list);
VSL_VAR(obs_trigger_list);
VSL_VAR(persistent_local);
VSL_VAR(repeat_on_a_timer_id);
// The command editor's clipboard of command lines.
VSL_VAR(copy_commands);

// Button record and identifiers.
VSL_DECLARE_SCRIPT(scr_generate_button);
VSL_DECLARE_SCRIPT(scr_get_new_buttonid);
VSL_DECLARE_SCRIPT(scr_buttonid_exists);
// find_button_index_by_id(id, deck) -> position in the deck's button_list, or -1.
VSL_DECLARE_SCRIPT(find_button_index_by_id);

// scr_set_default_command(list, pos, cmd): fills or appends one command line.
VSL_DECLARE_SCRIPT(scr_set_default_command);

// scr_setbutton_list(): rebuilds every registry from all decks.
VSL_DECLARE_SCRIPT(scr_setbutton_list);

// parse_init_variables(text, button_id, deck_name) -> new map or -1.
VSL_DECLARE_SCRIPT(parse_init_variables);
// reinit_button_variables(text, button_id, caller)
VSL_DECLARE_SCRIPT(reinit_button_variables);

// save_button() -> 1, or undefined when nothing was saved; runs as the command editor.
VSL_DECLARE_SCRIPT(save_button);

// Command lines: copy, paste, delete, and the block counts around them.
VSL_DECLARE_SCRIPT(scr_copy_selected);
VSL_DECLARE_SCRIPT(scr_paste_commands);
VSL_DECLARE_SCRIPT(scr_delete_selected);
VSL_DECLARE_SCRIPT(scr_expand_statement);
// is_statement(cmd) -> true when the command heads a block.
VSL_DECLARE_SCRIPT(is_statement);

// import_button_json(json, x, y): adds a button from JSON to the edited deck.
VSL_DECLARE_SCRIPT(import_button_json);

// save_deck_size(): commits the typed grid size; runs as the deck editor.
VSL_DECLARE_SCRIPT(save_deck_size);

namespace buttons {

// Trigger types the registries sort by.
constexpr int TRIGGER_HOTKEY = 7;
constexpr int TRIGGER_TIMER = 8;
constexpr int TRIGGER_OBS = 9;
// Slots of `truckers`: one per trigger type.
constexpr int TRIGGER_TYPE_COUNT = 50;

// False, with an alert, for a trigger that cannot be served: a type outside
// the registry's slots, or a timer without a positive interval.
bool check_trigger(const Value& trigger, const Value& buttonId);

// The commands that head a block: their v0 (and v1 of If) count the lines
// of their block. Compared as the script `==` compares.
bool is_statement(const RValue& cmd);
bool is_statement(double cmd);
constexpr double IF_STATEMENT = 7;

}  // namespace buttons
