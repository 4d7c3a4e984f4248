// A button's initial variables: parsing its JSON text, and loading it again
// into the persistent local variables of the button.
#include "app/commands/buttons.h"

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(handle_user_command_error);

namespace {

// Longer texts go to the engine's reader, which reads true and false as numbers.
constexpr size_t BOOLEAN_ACCURATE_LENGTH = 5000;

Value message(const char* section, const char* key) { return vsl::run_script(vsl_Script_src_lan_message, section, key); }

bool is_invalid(const Value& parsed) { return parsed.is_number() && parsed.to_real() == -1; }

// A command error of the running button that called, naming the button.
void command_error(const Value& caller, const char* key, const Value& buttonId) {
    const Value values = vsl::array_create(0, Value{});
    vsl::array_push(values, buttonId);
    vsl::run_script(vsl::scripts::handle_user_command_error, key, values, caller);
}

}  // namespace

VSL_SCRIPT(parse_init_variables) {
    const Value text = app::arg_value(argc, args, 0);
    const Value buttonId = app::arg_value(argc, args, 1);
    const Value deckName = app::is_missing(argc, args, 2) ? Value::string("Current Deck") : app::arg_value(argc, args, 2);
    const std::string body = app::string_of(text);
    if (body.empty()) return app::give(result, vsl::ds_map_create());
    Value parsed = body.size() <= BOOLEAN_ACCURATE_LENGTH ? vsl::run_script(vsl_Script_scr_json_decode, text) : vsl::json_decode(text);
    if (is_invalid(parsed) && !buttonId.is_undefined()) {
        vsl::show_message_async(vsl::run_script(vsl_Script_src_lan_message, "InitVariables", "invalidFormatExt2", buttonId, deckName));
        parsed = vsl::json_decode(text);
    }
    return app::give(result, parsed);
}

VSL_SCRIPT(reinit_button_variables) {
    Value text = app::arg_value(argc, args, 0);
    Value buttonId = app::arg_value(argc, args, 1);
    const Value caller = app::arg_value(argc, args, 2);
    const bool hasCaller = !caller.is_undefined();
    if ((buttonId.is_undefined() || app::string_of(buttonId).empty()) && hasCaller)
        buttonId = vsl::variable_instance_get(caller, "buttonID");
    const Value registered = vsl::global(vsl::vars::button_id_list);
    if (registered.is_undefined() || !vsl::ds_map_exists(registered, buttonId).to_bool()) {
        // Without a caller too: no persistent entry is ever filed for a button that does not exist.
        if (hasCaller) command_error(caller, "buttonNotExists", buttonId);
        return app::give(result, Value{});
    }
    const Value persistent = vsl::global(vsl::vars::persistent_local);
    const bool isPersistent = vsl::ds_map_exists(persistent, buttonId).to_bool();
    if (!isPersistent && hasCaller) {
        command_error(caller, "buttonNotPersistent", buttonId);
        return app::give(result, Value{});
    }
    if (text.is_undefined()) text = vsl::ds_map_find_value(vsl::ds_map_find_value(registered, buttonId), "init_variable");
    const Value parsed = vsl::run_script(vsl_Script_parse_init_variables, text, buttonId);
    if (is_invalid(parsed) || !parsed.is_number()) {
        if (!hasCaller) vsl::show_message_async(message("InitVariables", "invalidFormat"));
        return app::give(result, Value{});
    }
    if (vsl::ds_map_size(parsed).to_real() == 1 && vsl::ds_map_exists(parsed, "default").to_bool()) {
        if (!hasCaller) vsl::show_message_async(message("InitVariables", "invalidFormat"));
        vsl::ds_map_destroy(parsed);
        return app::give(result, Value{});
    }
    if (vsl::ds_map_exists(parsed, "global").to_bool() || vsl::ds_map_exists(parsed, "local").to_bool()) {
        if (!hasCaller) vsl::show_message_async(message("InitVariables", "notGlobalLocal"));
        vsl::ds_map_destroy(parsed);
        return app::give(result, Value{});
    }
    if (!isPersistent) {
        vsl::ds_map_add_map(persistent, buttonId, parsed);
        return app::give(result, Value{});
    }
    const Value vars = vsl::ds_map_find_value(persistent, buttonId);
    const int64_t count = vsl::ds_map_size(parsed).to_int64();
    Value key = vsl::ds_map_find_first(parsed);
    for (int64_t i = 0; i < count; ++i, key = vsl::ds_map_find_next(parsed, key)) {
        if (vsl::ds_map_exists(vars, key).to_bool()) {
            if (vsl::ds_map_is_list(vars, key).to_bool()) vsl::ds_list_destroy(vsl::ds_map_find_value(vars, key));
            else if (vsl::ds_map_is_map(vars, key).to_bool()) vsl::ds_map_destroy(vsl::ds_map_find_value(vars, key));
            vsl::ds_map_delete(vars, key);
        }
        // Nested lists and maps move over; their entries here are left as -1
        // so that destroying the parsed map does not free them.
        if (vsl::ds_map_is_list(parsed, key).to_bool()) {
            vsl::ds_map_add_list(vars, key, vsl::ds_map_find_value(parsed, key));
            vsl::ds_map_replace(parsed, key, -1);
        } else if (vsl::ds_map_is_map(parsed, key).to_bool()) {
            vsl::ds_map_add_map(vars, key, vsl::ds_map_find_value(parsed, key));
            vsl::ds_map_replace(parsed, key, -1);
        } else {
            vsl::ds_map_set(vars, key, vsl::ds_map_find_value(parsed, key));
        }
    }
    vsl::ds_map_destroy(parsed);
    return app::give(result, Value{});
}
