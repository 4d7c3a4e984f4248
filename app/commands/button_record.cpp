// The button record with the values of a new button, and its identifiers:
// choosing a free one, checking a typed one, finding a button by one.
#include "app/commands/buttons.h"

#include "app/commands/editor_links.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

VSL_VAR(deck_json);
VSL_VAR(selected_button);
VSL_VAR(just_a_buttonid_list);

namespace {

constexpr double NEW_BUTTON_COLOR = 0xC0C0C0;
constexpr double NEW_BUTTON_SIZE = 0.02;  // replaced by the deck editor right away
constexpr double NEW_BUTTON_BORDER = 2;
constexpr double PERSISTENT_BIT = 64;

bool map_has(const Value& map, const Value& key) {
    return !map.is_undefined() && vsl::ds_map_exists(map, key).to_bool();
}

}  // namespace

VSL_SCRIPT(scr_generate_button) {
    const Value b = vsl::ds_map_create();
    vsl::ds_map_set(b, "text", "");
    vsl::ds_map_set(b, "color", NEW_BUTTON_COLOR);
    vsl::ds_map_set(b, "overlappable", false);
    vsl::ds_map_set(b, "persistent", true);
    vsl::ds_map_set(b, "queueable", false);
    vsl::ds_map_set(b, "x", 0);
    vsl::ds_map_set(b, "y", 0);
    vsl::ds_map_set(b, "width", NEW_BUTTON_SIZE);
    vsl::ds_map_set(b, "height", NEW_BUTTON_SIZE);
    vsl::ds_map_set(b, "image", "");
    vsl::ds_map_set(b, "stretch", false);
    vsl::ds_map_set(b, "is_transparent", false);
    vsl::ds_map_set(b, "border", NEW_BUTTON_BORDER);
    vsl::ds_map_set(b, "press_type", 0);
    vsl::ds_map_set(b, "switch_deck", "");
    vsl::ds_map_set(b, "functions", PERSISTENT_BIT);
    vsl::ds_map_set(b, "button_id", vsl::run_script(vsl_Script_scr_get_new_buttonid));
    vsl::ds_map_set(b, "group_id", "");
    vsl::ds_map_set(b, "init_variable", "");
    vsl::ds_map_set(b, "button_duration", 0);
    vsl::ds_map_set(b, "release_duration", 0);
    vsl::ds_map_add_list(b, "triggers", vsl::ds_list_create());
    vsl::ds_map_add_list(b, "command_list", vsl::ds_list_create());
    vsl::ds_map_add_list(b, "release_list", vsl::ds_list_create());
    return app::give(result, b);
}

// The first "ID<n>" that no registered button holds and, while the deck
// editor is open, no button of its unsaved working copy either.
VSL_SCRIPT(scr_get_new_buttonid) {
    const Value registered = vsl::global(vsl::vars::button_id_list);
    Value unsaved;
    if (ZBObjectBase* editor = buttons::deck_editor()) {
        unsaved = vsl::ds_map_create();
        const Value buttons = vsl::ds_map_find_value(vsl::member(editor, vsl::vars::deck_json), "button_list");
        const int64_t count = buttons.is_undefined() ? 0 : vsl::ds_list_size(buttons).to_int64();
        for (int64_t i = 0; i < count; ++i) {
            const Value b = vsl::ds_list_find_value(buttons, static_cast<double>(i));
            vsl::ds_map_set(unsaved, vsl::ds_map_find_value(b, "button_id"), true);
        }
    }
    std::string id;
    for (int64_t n = 1;; ++n) {
        id = "ID" + std::to_string(n);
        const Value key = Value::string(id);
        if (!map_has(registered, key) && !map_has(unsaved, key)) break;
    }
    if (!unsaved.is_undefined()) vsl::ds_map_destroy(unsaved);
    return app::give(result, id);
}

// Taken by another button than the one selected in the deck editor.
VSL_SCRIPT(scr_buttonid_exists) {
    const Value id = app::arg_value(argc, args, 0);
    ZBObjectBase* editor = buttons::deck_editor();
    if (editor == nullptr) return app::give(result, false);
    const Value buttons = vsl::ds_map_find_value(vsl::member(editor, vsl::vars::deck_json), "button_list");
    const Value selected = vsl::ds_list_find_value(buttons, vsl::member(editor, vsl::vars::selected_button));
    const Value own = vsl::ds_map_find_value(selected, "button_id");
    if (app::script_equals(id.raw(), own.raw())) return app::give(result, false);
    const Value taken = vsl::member(editor, vsl::vars::just_a_buttonid_list);
    return app::give(result, vsl::ds_list_find_index(taken, id).to_real() >= 0);
}

VSL_SCRIPT(find_button_index_by_id) {
    const Value id = app::arg_value(argc, args, 0);
    const Value buttons = vsl::ds_map_find_value(app::arg_value(argc, args, 1), "button_list");
    const int64_t count = vsl::ds_list_size(buttons).to_int64();
    for (int64_t i = 0; i < count; ++i) {
        const Value b = vsl::ds_list_find_value(buttons, static_cast<double>(i));
        if (app::script_equals(vsl::ds_map_find_value(b, "button_id").raw(), id.raw())) return app::give(result, static_cast<double>(i));
    }
    return app::give(result, -1.0);
}
