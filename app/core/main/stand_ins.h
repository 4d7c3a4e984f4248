#pragma once
// The start-up steps whose areas are built elsewhere. Each runs the owning
// area's script when the program has it; until then it writes one debug
// line saying what is skipped and answers as an empty start would.

#include <string_view>

#include "engine/vsl/vsl.h"

struct ZBObjectBase;

namespace stand_in {

// scr_command_list: the command catalogue.
void build_command_catalogue();
// scr_load_decks(profile): false only when the user chose to end the
// program instead of loading.
bool load_decks(const Value& profile);
// scr_verify_decks(profile)
void verify_decks(const Value& profile);
// create_disabled_deck_file(): the disabled-deck list and its file at path.
void create_disabled_deck_file(std::string_view path);
// scr_setbutton_list: the button and trigger registries from the decks.
void build_button_registries();
// Update manifest, message of the day and supporters list.
void fetch_remote_notices(ZBObjectBase* main);
// The native support library's window handle and tray icon.
void native_tray_icon();
// file_dropper_init and gamepad_force_focus, which need the window handle.
void native_hooks();

}  // namespace stand_in
