// Importing a shared deck: the share text is checked step by step, with a
// message for every refusal, a locked deck is deciphered, and the deck is
// added or put in place of the deck with its identifier. The identifier
// becomes a file name (the thumbnail), so it must have the form new decks
// get; travelling images must be plain file names.
//
// [SECTION] Checks
// [SECTION] Buttons
// [SECTION] Images
// [SECTION] Scripts

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "base/base64.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

#include <array>

VSL_SCRIPT_LINK(scr_get_new_buttonid);
VSL_SCRIPT_LINK(verify_button_command_params);
VSL_VAR(main_json);
VSL_VAR(disabled_deck_list);
VSL_VAR(button_id_list);
VSL_VAR(loaded_sprites);

namespace {

constexpr std::array<const char*, 3> SHARE_MEMBERS = {"deck_data", "include_image", "unique_id"};
constexpr std::array<const char*, 10> DECK_KEYS = {"deck_name", "unique_id", "background_color", "grid_x",
                                                   "grid_y", "snap_grid", "adaptive_resizing",
                                                   "background_image", "kovla_version", "button_list"};

// [SECTION] Checks
void refuse(const Value& share, const Value& deck, const std::string& text) {
    decks::hooks::alert(text);
    if (!deck.is_undefined()) vsl::ds_map_destroy(deck);
    vsl::ds_map_destroy(share);
}

// The deck map of the share, or undefined after a refusal (which freed
// what it had made).
Value checked_deck(const Value& share) {
    if (vsl::ds_map_find_value(share, "encrypted").to_bool()) {
        decks::hooks::set_fast_encrypt(true);
        const std::optional<std::string> plain =
            decks::decipher(app::string_of(vsl::ds_map_find_value(share, "deck_data")));
        decks::hooks::set_fast_encrypt(false);
        vsl::ds_map_set(share, "deck_data", plain ? Value::string(*plain) : Value{});
    }
    const Value data = vsl::ds_map_find_value(share, "deck_data");
    // A value that is no text is read as the text `string` makes of it.
    const Value deck = data.is_undefined() ? Value::real(-1) : vsl::json_decode(app::string_of(data));
    if (deck.to_real() < 0) {
        refuse(share, Value{}, decks::hooks::message("generalAlerts", "dataWrong"));
        return Value{};
    }
    if (!vsl::ds_map_exists(deck, "kovla_version").to_bool())
        vsl::ds_map_set(deck, "kovla_version", vsl::ds_map_find_value(deck, "qf_version"));
    for (const char* key : DECK_KEYS) {
        if (vsl::ds_map_exists(deck, key).to_bool()) continue;
        refuse(share, deck, decks::hooks::message("generalAlerts", "keyIsMissing", Value::string(key)));
        return Value{};
    }
    if (!vsl::ds_map_is_list(deck, "button_list").to_bool()) {
        refuse(share, deck, decks::hooks::message("generalAlerts", "buttonListNotArray"));
        return Value{};
    }
    const Value id = vsl::ds_map_find_value(deck, "unique_id");
    const Value buttons = vsl::ds_map_find_value(deck, "button_list");
    bool buttonsAreMaps = true;
    for (int32_t b = 0; b < vsl::ds_list_size(buttons).to_int32(); ++b)
        buttonsAreMaps = buttonsAreMaps && vsl::ds_list_is_map(buttons, b).to_bool();
    if (!id.is_string() || !decks::is_deck_unique_id(id.as_string()) || !buttonsAreMaps) {
        refuse(share, deck, decks::hooks::message("generalAlerts", "dataWrong"));
        return Value{};
    }
    return deck;
}

// [SECTION] Buttons
// The owner's rule when it exists; else the smallest free "ID" number.
Value new_button_id(const Value& registry) {
    if (vsl::scripts::scr_get_new_buttonid.exists()) return vsl::run_script(vsl::scripts::scr_get_new_buttonid);
    for (int32_t n = 1;; ++n) {
        const std::string id = "ID" + std::to_string(n);
        if (!vsl::ds_map_exists(registry, id).to_bool()) return Value::string(id);
    }
}

void register_buttons(const Value& deck) {
    const Value registry = vsl::global(vsl::vars::button_id_list);
    const Value buttons = vsl::ds_map_find_value(deck, "button_list");
    const int32_t count = vsl::ds_list_size(buttons).to_int32();
    for (int32_t b = 0; b < count; ++b) {
        const Value button = vsl::ds_list_find_value(buttons, b);
        if (vsl::ds_map_exists(registry, vsl::ds_map_find_value(button, "button_id")).to_bool())
            vsl::ds_map_set(button, "button_id", new_button_id(registry));
        vsl::ds_map_set(registry, vsl::ds_map_find_value(button, "button_id"), button);
        vsl::run_script(vsl::scripts::verify_button_command_params, button);
    }
}

// [SECTION] Images
// A local file of the same name wins; a value that decodes to nothing
// writes no file.
void install_image(const Value& name, const Value& data) {
    const std::string fileName = app::string_of(name);
    if (!name.is_string() || !decks::is_plain_file_name(fileName) || !data.is_string()) return;
    const std::string target = decks::program_folder() + "image\\" + fileName;
    if (vsl::file_exists(target).to_bool()) return;
    const std::string text(data.as_string());
    const int64_t capacity = base::base64_decoded_length(text.c_str());
    if (capacity <= 0) return;
    std::string bytes(static_cast<size_t>(capacity), '\0');
    bytes.resize(base::base64_decode(text.c_str(), bytes.size(), reinterpret_cast<uint8_t*>(bytes.data()), false));
    if (bytes.empty() || !vsl::save_file(target, bytes)) return;
    const Value sprites = vsl::global(vsl::vars::loaded_sprites);
    if (sprites.is_number() && sprites.to_real() >= 0) vsl::ds_map_set(sprites, name, decks::hooks::load_sprite(target));
}

}  // namespace

// [SECTION] Scripts
VSL_SCRIPT(processIncludedImages) {
    const Value images = vsl::ds_map_find_value(app::arg_value(argc, args, 0), "include_image");
    const int32_t count = vsl::ds_map_size(images).to_int32();
    Value name = vsl::ds_map_find_first(images);
    for (int32_t i = 0; i < count; ++i, name = vsl::ds_map_find_next(images, name))
        install_image(name, vsl::ds_map_find_value(images, name));
    return app::give(result, Value{});
}

// (share text, replace without asking)
VSL_SCRIPT(scr_install_deck) {
    const bool replaceWithoutAsking = app::arg_value(argc, args, 1).to_bool();
    const Value text = app::arg_value(argc, args, 0);
    const Value share = text.is_string() ? vsl::json_decode(text) : Value::real(-1);
    if (share.to_real() < 0) {
        decks::hooks::tell_async(decks::hooks::message("generalAlerts", "notProperJSON"));
        return app::give(result, Value{});
    }
    for (const char* member : SHARE_MEMBERS) {
        if (vsl::ds_map_exists(share, member).to_bool()) continue;
        decks::hooks::tell_async(decks::hooks::message("generalAlerts", "dataMissing", Value::string(member)));
        vsl::ds_map_destroy(share);
        return app::give(result, Value{});
    }
    const Value deck = checked_deck(share);
    if (deck.is_undefined()) return app::give(result, Value{});
    decks::hooks::detach_running_buttons();
    const Value id = vsl::ds_map_find_value(deck, "unique_id");
    const Value decks = vsl::global(vsl::vars::main_json);
    const int32_t count = vsl::ds_list_size(decks).to_int32();
    int32_t at = count;
    for (int32_t i = 0; i < count && at == count; ++i)
        if (app::script_equals(vsl::ds_map_find_value(vsl::ds_list_find_value(decks, i), "unique_id").raw(), id.raw())) at = i;
    if (at < count) {
        const Value present = vsl::ds_list_find_value(decks, at);
        if (!replaceWithoutAsking &&
            !decks::hooks::ask(decks::hooks::message("generalAlerts", "alreadyExists", vsl::ds_map_find_value(present, "deck_name")))) {
            vsl::ds_map_destroy(deck);
            vsl::ds_map_destroy(share);
            return app::give(result, Value{});
        }
        vsl::ds_map_destroy(present);
    }
    vsl::ds_list_set(decks, at, deck);
    vsl::ds_list_mark_as_map(decks, at);
    register_buttons(deck);
    if (vsl::ds_map_is_map(share, "include_image").to_bool()) vsl::run_script(vsl_Script_processIncludedImages, share);
    vsl::ds_map_destroy(share);
    vsl::variable_struct_set(vsl::global(vsl::vars::disabled_deck_list), id, !vsl::ds_map_find_value(deck, "on").to_bool());
    vsl::run_script(vsl_Script_scr_save_disabled_decks);
    vsl::run_script(vsl_Script_scr_save_project, at, "DeckAdded");
    vsl::run_script(vsl_Script_scr_reinit_decks);
    return app::give(result, Value{});
}
