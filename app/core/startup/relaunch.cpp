// Whether the program runs with full rights, starting a new copy of itself,
// and the updater entry. The copy is this very program file with its rights
// inherited; nothing downloaded is ever started.

#include <string>

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(global_variable);
VSL_VAR(real_directory_cap);
VSL_VAR(updateRepo);
VSL_VAR(currentFork);

// checkRunningAsAdmin(): the answer at once, also put in the global
// variable map, since the rights are the process's own to read.
VSL_SCRIPT(checkRunningAsAdmin) {
    const Value elevated = Value::boolean(vsl::is_elevated());
    const Value map = vsl::global(vsl::vars::global_variable);
    if (map.is_number() && vsl::ds_exists(map, 1).to_bool()) vsl::ds_map_set(map, "administrator_mode", elevated);
    return app::give(result, elevated);
}

// relaunch_kovla(parameters, executable): a new copy with the parameters
// and " /autoRestart", in the program folder. The copy is always this
// program's own file: a name from the caller picks nothing else.
VSL_SCRIPT(relaunch_kovla) {
    const Value given = app::arg_value(argc, args, 0);
    const std::string parameters = (given.is_undefined() ? std::string() : app::string_of(given)) + " /autoRestart";
    const std::string program = vsl::program_path();
    if (program.empty()) {
        vsl::show_debug_message("relaunch: the program's own file is not known; no new copy started");
        return result;
    }
    vsl::dllraw_ExecuteShell(program, parameters, app::string_of(vsl::global(vsl::vars::real_directory_cap)), "open|1");
    return result;
}

// scr_launch_updater(path, parameters, quit): the updater is a Windows
// program from the update service and is never started here; the release
// page is offered instead when an update service is set.
VSL_SCRIPT(scr_launch_updater) {
    vsl::show_debug_message("updater: downloaded programs are not started; the program keeps running");
    const std::string repo = app::string_of(vsl::global(vsl::vars::updateRepo));
    if (repo.empty()) return result;
    const Value question = vsl::run_script(vsl_Script_src_lan_message, "VersionCheck", "updaterNotFound");
    if (vsl::show_question(question).to_bool()) vsl::url_open(repo + app::string_of(vsl::global(vsl::vars::currentFork)));
    return result;
}
