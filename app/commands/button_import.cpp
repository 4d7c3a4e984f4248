// Importing a button from JSON into the deck being edited: required keys,
// its grid cell, a free identifier and its image.
#include "app/commands/buttons.h"

#include "app/commands/alert_texts.h"
#include "app/commands/editor_links.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/decks/decks.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <string>

VSL_VAR(deck_json);
VSL_VAR(real_directory);

namespace {

struct Required {
    const char* key;
    const char* message;
    bool isList;
};
constexpr Required REQUIRED[] = {
    {"text", "noText", false},
    {"color", "noColor", false},
    {"overlappable", "noOverlappable", false},
    {"persistent", "noPersistent", false},
    {"x", "noX", false},
    {"y", "noY", false},
    {"width", "noWidth", false},
    {"height", "noHeight", false},
    {"image", "noImage", false},
    {"border", "noBorder", false},
    {"press_type", "noPressType", false},
    {"switch_deck", "noSwitchDeck", false},
    {"group_id", "noGroupId", false},
    {"triggers", "noTriggers", true},
    {"command_list", "noCommandList", true},
    {"release_list", "noReleaseList", true},
    {"functions", "noFunctions", false},
};

void alert_key(const char* section, const char* key) { app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key)); }

// The first check the button fails, alerted; false when it fails one.
bool has_required_keys(const Value& button) {
    for (const Required& r : REQUIRED) {
        if (!vsl::ds_map_exists(button, r.key).to_bool()) {
            alert_key("generalAlerts", r.message);
            return false;
        }
        if (r.isList && !vsl::ds_map_is_list(button, r.key).to_bool()) {
            alert_key("generalAlerts", (std::string(r.message) + "List").c_str());
            return false;
        }
    }
    return true;
}

bool triggers_servable(const Value& button) {
    const Value triggers = vsl::ds_map_find_value(button, "triggers");
    const Value id = vsl::ds_map_find_value(button, "button_id");
    for (int64_t i = 0, n = vsl::ds_list_size(triggers).to_int64(); i < n; ++i)
        if (!buttons::check_trigger(vsl::ds_list_find_value(triggers, static_cast<double>(i)), id)) return false;
    return true;
}

// The file-name part of an image path from a deck made anywhere: after the
// last separator of either kind. Empty when nothing plain is left.
std::string plain_image_name(const Value& image) {
    const std::string path = app::string_of(image);
    const size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (!decks::is_plain_file_name(name)) name.clear();
    return name;
}

void restore_image(const Value& button) {
    const Value image = vsl::ds_map_find_value(button, "image");
    if (!image.is_string() || image.as_string().empty()) return;
    const std::string name = plain_image_name(image);
    if (name.empty()) return;  // never written outside the image folder
    const std::string path = app::string_of(vsl::global(vsl::vars::real_directory)) + "image/" + name;
    if (!vsl::file_exists(path).to_bool() && vsl::ds_map_exists(button, "imageb64").to_bool()) {
        const Value bytes = vsl::buffer_base64_decode(vsl::ds_map_find_value(button, "imageb64"));
        vsl::buffer_save(bytes, path);
        vsl::buffer_delete(bytes);
    }
    buttons::load_button_sprite(Value::string(name), Value::string(path));
}

}  // namespace

VSL_SCRIPT(import_button_json) {
    ZBObjectBase* editor = buttons::deck_editor();
    if (editor == nullptr) return app::give(result, Value{});
    const Value button = vsl::json_decode(app::arg_value(argc, args, 0));
    if (button.to_real() == -1) {
        vsl::show_message_async(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "notProperJSON"));
        return app::give(result, Value{});
    }
    const Value deck = vsl::member(editor, vsl::vars::deck_json);
    const double gridX = vsl::ds_map_find_value(deck, "grid_x").to_real();
    const double gridY = vsl::ds_map_find_value(deck, "grid_y").to_real();
    if (!has_required_keys(button) || !triggers_servable(button) || !(gridX >= 1) || !(gridY >= 1)) {
        vsl::ds_map_destroy(button);
        return app::give(result, Value{});
    }
    double x = app::arg_value(argc, args, 1).to_real();
    double y = app::arg_value(argc, args, 2).to_real();
    const double w = 1 / gridX, h = 1 / gridY;
    const Value snap = vsl::ds_map_find_value(deck, "snap_grid");
    if (!snap.is_undefined() && snap.to_bool()) {
        x = std::floor(x * gridX) / gridX;
        y = std::floor(y * gridY) / gridY;
    }
    if (!buttons::collision_free(deck, x, y, w, h)) {
        alert_key("DeckEditor", "collision");
        vsl::ds_map_destroy(button);
        return app::give(result, Value{});
    }
    buttons::deck_editor_undo_snapshot();
    vsl::ds_map_set(button, "x", x);
    vsl::ds_map_set(button, "y", y);
    vsl::ds_map_set(button, "height", h);
    vsl::ds_map_set(button, "width", w);
    const Value registered = vsl::global(vsl::vars::button_id_list);
    if (!registered.is_undefined() && vsl::ds_map_exists(registered, vsl::ds_map_find_value(button, "button_id")).to_bool())
        vsl::ds_map_set(button, "button_id", vsl::run_script(vsl_Script_scr_get_new_buttonid));
    restore_image(button);
    vsl::ds_map_delete(button, "imageb64");
    buttons::verify_button_command_params(button);
    const Value list = vsl::ds_map_find_value(vsl::member(editor, vsl::vars::deck_json), "button_list");
    vsl::ds_list_add(list, button);
    vsl::ds_list_mark_as_map(list, vsl::ds_list_size(list).to_real() - 1);
    return app::give(result, Value{});
}
