#include "app/commands/editor_links.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(deck_editor_undo_snapshot);
VSL_SCRIPT_LINK(deck_editor_grid_change);
VSL_SCRIPT_LINK(scr_collision_check);
VSL_SCRIPT_LINK(scr_load_button_sprite);
VSL_SCRIPT_LINK(command_editor_update_selection);
VSL_SCRIPT_LINK(verify_button_command_params);
VSL_VAR(failed_start_up);
VSL_VAR(asyncCommandDefault);

namespace buttons {

namespace {
ZBObjectBase* g_deckEditorStandIn = nullptr;
}  // namespace

ZBObjectBase* deck_editor() {
    if (g_deckEditorStandIn != nullptr) return g_deckEditorStandIn;
    return vsl::first_instance_of("obj_deck_editor");
}

void set_deck_editor_stand_in(ZBObjectBase* editor) { g_deckEditorStandIn = editor; }

void deck_editor_undo_snapshot() { vsl::run_script(vsl::scripts::deck_editor_undo_snapshot); }

void deck_editor_grid_change() { vsl::run_script(vsl::scripts::deck_editor_grid_change); }

bool collision_free(const Value& deck, double x, double y, double width, double height) {
    if (vsl::scripts::scr_collision_check.exists())
        return vsl::run_script(vsl::scripts::scr_collision_check, deck, x, y, width, height).to_bool();
    // Until the deck editor provides its check: rectangles that share more
    // than an edge overlap.
    const Value buttons = vsl::ds_map_find_value(deck, "button_list");
    const int64_t count = vsl::ds_list_size(buttons).to_int64();
    for (int64_t i = 0; i < count; ++i) {
        const Value b = vsl::ds_list_find_value(buttons, static_cast<double>(i));
        const double bx = vsl::ds_map_find_value(b, "x").to_real(), by = vsl::ds_map_find_value(b, "y").to_real();
        const double bw = vsl::ds_map_find_value(b, "width").to_real(), bh = vsl::ds_map_find_value(b, "height").to_real();
        constexpr double EPS = 0.00001;
        if (x + width > bx + EPS && bx + bw > x + EPS && y + height > by + EPS && by + bh > y + EPS) return false;
    }
    return true;
}

void load_button_sprite(const Value& name, const Value& path) { vsl::run_script(vsl::scripts::scr_load_button_sprite, name, path); }

void command_editor_update_selection() { vsl::run_script(vsl::scripts::command_editor_update_selection); }

void verify_button_command_params(const Value& button) { vsl::run_script(vsl::scripts::verify_button_command_params, button); }

bool start_up_failed() {
    const Value flag = vsl::global(vsl::vars::failed_start_up);
    return !flag.is_undefined() && flag.to_bool();
}

bool async_command_default() {
    const Value setting = vsl::global(vsl::vars::asyncCommandDefault);
    return setting.is_undefined() || setting.to_bool();
}

}  // namespace buttons
