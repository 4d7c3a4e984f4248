#pragma once
// Where the button data meets the editors, the main object and the deck
// storage. Each crossing is one small function here, so that the owner of
// the other side can take it over in one place.
//
// [SECTION] Deck editor
// [SECTION] Command editor
// [SECTION] Main object and settings

#include "engine/vsl/vsl.h"

namespace buttons {

// [SECTION] Deck editor
// The open deck editor's instance, whose variables hold its state
// (deck_json, selected_button, just_a_buttonid_list, text_box,
// text_box_number); null when no deck editor is open.
ZBObjectBase* deck_editor();
// Tests stand a struct in for the deck editor; null ends the stand-in.
void set_deck_editor_stand_in(ZBObjectBase* editor);
// The deck editor's undo snapshot (its user event 0).
void deck_editor_undo_snapshot();
// The deck editor's grid change (its user event 1): rescales the buttons
// from the old grid in deck_json to the one in text_box_number.
void deck_editor_grid_change();
// False when the rectangle overlaps a button of the deck.
bool collision_free(const Value& deck, double x, double y, double width, double height);
// Loads the button image at `path` into loaded_sprites under `name`,
// replacing a sprite of that name.
void load_button_sprite(const Value& name, const Value& path);

// [SECTION] Command editor
// The command editor's user event 3: recounts its selected and disabled lines.
void command_editor_update_selection();
// Checks and normalises the command lists of an imported button.
void verify_button_command_params(const Value& button);

// [SECTION] Main object and settings
// True when the start-up failed: first timers wait 30 s longer.
bool start_up_failed();
// The asyncCommandDefault setting; true when unset.
bool async_command_default();

}  // namespace buttons
