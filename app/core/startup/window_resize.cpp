// The program folder globals, set first at start-up.
#include <string>

#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(program_directory);
VSL_VAR(real_directory);
VSL_VAR(real_directory_cap);

VSL_DECLARE_SCRIPT(scr_adjust_window_settings);

// The program folder as given and in lower case; neither changes later.
// Nothing draws until the main object's alarms have placed the window.
VSL_SCRIPT(init_window_resize) {
    if (vsl::is_available(vsl::link_draw_enable_drawevent)) vsl::draw_enable_drawevent(false);
    const Value folder = vsl::builtin(vsl::vars::program_directory);
    vsl::set_global(vsl::vars::real_directory_cap, folder);
    vsl::set_global(vsl::vars::real_directory, vsl::string_lower(folder));
    // Before anything writes them: the files that hold passwords and tokens
    // are written readable by the owner only.
    static constexpr const char* PRIVATE_FILES[] = {"settings.ini", "json/twitch.json", "json/youtube.json",
                                                    "json/obsinfo.json"};
    const std::string base(vsl::string(folder).as_string());
    for (const char* name : PRIVATE_FILES) vsl::add_private_file(base + name);
    vsl::run_script(vsl_Script_scr_adjust_window_settings);
    vsl::alarm_set(5, 10);
    return app::give(result, Value{});
}
