// The Bridge page's version, from the marker "<!--Bridge V" and the four
// bytes after it, and the reinstall of extensions when a newer page ships.

#include <string>

#include "app/core/script_values.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(bridge_path);
VSL_VAR(zorezuzaruz_path);
VSL_VAR(real_directory);

// The extension area's scripts; until it exists, nothing is reinstalled.
VSL_SCRIPT_LINK(scr_get_installed_extensions);
VSL_SCRIPT_LINK(scr_reinstall_allext);

namespace {

constexpr std::string_view MARKER = "<!--Bridge V";

// A byte that breaks a partial match is not tried again as its start. A
// marker too near the end gives the bytes there are.
std::string version_in(std::string_view bytes) {
    size_t match = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != MARKER[match]) {
            match = 0;
            continue;
        }
        if (++match == MARKER.size()) return std::string(bytes.substr(i + 1, 4));
    }
    return {};
}

}  // namespace

VSL_SCRIPT(scr_get_bridge_version) {
    Value path = app::arg_value(argc, args, 0);
    if (path.is_undefined()) path = vsl::global(vsl::vars::bridge_path);
    if (path.is_string() && vsl::file_exists(path).to_bool()) {
        const Value buffer = vsl::buffer_load(path);
        std::string bytes;
        vsl::buffer_bytes(static_cast<int32_t>(buffer.to_real()), 0,
                          static_cast<int32_t>(vsl::buffer_get_size(buffer).to_real()), bytes);
        vsl::buffer_delete(buffer);
        return app::give(result, version_in(bytes));
    }
    const Value older = vsl::global(vsl::vars::zorezuzaruz_path);
    if (older.is_string() && vsl::file_exists(older).to_bool())
        return app::give(result, Value::string("Not Supported"));
    return app::give(result, Value::string("Missing"));
}

VSL_SCRIPT(scr_check_update_bridge) {
    const Value installed = vsl::string_digits(vsl::run_script(vsl_Script_scr_get_bridge_version));
    const std::string shipped = std::string(vsl::string(vsl::global(vsl::vars::real_directory)).as_string()) +
                                "bridge/default.txt";
    const Value offered = vsl::string_digits(vsl::run_script(vsl_Script_scr_get_bridge_version, shipped));
    if (!(app::text_of(offered.raw()) > app::text_of(installed.raw()))) return result;
    if (!vsl::scripts::scr_get_installed_extensions.exists() || !vsl::scripts::scr_reinstall_allext.exists())
        return result;
    const Value list = vsl::run_script(vsl::scripts::scr_get_installed_extensions, false);
    vsl::run_script(vsl::scripts::scr_reinstall_allext, list);
    return result;
}
