// Behaviour defaults before settings.ini is read, the command-line flags
// with the crashed and updated states, and the throw-away structures.

#include <string>

#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(enhancedProtection);
VSL_VAR(alertLog);
VSL_VAR(preventFullCrash);
VSL_VAR(alwaysFireCustomEventSub);
VSL_VAR(isOnboarded);
VSL_VAR(flags);
VSL_VAR(failed_start_up);
VSL_VAR(hasUpdate);
VSL_VAR(i_rep);
VSL_VAR(i_ll);
VSL_VAR(i_mm);

VSL_SCRIPT(init_settings_variables) {
    vsl::set_global(vsl::vars::enhancedProtection, 1);
    vsl::set_global(vsl::vars::alertLog, false);
    vsl::set_global(vsl::vars::preventFullCrash, false);
    vsl::set_global(vsl::vars::alwaysFireCustomEventSub, false);
    vsl::set_global(vsl::vars::isOnboarded, true);
    return result;
}

namespace {

// The number at the head of the rest of a crash word; 0 when there is none.
Value crash_number(const std::string& rest) {
    try {
        return vsl::real(rest);
    } catch (const ZBVSLException&) {
        return Value::real(0);
    }
}

}  // namespace

// Runs in the main object while settings.ini is open.
VSL_SCRIPT(init_check_flags) {
    const Value flags = app::new_struct();
    vsl::set_global(vsl::vars::flags, flags);
    const int64_t count = vsl::parameter_count().to_int64();
    for (int64_t i = 0; i < count; ++i) {
        const std::string word(vsl::parameter_string(static_cast<double>(i)).as_string());
        if (const size_t at = word.find("/crash_time_"); at != std::string::npos) {
            flags.set_member("crash_time", crash_number(std::string(word).erase(at, 12)));
        } else if (const size_t c = word.find("/crash_"); c != std::string::npos) {
            flags.set_member("crash", crash_number(std::string(word).erase(c, 7)));
        } else {
            std::string name = word;
            if (const size_t slash = name.find('/'); slash != std::string::npos) name.erase(slash, 1);
            flags.set_member(name, Value::boolean(true));
        }
    }
    ZBObjectBase* main = reinterpret_cast<ZBObjectBase*>(self);
    const double crashed = vsl::ini_read_real("settings", "crashed", 0).to_real();
    if (vsl::variable_struct_exists(flags, "crash").to_bool() || std::abs(crashed - 1) < 0.00001)
        vsl::set_member(main, vsl::vars::failed_start_up, 1);
    vsl::ini_write_real("settings", "crashed", 0);
    if (vsl::variable_struct_exists(flags, "updated").to_bool()) {
        vsl::run_script(vsl_Script_scr_check_update_bridge);
        vsl::set_member(main, vsl::vars::hasUpdate, true);
    }
    return result;
}

VSL_SCRIPT(init_delete_random_arrays) {
    ZBObjectBase* main = reinterpret_cast<ZBObjectBase*>(self);
    const int64_t count = vsl::member(main, vsl::vars::i_rep).to_int64();
    const Value lists = vsl::member(main, vsl::vars::i_ll);
    const Value maps = vsl::member(main, vsl::vars::i_mm);
    for (int64_t i = 0; i < count; ++i) {
        vsl::ds_list_destroy(vsl::array_get(lists, static_cast<double>(i)));
        vsl::ds_map_destroy(vsl::array_get(maps, static_cast<double>(i)));
    }
    return result;
}
