// The general globals and the registries of pending work and open
// connections, all made empty once at the start of the Create event.

#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(updateRepo);
VSL_VAR(currentFork);
VSL_VAR(connection_list);
VSL_VAR(websocket_header_buffer);
VSL_VAR(http_demands);
VSL_VAR(http_requests);
VSL_VAR(shell_requests);
VSL_VAR(async_requests);
VSL_VAR(timer_action_list);
VSL_VAR(global_variable);
VSL_VAR(LMBDoubleTap);
VSL_VAR(last_mouse_x);
VSL_VAR(last_mouse_y);
VSL_VAR(runningFromIDE);
VSL_VAR(generalErrors);
VSL_VAR(post_analytics_url);
VSL_VAR(user_id);
VSL_VAR(json_count);
VSL_VAR(udp_send_socket);
VSL_VAR(chrsz);
VSL_VAR(developers);
VSL_VAR(founders);
VSL_VAR(mouse_x);
VSL_VAR(mouse_y);

namespace {


Value array_of(std::initializer_list<Value> items) {
    const Value out = vsl::array_create(0, Value{});
    for (const Value& v : items) vsl::array_push(out, v);
    return out;
}

// One about-window entry: [[name, flag, picture?], links...].
Value person(const char* name, bool flag, const char* picture, std::initializer_list<const char*> links) {
    Value header = picture != nullptr ? array_of({Value::string(name), Value::boolean(flag), Value::string(picture)})
                                      : array_of({Value::string(name), Value::boolean(flag)});
    const Value entry = array_of({header});
    for (const char* link : links) vsl::array_push(entry, link);
    return entry;
}

}  // namespace

VSL_SCRIPT(init_general_variables) {
    // The makers' update service has no host of ours: an empty address is
    // the setting's default and keeps every update fetch off.
    vsl::set_global(vsl::vars::updateRepo, "");
    vsl::set_global(vsl::vars::currentFork, "main/");
    vsl::set_global(vsl::vars::connection_list, vsl::ds_map_create());
    vsl::set_global(vsl::vars::websocket_header_buffer, vsl::buffer_create(16, buffer_fixed, 1));
    vsl::set_global(vsl::vars::http_demands, vsl::ds_map_create());
    vsl::set_global(vsl::vars::http_requests, app::new_struct());
    vsl::set_global(vsl::vars::shell_requests, app::new_struct());
    vsl::set_global(vsl::vars::async_requests, app::new_struct());
    vsl::set_global(vsl::vars::timer_action_list, vsl::ds_priority_create());
    vsl::set_global(vsl::vars::global_variable, "");
    vsl::set_global(vsl::vars::LMBDoubleTap, false);
    vsl::set_global(vsl::vars::last_mouse_x, vsl::builtin(vsl::vars::mouse_x));
    vsl::set_global(vsl::vars::last_mouse_y, vsl::builtin(vsl::vars::mouse_y));
    const double at = vsl::string_pos("Diredi.exe", vsl::parameter_string(0)).to_real();
    vsl::set_global(vsl::vars::runningFromIDE, at > 0 ? 1 : 0);
    vsl::set_global(vsl::vars::generalErrors, app::new_struct());
    vsl::set_global(vsl::vars::post_analytics_url, "");  // no analytics host of ours: off
    vsl::set_global(vsl::vars::user_id, "");
    vsl::set_global(vsl::vars::json_count, -1);
    vsl::set_global(vsl::vars::udp_send_socket, -1);
    vsl::set_global(vsl::vars::chrsz, 8);
    vsl::set_global(vsl::vars::developers,
                    array_of({person("KOVLA Core team", true, "", {"kovla.invalid/team"}),
                              person("Linux port", true, "", {"kovla.invalid/linux"})}));
    const Value former = vsl::array_create(0, Value{});
    for (int i = 1; i <= 6; ++i)
        vsl::array_push(former, person(("Founder " + std::to_string(i)).c_str(), true, nullptr, {"kovla.invalid/founders"}));
    vsl::array_push(former, person("Contributor 1", false, "", {"kovla.invalid/contributors"}));
    vsl::array_push(former, person("Contributor 2", false, "", {"kovla.invalid/contributors"}));
    vsl::set_global(vsl::vars::founders, former);
    return result;
}
