// Least stand-ins of the start-up: the owning area's script when it exists,
// else one debug line and the answer of an empty start.

#include "app/core/main/stand_ins.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_command_list);
VSL_SCRIPT_LINK(scr_load_decks);
VSL_SCRIPT_LINK(scr_verify_decks);
VSL_SCRIPT_LINK(create_disabled_deck_file);
VSL_SCRIPT_LINK(scr_setbutton_list);
VSL_VAR(disabled_deck_list);

VSL_DECLARE_SCRIPT(file_dropper_init);
VSL_DECLARE_SCRIPT(gamepad_force_focus);

namespace {

void skipped(const char* what) { vsl::show_debug_message(std::string("start-up: ") + what); }

}  // namespace

namespace stand_in {

void build_command_catalogue() {
    if (vsl::scripts::scr_command_list.exists()) {
        vsl::run_script(vsl::scripts::scr_command_list);
        return;
    }
    skipped("the command catalogue is not built yet; no commands listed");
}

bool load_decks(const Value& profile) {
    if (vsl::scripts::scr_load_decks.exists()) {
        const Value answer = vsl::run_script(vsl::scripts::scr_load_decks, profile);
        return answer.is_undefined() || answer.to_bool();
    }
    skipped("deck storage is not built yet; starting without decks");
    return true;
}

void verify_decks(const Value& profile) {
    if (vsl::scripts::scr_verify_decks.exists()) {
        vsl::run_script(vsl::scripts::scr_verify_decks, profile);
        return;
    }
    skipped("deck storage is not built yet; no decks verified");
}

void create_disabled_deck_file(std::string_view path) {
    if (vsl::scripts::create_disabled_deck_file.exists()) {
        vsl::run_script(vsl::scripts::create_disabled_deck_file);
        return;
    }
    // With no decks loaded the list has no member: the file an empty object.
    skipped("deck storage is not built yet; an empty disabled-deck list");
    vsl::set_global(vsl::vars::disabled_deck_list, app::new_struct());
    vsl::save_file(path, "{}");
}

void build_button_registries() {
    if (vsl::scripts::scr_setbutton_list.exists()) {
        vsl::run_script(vsl::scripts::scr_setbutton_list);
        return;
    }
    skipped("button data is not built yet; no button or trigger registered");
}

void fetch_remote_notices(ZBObjectBase*) { skipped("remote notices are not fetched yet"); }

void native_hooks() {
    if (!vsl::is_available(vsl::link_window_handle)) return skipped("no window handle yet; no drop or gamepad hooks");
    vsl::run_script(vsl_Script_file_dropper_init);
    vsl::run_script(vsl_Script_gamepad_force_focus);
}

void native_tray_icon() {
    // Without a window (no display) the library has nothing to hide or raise.
    if (vsl::is_available(vsl::link_window_handle)) vsl::call_library("set_HWND", {vsl::window_handle()});
    vsl::call_library("ShowIcon", {});
}

}  // namespace stand_in
