// The deck globals, made once at start-up, the lookup of a deck by its
// identifier and the constructor of new decks.
//
// [SECTION] Names and files
// [SECTION] Globals
// [SECTION] Lookup
// [SECTION] New decks

#include "app/decks/decks.h"

#include "app/decks/deck_hooks.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <set>

VSL_VAR(real_directory);
VSL_VAR(deck_profile);
VSL_VAR(main_json);
VSL_VAR(specialKeys);
VSL_VAR(commentTemplates);
VSL_VAR(blocked_button);
VSL_VAR(button_queue_list);
VSL_VAR(modified_button_list);
VSL_VAR(disabled_deck_list);
VSL_VAR(ongoing_button);
VSL_VAR(button_id_list);
VSL_VAR(persistent_local);
VSL_VAR(sound_list);
VSL_VAR(current_year);
VSL_VAR(current_month);
VSL_VAR(current_day);
VSL_VAR(current_hour);
VSL_VAR(current_minute);
VSL_VAR(current_second);

namespace {

constexpr std::string_view PROGRAM_VERSION = "2026.1.1";
constexpr double NEW_DECK_COLOUR = 4210752;  // 0x404040
constexpr double NEW_DECK_GRID = 10;

std::string two_digits(double value) {
    const auto n = static_cast<int64_t>(value);
    std::string out = n < 10 ? "0" : "";
    out += std::to_string(n);
    return out;
}

std::string new_unique_id() {
    std::string id = std::to_string(static_cast<int64_t>(vsl::builtin(vsl::vars::current_year).to_real()));
    for (const auto* var : {&vsl::vars::current_month, &vsl::vars::current_day, &vsl::vars::current_hour,
                            &vsl::vars::current_minute, &vsl::vars::current_second})
        id += two_digits(vsl::builtin(*var).to_real());
    const double r = std::floor(vsl::random(899999998.0).to_real());
    id += std::to_string(static_cast<int64_t>(100000000 + r));
    return id;
}

}  // namespace

namespace decks {

// [SECTION] Names and files
std::string program_folder() { return std::string(app::text_of(vsl::global(vsl::vars::real_directory).raw())); }

std::string deck_profile() {
    ZBObjectBase* main = decks::hooks::main_object();
    if (main != nullptr) {
        const Value profile = vsl::member(main, vsl::vars::deck_profile);
        if (profile.is_string() && !profile.as_string().empty()) return std::string(profile.as_string());
    }
    return std::string(DEFAULT_PROFILE);
}

std::string deck_file_stem(std::string_view profile) { return program_folder() + "json/" + std::string(profile); }

bool is_deck_unique_id(std::string_view id) {
    if (id.size() != 23 || id[0] == '0') return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace decks

// [SECTION] Globals
VSL_SCRIPT(init_deck_variables) {
    vsl::set_global(vsl::vars::main_json, "");
    vsl::set_global(vsl::vars::specialKeys, vsl::ds_map_create());
    vsl::set_global(vsl::vars::commentTemplates, vsl::ds_list_create());
    vsl::set_global(vsl::vars::blocked_button, vsl::ds_map_create());
    vsl::set_global(vsl::vars::button_queue_list, vsl::ds_map_create());
    vsl::set_global(vsl::vars::modified_button_list, vsl::ds_map_create());
    vsl::set_global(vsl::vars::disabled_deck_list, app::new_struct());
    vsl::set_global(vsl::vars::ongoing_button, vsl::ds_map_create());
    vsl::set_global(vsl::vars::button_id_list, vsl::ds_map_create());
    vsl::set_global(vsl::vars::persistent_local, vsl::ds_map_create());
    vsl::set_global(vsl::vars::sound_list, vsl::ds_map_create());
    return app::give(result, Value{});
}

// [SECTION] Lookup
// The first deck whose identifier equals the argument by the script `==`;
// the size is read again before every comparison.
VSL_SCRIPT(find_deck_index_by_id) {
    const Value id = app::arg_value(argc, args, 0);
    const Value decks = vsl::global(vsl::vars::main_json);
    if (decks.is_string() || decks.is_undefined()) return app::give(result, -1.0);
    for (int32_t i = 0; i < vsl::ds_list_size(decks).to_real(); ++i) {
        const Value deck = vsl::ds_list_find_value(decks, i);
        const Value deckId = vsl::ds_map_find_value(deck, "unique_id");
        if (app::script_equals(deckId.raw(), id.raw())) return app::give(result, static_cast<double>(i));
    }
    return app::give(result, -1.0);
}

// [SECTION] New decks
// "Deck N" with the smallest N not taken exactly; the identifier is the
// local time to the second and nine random digits, never compared with
// the decks present.
VSL_SCRIPT(scr_create_new_deck) {
    const Value decks = vsl::global(vsl::vars::main_json);
    std::set<std::string> names;
    int32_t count = 0;
    if (!decks.is_string() && !decks.is_undefined()) {
        count = static_cast<int32_t>(vsl::ds_list_size(decks).to_real());
        for (int32_t i = 0; i < count; ++i) {
            const Value name = vsl::ds_map_find_value(vsl::ds_list_find_value(decks, i), "deck_name");
            if (name.is_string()) names.insert(std::string(name.as_string()));
        }
    }
    std::string name;
    for (int32_t n = 1; n <= count + 1; ++n) {
        name = "Deck " + std::to_string(n);
        if (!names.contains(name)) break;
    }
    const Value deck = vsl::ds_map_create();
    vsl::ds_map_set(deck, "deck_name", name);
    vsl::ds_map_set(deck, "background_color", NEW_DECK_COLOUR);
    vsl::ds_map_set(deck, "on", true);
    vsl::ds_map_set(deck, "grid_x", NEW_DECK_GRID);
    vsl::ds_map_set(deck, "grid_y", NEW_DECK_GRID);
    vsl::ds_map_set(deck, "snap_grid", true);
    vsl::ds_map_set(deck, "adaptive_resizing", true);
    vsl::ds_map_set(deck, "background_image", "");
    vsl::ds_map_set(deck, "stretch", false);
    vsl::ds_map_set(deck, "unique_id", new_unique_id());
    vsl::ds_map_set(deck, "kovla_version", PROGRAM_VERSION);
    vsl::ds_map_set(deck, "qf_version", PROGRAM_VERSION);
    vsl::ds_map_add_list(deck, "button_list", vsl::ds_list_create());
    return app::give(result, deck);
}
