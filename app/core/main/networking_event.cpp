// The main object's Networking event: finishes outgoing connects, registers
// the clients of the program's servers, tears records down on disconnect
// and hands received data to the router.
//
// [SECTION] Connect results
// [SECTION] Accepted clients, disconnects, data
// [SECTION] Event

#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/language/language.h"
#include "app/core/main/main_object.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_get_obs_connection_data);
VSL_SCRIPT_LINK(scr_data_behavior);
VSL_SCRIPT_LINK(panel_close_client);
VSL_SCRIPT_LINK(scr_record_eventsub);

VSL_VAR(async_load);
VSL_VAR(waiting_connection);
VSL_VAR(obs_connection_list);
VSL_VAR(twitch_chat_socket);
VSL_VAR(twitch_eventsub_socket);
VSL_VAR(record_eventsub);
VSL_VAR(connection_list);
VSL_VAR(panelPort);
VSL_VAR(panelPassword);
VSL_VAR(panelSalt);
VSL_VAR(current_time);

using namespace app::conn;

namespace {

double now_ms() { return vsl::builtin(vsl::vars::current_time).to_real(); }

void alert(const char* section, const char* key) {
    app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key));
}
void alert(const char* section, const char* key, const Value& value) {
    app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key, value));
}

void queue(int action, double delay, const Value& a2 = Value{}) {
    vsl::run_script(vsl_Script_scr_add_priority_queue, action, now_ms() + delay, a2, Value{}, Value{}, Value{}, Value{});
}

std::string quoted_socket(const Value& socket) { return "\"" + app::string_of(socket) + "\""; }

// [SECTION] Connect results
void connect_failed(double behavior, const Value& pending, const Value& name) {
    if (behavior <= OBS_AUTO) {
        vsl::ds_map_destroy(pending);
        const Value settings = vsl::run_script(vsl::scripts::scr_get_obs_connection_data, name);
        const bool again = settings.is_real() && vsl::ds_exists(settings, 1).to_bool() &&
                           vsl::ds_map_exists(settings, "auto_connect").to_bool() &&
                           app::script_equals(vsl::ds_map_find_value(settings, "auto_connect").raw(), 1);
        if (again) {
            alert("OBS", "failedConnectAuto", name);
            queue(app::TIMER_OBS_RECONNECT, 10000, name);
        } else {
            alert("OBS", "failedConnect", name);
        }
    } else if (behavior == TWITCH_CHAT) {
        vsl::set_global(vsl::vars::twitch_chat_socket, -1);
        vsl::ds_map_destroy(pending);
        queue(app::TIMER_CHAT_RECONNECT, 10000);
        alert("Twitch", "chatConnectFailed");
    } else if (behavior == TWITCH_EVENTSUB) {
        vsl::set_global(vsl::vars::twitch_eventsub_socket, -1);
        vsl::ds_map_destroy(pending);
        queue(app::TIMER_EVENTSUB_RECONNECT, 10000);
        if (vsl::global(vsl::vars::record_eventsub).to_bool())
            vsl::run_script(vsl::scripts::scr_record_eventsub,
                            "Twitch Eventsub Connection Failed. Trying to reconnect in 10 seconds.");
        alert("Twitch", "eventsubConnectFailed");
    }
}

void connect_result(const Value& event) {
    const Value socket = vsl::ds_map_find_value(event, "socket");
    const Value waiting = vsl::global(vsl::vars::waiting_connection);
    if (!waiting.is_real() || !vsl::ds_map_exists(waiting, socket).to_bool()) {
        alert("OBS", "nonBlockingNotExpected");
        vsl::network_destroy(static_cast<int32_t>(socket.to_real()));
        return;
    }
    const Value pending = vsl::ds_map_find_value(waiting, socket);
    if (app::script_equals(pending.raw(), -1) || !vsl::ds_map_exists(pending, "name").to_bool()) return;
    const Value name = vsl::ds_map_find_value(pending, "name");
    vsl::ds_map_delete(waiting, socket);
    vsl::ds_map_delete(waiting, name);
    const double behavior = vsl::ds_map_find_value(pending, "behavior").to_real();
    if (vsl::ds_map_find_value(event, "succeeded").to_bool()) {
        vsl::run_script(vsl_Script_scr_ws_connect, vsl::ds_map_find_value(pending, "ip"),
                        vsl::ds_map_find_value(pending, "port"), 0, behavior, socket, Value{});
        if (behavior <= OBS_AUTO) {
            const Value obs = vsl::global(vsl::vars::obs_connection_list);
            vsl::ds_map_set(obs, name, socket);
            vsl::ds_map_set(obs, socket, name);
        }
        vsl::run_script(vsl_Script_log, "Successful socket connection.");
        vsl::ds_map_destroy(pending);
        return;
    }
    vsl::network_destroy(static_cast<int32_t>(socket.to_real()));
    connect_failed(behavior, pending, name);
}

// [SECTION] Accepted clients, disconnects, data
void greet_deck_app(int32_t record) {
    const Value password = vsl::global(vsl::vars::panelPassword);
    Value data = app::new_struct();
    data.set_member("rpcVersion", Value::real(3));
    data.set_member("kovlaVersion", Value::string(main_object::VERSION));
    data.set_member("authRequired", Value::boolean(false));
    if (!app::text_of(password.raw()).empty()) {
        data.set_member("authRequired", Value::boolean(true));
        data.set_member("salt", vsl::global(vsl::vars::panelSalt));
        data.set_member("challenge", vsl::ds_list_find_value(record, static_cast<int32_t>(CHALLENGE)));
    }
    Value hello = app::new_struct();
    hello.set_member("op", Value::real(0));
    hello.set_member("data", data);
    vsl::run_script(vsl_Script_send_socket_data, record, hello);
}

void client_accepted(const Value& event) {
    const Value port = vsl::ds_map_find_value(event, "port");
    const double record = vsl::run_script(vsl_Script_scr_connection_accepted, vsl::ds_map_find_value(event, "socket"),
                                          port, vsl::ds_map_find_value(event, "id"))
                              .to_real();
    if (record < 0) return;
    const Value panelPort = vsl::global(vsl::vars::panelPort);
    if (panelPort.is_real() && app::script_equals(port.raw(), panelPort.raw()))
        greet_deck_app(static_cast<int32_t>(record));
}

void client_left(const Value& event) {
    vsl::run_script(vsl_Script_log, "Something disconnected.");
    if (!vsl::ds_map_exists(event, "socket").to_bool()) {
        vsl::show_debug_message(
            "ERROR: socket id to disconnect didn't come with the async_load map. skipping cleanup. thanks vantorel??");
        return;
    }
    const Value socket = vsl::ds_map_find_value(event, "socket");
    const Value list = vsl::global(vsl::vars::connection_list);
    if (!vsl::ds_map_exists(list, socket).to_bool()) {
        vsl::show_debug_message("ERROR: socket id " + quoted_socket(socket) +
                                " does not exist as key in global.connection_list. skipping cleanup.");
        return;
    }
    const Value record = vsl::ds_map_find_value(list, socket);
    const Value kind = vsl::ds_list_find_value(record, static_cast<int32_t>(ORIGIN));
    if (!kind.is_undefined() && app::script_equals(kind.raw(), DECK_APP_SERVER))
        vsl::run_script(vsl::scripts::panel_close_client, record, Value{});
    else
        vsl::run_script(vsl_Script_scr_close_socket, socket, false, Value{});
}

void data_arrived(const Value& event) {
    const Value socket = vsl::ds_map_find_value(event, "id");
    const int32_t record = record_of(socket.to_real());
    if (record < 0 || vsl::ds_list_size(record).to_real() <= 4) return;
    const Value buffer = vsl::ds_map_find_value(event, "buffer");
    const Value size = vsl::ds_map_find_value(event, "size");
    if (app::script_equals(vsl::ds_list_find_value(record, static_cast<int32_t>(APP_FRAMING)).raw(), 1))
        vsl::run_script(vsl_Script_scr_websocket_parse, socket, buffer, size);
    else
        vsl::run_script(vsl::scripts::scr_data_behavior, socket, buffer, size);
}

}  // namespace

// [SECTION] Event
namespace main_object {

void route_network_event(const Value& event) {
    if (!event.is_real() || !vsl::ds_exists(event, 1).to_bool() || !vsl::ds_map_exists(event, "type").to_bool())
        return;
    const Value type = vsl::ds_map_find_value(event, "type");
    if (app::script_equals(type.raw(), 4)) connect_result(event);
    else if (app::script_equals(type.raw(), 1)) client_accepted(event);
    else if (app::script_equals(type.raw(), 2)) client_left(event);
    else if (app::script_equals(type.raw(), 3)) data_arrived(event);
}

}  // namespace main_object

VSL_OBJECT_EVENT(obj_main, Other, 68) {
    main_object::route_network_event(vsl::builtin(vsl::vars::async_load));
    return result;
}
