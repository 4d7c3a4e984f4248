// The operating system, and whether a Windows program runs under Wine.

#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(osType);
VSL_VAR(os_type);

VSL_SCRIPT(get_os) {
    vsl::set_global(vsl::vars::osType, "Windows");
    const Value prefix = vsl::environment_get_variable("WINEPREFIX");
    const Value loader = vsl::environment_get_variable("WINELOADERNOEXEC");
    const bool wine = !app::text_of(prefix.raw()).empty() || (!loader.is_undefined() && !app::text_of(loader.raw()).empty());
    if (wine) {
        vsl::set_global(vsl::vars::osType, "Wine");
        if (vsl::directory_exists("/System/Library").to_bool()) vsl::set_global(vsl::vars::osType, "macOS (Wine)");
        else if (vsl::directory_exists("/etc").to_bool()) vsl::set_global(vsl::vars::osType, "Linux (Wine)");
        return result;
    }
    const double code = vsl::builtin(vsl::vars::os_type).to_real();
    if (code == 0) vsl::set_global(vsl::vars::osType, "Windows");
    else if (code == 6) vsl::set_global(vsl::vars::osType, "Linux");
    else if (code == 1) vsl::set_global(vsl::vars::osType, "macOS");
    else vsl::set_global(vsl::vars::osType, vsl::string(code));
    return result;
}
