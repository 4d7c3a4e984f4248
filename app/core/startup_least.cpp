// The least of the start-up services that the utilities need. The alert
// goes to the debug output until the alert windows exist; the general
// globals are only those the utilities read.
// TODO(startup): the alert window, the alert log and the other globals.
#include "app/core/startup_least.h"

#include <string>

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(json_count);
VSL_VAR(program_directory);
VSL_VAR(real_directory);
VSL_VAR(real_directory_cap);
VSL_VAR(runningFromIDE);
VSL_VAR(timer_action_list);

VSL_SCRIPT(scr_alert) {
    vsl::show_debug_message(vsl::string(app::arg_value(argc, args, 0)));
    return app::give(result, Value{});
}

// The decoder's idle cursor, the timed action queue and whether the
// program runs under the engine's development runner.
VSL_SCRIPT(init_general_variables) {
    vsl::set_global(vsl::vars::json_count, -1);
    vsl::set_global(vsl::vars::timer_action_list, vsl::ds_priority_create());
    const Value ownPath = vsl::parameter_string(0);
    const bool fromRunner = vsl::string_pos("Diredi.exe", ownPath).as_real() > 0;
    vsl::set_global(vsl::vars::runningFromIDE, fromRunner ? 1 : 0);
    return app::give(result, Value{});
}

// The program folder as given and in lower case; neither changes later.
VSL_SCRIPT(init_window_resize) {
    const Value folder = vsl::builtin(vsl::vars::program_directory);
    vsl::set_global(vsl::vars::real_directory_cap, folder);
    vsl::set_global(vsl::vars::real_directory, vsl::string_lower(folder));
    return app::give(result, Value{});
}
