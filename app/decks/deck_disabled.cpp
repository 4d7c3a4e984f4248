// The disabled-deck list: a struct from a deck's identifier to true when the
// deck is off, kept in a file of its own beside the decks file.

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(main_json);
VSL_VAR(disabled_deck_list);

namespace {

constexpr double TOGGLE = 2;

std::string disabled_file_path() { return decks::deck_file_stem(decks::deck_profile()) + "_disabled.json"; }

// Written whole through a temporary file, as every file of the program.
void write_disabled_file() {
    const Value text = vsl::json_stringify(vsl::global(vsl::vars::disabled_deck_list));
    vsl::save_file(disabled_file_path(), text.as_string());
}

Value deck_list() {
    const Value decks = vsl::global(vsl::vars::main_json);
    return decks.is_string() || decks.is_undefined() ? Value{} : decks;
}

}  // namespace

VSL_SCRIPT(scr_save_disabled_decks) {
    write_disabled_file();
    return app::give(result, Value{});
}

// Each deck's member from its own flag: `on` false or missing is disabled.
VSL_SCRIPT(create_disabled_deck_file) {
    const Value list = vsl::global(vsl::vars::disabled_deck_list);
    const Value decks = deck_list();
    const int32_t count = decks.is_undefined() ? 0 : static_cast<int32_t>(vsl::ds_list_size(decks).to_real());
    for (int32_t i = 0; i < count; ++i) {
        const Value deck = vsl::ds_list_find_value(decks, i);
        const Value on = vsl::ds_map_find_value(deck, "on");
        vsl::variable_struct_set(list, vsl::ds_map_find_value(deck, "unique_id"), !on.to_bool());
    }
    write_disabled_file();
    return app::give(result, Value{});
}

// (status, deck index): 2 toggles; any other status is taken as a truth
// value. The event, the trigger and the file follow even when the state
// does not change.
VSL_SCRIPT(enable_disable_deck) {
    const Value status = app::arg_value(argc, args, 0);
    const Value index = app::arg_value(argc, args, 1);
    const Value decks = deck_list();
    const double position = index.is_number() ? index.to_real() : -1;
    if (decks.is_undefined() || position < 0 || position >= vsl::ds_list_size(decks).to_real()) {
        decks::hooks::alert(decks::hooks::message("generalAlerts", "decktoDisableNotFound"));
        return app::give(result, Value{});
    }
    const Value deck = vsl::ds_list_find_value(decks, position);
    const Value id = vsl::ds_map_find_value(deck, "unique_id");
    const Value name = vsl::ds_map_find_value(deck, "deck_name");
    const Value list = vsl::global(vsl::vars::disabled_deck_list);
    const bool toggles = app::script_equals(status.raw(), TOGGLE);
    bool disabled;
    if (toggles) {
        disabled = !vsl::variable_struct_get(list, id).to_bool();
    } else {
        disabled = !status.to_bool();
    }
    vsl::variable_struct_set(list, id, disabled);
    const bool enabled = !disabled;
    vsl::ds_map_set(deck, "on", toggles ? Value::boolean(enabled) : status);
    Value payload = app::new_struct();
    vsl::variable_struct_set(payload, "deckId", id);
    vsl::variable_struct_set(payload, "status", enabled);
    decks::hooks::send_deck_app_event("DeckStatusChanged", payload);
    decks::hooks::raise_program_trigger(enabled ? "KOVLA Deck Enabled" : "KOVLA Deck Disabled", name, id);
    write_disabled_file();
    return app::give(result, Value{});
}
