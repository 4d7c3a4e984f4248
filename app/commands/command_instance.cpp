// Turning a command id into a filled command line: the standard keys, the
// OBS instance, extension commands, the async default and every box's
// default under its slot.
#include "app/commands/buttons.h"

#include "app/commands/catalogue/catalogue.h"
#include "app/commands/editor_links.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

VSL_VAR(obs_connection_data);
VSL_VAR(bridge_connection);
VSL_VAR(extension_commands);

namespace {

constexpr double FIRST_EXTENSION_COMMAND = 100000;

// The definition of an extension command: the Bridge's record when the
// extension is connected and offers it, else command 0.
Value extension_definition(const Value& line, double cmd) {
    const double k = cmd - FIRST_EXTENSION_COMMAND;
    const Value offered = vsl::member(vsl::CurrentSelf(), vsl::vars::extension_commands);
    const Value ext = vsl::ds_list_find_value(offered, 2 * k);
    const Value extcmd = vsl::ds_list_find_value(offered, 2 * k + 1);
    vsl::ds_map_set(line, "cmd", 0);
    vsl::ds_map_set(line, "ext", ext);
    vsl::ds_map_set(line, "extcmd", extcmd);
    Value def = vsl::ds_list_find_value(vsl::global(vsl::vars::command_list), 0);
    const Value bridge = vsl::global(vsl::vars::bridge_connection);
    if (bridge.is_undefined() || !vsl::ds_map_exists(bridge, ext).to_bool()) return def;
    const Value record = vsl::ds_map_find_value(bridge, ext);
    const Value commands = vsl::ds_map_find_value(record, "commands");
    if (!commands.is_undefined() && vsl::ds_map_exists(commands, extcmd).to_bool()) def = vsl::ds_map_find_value(commands, extcmd);
    return def;
}

}  // namespace

VSL_SCRIPT(scr_set_default_command) {
    const Value list = app::arg_value(argc, args, 0);
    const Value cmdArg = app::arg_value(argc, args, 2);
    if (cmdArg.is_undefined() || cmdArg.kind() == VALUE_PTR) return app::give(result, Value{});
    const double cmd = cmdArg.to_real();
    const double size = vsl::ds_list_size(list).to_real();
    double pos = app::arg_value(argc, args, 1).to_real();
    if (pos > size) pos = size - 1;
    if (pos == size) {
        const Value line = vsl::ds_map_create();
        vsl::ds_map_set(line, "ms", size > 0 ? vsl::ds_map_find_value(vsl::ds_list_find_value(list, pos - 1), "ms") : Value::real(0));
        vsl::ds_list_add(list, line);
        vsl::ds_list_mark_as_map(list, pos);
    }
    const Value line = vsl::ds_list_find_value(list, pos);
    if (line.is_undefined()) return app::give(result, Value{});  // an empty list and a position past it
    vsl::ds_map_set(line, "pos", pos);
    vsl::ds_map_set(line, "cmd", cmd);
    vsl::ds_map_set(line, "vis", true);
    vsl::ds_map_set(line, "sel", false);
    vsl::ds_map_set(line, "dis", false);
    vsl::ds_map_set(line, "xpan", 0);
    if (!vsl::ds_map_exists(line, "obsid").to_bool()) {
        const Value instances = vsl::global(vsl::vars::obs_connection_data);
        const bool any = !instances.is_undefined() && vsl::ds_list_size(instances).to_real() > 0;
        vsl::ds_map_set(line, "obsid", any ? vsl::ds_map_find_value(vsl::ds_list_find_value(instances, 0), "name") : Value::string(""));
    }
    const Value def = cmd < FIRST_EXTENSION_COMMAND ? vsl::ds_list_find_value(vsl::global(vsl::vars::command_list), cmd) : extension_definition(line, cmd);
    if (def.is_undefined()) return app::give(result, Value{});
    if (vsl::ds_map_exists(def, "async").to_bool())
        vsl::ds_map_set(line, "async", buttons::async_command_default() ? vsl::ds_map_find_value(def, "async") : Value::real(1));
    const Value amount = vsl::ds_map_find_value(def, "amount");
    const int64_t boxes = amount.is_undefined() ? 0 : amount.to_int64();
    for (int64_t k = 0; k < boxes; ++k) {
        const std::string n = std::to_string(k);
        const Value slot = vsl::ds_map_find_value(def, "ud_t" + n);
        if (vsl::ds_map_exists(def, "ud_d" + n).to_bool()) {
            vsl::ds_map_set(line, slot, vsl::ds_map_find_value(def, "ud_d" + n));
            continue;
        }
        const std::string_view name = slot.is_string() ? slot.as_string() : std::string_view{};
        if (name.starts_with('v')) vsl::ds_map_set(line, slot, 0);
        else if (name.starts_with('b')) vsl::ds_map_set(line, slot, "");
    }
    return app::give(result, Value{});
}
