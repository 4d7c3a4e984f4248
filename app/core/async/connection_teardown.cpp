// The one teardown path of a connection with a record: buffers, the
// registrations other areas keep for it, triggers and alerts, the OBS
// reconnection; then the record and the socket go.

#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(createKovlaTrigger);
VSL_SCRIPT_LINK(eventsub_status_changed);
VSL_SCRIPT_LINK(scr_get_obs_connection_data);

VSL_VAR(connection_list);
VSL_VAR(bridge_connection);
VSL_VAR(global_variable);
VSL_VAR(panelConnections);
VSL_VAR(twitch_chat_socket);
VSL_VAR(twitch_eventsub_socket);
VSL_VAR(twitch_eventsub_old_socket);
VSL_VAR(obs_connection_list);
VSL_VAR(OBSPendingRequests);
VSL_VAR(OBSRetryRequests);
VSL_VAR(panelSocket);
VSL_VAR(serverSocket);
VSL_VAR(bridge_socket);
VSL_VAR(udp_send_socket);
VSL_VAR(current_time);

using namespace app::conn;

namespace {

constexpr const char* OWN_BRIDGE_PAGE = "KOVLA Bridge";

bool is_map(const Value& v) { return v.is_real() && vsl::ds_exists(v, 1).to_bool(); }
bool is_list(const Value& v) { return v.is_real() && vsl::ds_exists(v, 2).to_bool(); }

void set_flag(const char* key, bool on) {
    const Value vars = vsl::global(vsl::vars::global_variable);
    if (is_map(vars)) vsl::ds_map_set(vars, key, on);
}

void alert_text(const char* section, const char* key, const Value& name) {
    app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key, name));
}

void delete_buffer_slot(int32_t record, Slot slot) {
    const Value b = vsl::ds_list_find_value(record, static_cast<int32_t>(slot));
    if (!b.is_undefined() && vsl::buffer_exists(b).to_bool()) vsl::buffer_delete(b);
}

void close_bridge_app(const Value& socket) {
    const Value apps = vsl::global(vsl::vars::bridge_connection);
    if (!is_map(apps) || !vsl::ds_map_exists(apps, socket).to_bool()) return;
    const Value appMap = vsl::ds_map_find_value(apps, socket);
    const Value name = vsl::ds_map_find_value(appMap, "name");
    const bool own = name.is_string() && name.as_string() == OWN_BRIDGE_PAGE;
    if (own) {
        set_flag("zorezuzaruz_connected", false);
        set_flag("bridge_connected", false);
    }
    vsl::run_script(vsl::scripts::createKovlaTrigger,
                        own ? "Streamdeck/Zorezuzaruz Disconnected" : "Third Party Disconnected", name, Value{});
    if (!own) alert_text("generalAlerts", "thirdPartyDisconnected", name);
    vsl::ds_map_delete(apps, name);
    vsl::ds_map_destroy(appMap);
    vsl::ds_map_delete(apps, socket);
}

void close_deck_app(int32_t record) {
    Value client = Value::string("Unknown App");
    const Value clients = vsl::global(vsl::vars::panelConnections);
    if (clients.is_array()) {
        const int64_t n = vsl::array_length(clients).to_int64();
        for (int64_t i = 0; i < n; ++i) {
            const Value other = vsl::array_get(clients, static_cast<double>(i));
            if (vsl::ds_list_find_value(other, 0).to_real() != slot_real(record, SOCKET)) continue;
            client = vsl::ds_list_find_value(other, static_cast<int32_t>(CLIENT_NAME));
            vsl::array_delete(clients, static_cast<double>(i), 1);
            break;
        }
    }
    set_flag("panel_connected", false);
    const Value vars = vsl::global(vsl::vars::global_variable);
    if (is_map(vars)) {
        const Value names = vsl::ds_map_find_value(vars, "deck_app_connections");
        if (is_list(names)) {
            const Value at = vsl::ds_list_find_index(names, client);
            if (at.to_real() >= 0) vsl::ds_list_delete(names, at);
        }
    }
    vsl::run_script(vsl::scripts::createKovlaTrigger, "Deck App Disconnected", client, Value{});
    alert_text("Panel", "disconnected", client);
}

void close_obs_instance(const Value& socket, bool noReconnect) {
    const Value obs = vsl::global(vsl::vars::obs_connection_list);
    if (!is_map(obs) || !vsl::ds_map_exists(obs, socket).to_bool()) return;
    const Value instance = vsl::ds_map_find_value(obs, socket);
    vsl::run_script(vsl::scripts::createKovlaTrigger, "OBS Disconnected", instance, Value{});
    const Value vars = vsl::global(vsl::vars::global_variable);
    if (is_map(vars)) {
        const Value entry = vsl::ds_map_find_value(vars, instance);
        if (is_map(entry)) vsl::ds_map_set(entry, "connected", false);
    }
    vsl::set_global(vsl::vars::OBSPendingRequests, app::new_struct());
    const Value retries = vsl::global(vsl::vars::OBSRetryRequests);
    vsl::set_global(vsl::vars::OBSRetryRequests, vsl::ds_list_create());
    if (is_list(retries)) vsl::ds_list_destroy(retries);

    // An instance removed while connected has no settings: nothing to reconnect.
    const Value settings = vsl::run_script(vsl::scripts::scr_get_obs_connection_data, instance);
    if (app::is_struct(settings.raw())) {
        if (settings.member("auto_connect").to_bool()) {
            if (!noReconnect) {
                const double now = vsl::builtin(vsl::vars::current_time).to_real();
                vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_OBS_RECONNECT, now + 5000, instance,
                                    Value{}, Value{}, Value{}, Value{});
                alert_text("OBS", "lostConnectionReconnect", instance);
            }
        } else {
            alert_text("OBS", "lostConnection", instance);
        }
    }
    vsl::ds_map_delete(obs, instance);
    vsl::ds_map_delete(obs, socket);
}

}  // namespace

VSL_SCRIPT(scr_close_socket) {
    const Value socket = app::arg_value(argc, args, 0);
    const bool noReconnect = app::arg_value(argc, args, 1).to_bool();
    const Value list = vsl::global(vsl::vars::connection_list);
    if (!is_map(list) || !vsl::ds_map_exists(list, socket).to_bool()) return result;
    const Value recordValue = vsl::ds_map_find_value(list, socket);
    const bool isList = is_list(recordValue);
    const int32_t record = isList ? static_cast<int32_t>(recordValue.to_real()) : -1;
    if (isList) {
        delete_buffer_slot(record, RECEIVE_BUFFER);
        delete_buffer_slot(record, SEND_BUFFER);
    }
    close_bridge_app(socket);
    const double behavior = isList ? slot_real(record, BEHAVIOR) : -1;
    if (behavior == DECK_APP_CLIENT) close_deck_app(record);
    if (behavior == TWITCH_CHAT) {
        vsl::set_global(vsl::vars::twitch_chat_socket, -1);
        set_flag("twitch_chat_connected", false);
    }
    if (behavior == TWITCH_EVENTSUB) {
        if (vsl::global(vsl::vars::twitch_eventsub_old_socket).to_real() != -1) {
            vsl::set_global(vsl::vars::twitch_eventsub_old_socket, -1);
        } else {
            vsl::set_global(vsl::vars::twitch_eventsub_socket, -1);
            set_flag("twitch_eventsub_connected", false);
            vsl::run_script(vsl::scripts::eventsub_status_changed, false);
        }
    }
    if (isList) vsl::ds_list_destroy(record);
    vsl::network_destroy(static_cast<int32_t>(socket.to_real()));
    vsl::ds_map_delete(list, socket);
    close_obs_instance(socket, noReconnect);
    return result;
}

VSL_SCRIPT(destroy_all_sockets) {
    auto destroy = [](const vsl::VariableLink& var, bool avoidTimeWait) {
        const Value v = vsl::global(var);
        if (v.is_undefined() || v.to_real() == -1) return;
        const int32_t socket = static_cast<int32_t>(v.to_real());
        if (avoidTimeWait) vsl::network_set_config(4, socket);
        vsl::network_destroy(socket);
    };
    destroy(vsl::vars::twitch_chat_socket, false);
    destroy(vsl::vars::panelSocket, true);
    destroy(vsl::vars::serverSocket, true);
    destroy(vsl::vars::bridge_socket, true);
    destroy(vsl::vars::udp_send_socket, false);
    return result;
}
