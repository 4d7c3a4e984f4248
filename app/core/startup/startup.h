#pragma once
// Start-up scripts of the main object's Create event: the general globals
// and registries, the behaviour defaults, the command-line flags, the
// single-instance check, operating-system detection, the crash handler and
// the update check.

#include <string_view>

#include "engine/vsl/vsl_register.h"

// init_window_resize: the program folder globals `real_directory_cap` and
// `real_directory`.
VSL_DECLARE_SCRIPT(init_window_resize);
VSL_DECLARE_SCRIPT(init_general_variables);
VSL_DECLARE_SCRIPT(init_settings_variables);
VSL_DECLARE_SCRIPT(init_check_flags);
VSL_DECLARE_SCRIPT(init_delete_random_arrays);
VSL_DECLARE_SCRIPT(init_check_already_running);
VSL_DECLARE_SCRIPT(get_os);
VSL_DECLARE_SCRIPT(init_error_log_variables);
VSL_DECLARE_SCRIPT(scr_error_message);
VSL_DECLARE_SCRIPT(scr_crash_handler);
// scr_get_version(startup): the update check; off while updateRepo is empty.
VSL_DECLARE_SCRIPT(scr_get_version);
// scr_init_update(entry, force)
VSL_DECLARE_SCRIPT(scr_init_update);

namespace update {

// Whether `latest` is newer than `current`: their digits compared as text.
bool is_newer(std::string_view latest, std::string_view current);

}  // namespace update
