// The bodies of this area's script files: run once at start-up, each
// publishes its function under its global name as a method value.
#include "app/core/global_functions.h"

VSL_VAR(add_command);
VSL_VAR(scr_command_list);
VSL_VAR(find_button_index_by_id);

#define BIND(name) \
    app::GlobalFunction { vsl::vars::name, "vsl_Script_" #name }

VSL_GLOBAL_SCRIPT(add_command) {
    app::bind_global_functions({BIND(add_command)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_command_list) {
    app::bind_global_functions({BIND(scr_command_list)});
    return result;
}

// Callers reach it through the global variable of its name.
VSL_GLOBAL_SCRIPT(find_button_index_by_id) {
    app::bind_global_functions({BIND(find_button_index_by_id)});
    return result;
}
