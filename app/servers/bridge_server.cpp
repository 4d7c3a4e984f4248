// The Bridge server: its globals, opening it with retries, the registry of
// apps (each under its name and its socket) and the timed checks of its
// connections.
//
// [SECTION] Globals and the server
// [SECTION] Registry
// [SECTION] Timed checks

#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(createKovlaTrigger);

VSL_VAR(bridge_port);
VSL_VAR(bridge_salt);
VSL_VAR(bridge_password);
VSL_VAR(bridge_socket);
VSL_VAR(bridge_connection);
VSL_VAR(global_variable);
VSL_VAR(current_time);
VSL_VAR(bridge_path);
VSL_VAR(bridge_page_key);

using namespace app::conn;

namespace {

constexpr int32_t WEBSOCKET_SERVER = 6;
constexpr int32_t MAX_CLIENTS = 128;

double now_ms() { return vsl::builtin(vsl::vars::current_time).to_real(); }

void alert(const char* section, const char* key, const Value& placeholder = Value{}) {
    app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key, placeholder));
}

void set_flag(const char* key, bool on) {
    const Value vars = vsl::global(vsl::vars::global_variable);
    if (vars.is_real() && vsl::ds_exists(vars, 1).to_bool()) vsl::ds_map_set(vars, key, on);
}

// The record of the socket when it still carries this connection id.
int32_t same_connection(double socket, double connectionId) {
    const int32_t record = record_of(socket);
    if (record < 0 || slot_real(record, CONNECTION_ID) != connectionId) return -1;
    return record;
}

}  // namespace

// [SECTION] Globals and the server
VSL_SCRIPT(init_bridge_variables) {
    vsl::set_global(vsl::vars::bridge_port, 9425);
    vsl::set_global(vsl::vars::bridge_salt, "");
    vsl::set_global(vsl::vars::bridge_password, "");
    vsl::set_global(vsl::vars::bridge_socket, -1);
    vsl::set_global(vsl::vars::bridge_connection, vsl::ds_map_create());
    vsl::set_global(vsl::vars::bridge_page_key, bridge::settle_page_key());
    return result;
}

// Loopback only: the page and the apps run on this machine.
VSL_SCRIPT(scr_create_SDBridge_server) {
    const Value showArg = app::arg_value(argc, args, 0);
    const bool showAlert = showArg.is_undefined() || showArg.to_bool();
    const double home = vsl::global(vsl::vars::bridge_port).to_real();
    const Value portArg = app::arg_value(argc, args, 1);
    const double port = portArg.is_undefined() ? home : portArg.to_real();
    vsl::set_global(vsl::vars::bridge_socket, -1);
    // The page opened from its file can connect only with this
    // installation's key in its address.
    const Value page = vsl::global(vsl::vars::bridge_path);
    if (page.is_string() && !bridge::page_key().empty()) bridge::write_page_key(page.as_string(), bridge::page_key());
    const Value server = vsl::network_create_server_raw(WEBSOCKET_SERVER, static_cast<int32_t>(port), MAX_CLIENTS,
                                                        vsl::ServerReach::Loopback);
    vsl::set_global(vsl::vars::bridge_socket, server);
    if (server.to_real() != -1) return result;
    if (showAlert) alert("generalAlerts", "bridgeDeckServerOpenFailed");
    const double next = port == home ? home + 100 : home;
    vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_BRIDGE_SERVER_RETRY, now_ms() + 5000, next, Value{}, Value{},
                        Value{}, Value{});
    return result;
}

// [SECTION] Registry
VSL_SCRIPT(duplicate_connection) {
    const Value name = app::arg_value(argc, args, 0);
    const Value reply = app::arg_value(argc, args, 1);
    const Value socket = app::arg_value(argc, args, 2);
    const Value buffer = app::arg_value(argc, args, 3);
    if (!vsl::ds_map_exists(vsl::global(vsl::vars::bridge_connection), name).to_bool())
        return app::give(result, false);
    vsl::ds_map_set(reply, "status", 400);
    vsl::ds_map_set(reply, "error", vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", "clientAlreadyConnected", name));
    vsl::buffer_write(buffer, BUFFER_TEXT, vsl::json_encode(reply));
    vsl::network_send_raw(static_cast<int32_t>(socket.to_real()), static_cast<int32_t>(buffer.to_real()),
                          static_cast<int32_t>(vsl::buffer_tell(buffer).to_real()));
    alert("Bridge", "secondConection", name);
    vsl::run_script(vsl_Script_scr_close_socket, socket, false, Value{});
    return app::give(result, true);
}

VSL_SCRIPT(connect_app) {
    const Value name = app::arg_value(argc, args, 0);
    const Value socket = app::arg_value(argc, args, 1);
    const int32_t record = static_cast<int32_t>(app::arg_value(argc, args, 2).to_real());
    const Value apps = vsl::global(vsl::vars::bridge_connection);
    const Value entry = vsl::ds_map_create();
    vsl::ds_map_set(apps, name, entry);
    vsl::ds_map_set(apps, socket, entry);
    vsl::ds_map_set(entry, "socket", socket);
    vsl::ds_map_set(entry, "name", name);
    vsl::ds_map_add_map(entry, "commands", vsl::ds_map_create());
    vsl::ds_list_set(record, BEHAVIOR, BRIDGE_APP);
    vsl::ds_list_set(record, ALIVE, 1);
    vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_BRIDGE_KEEP_ALIVE, now_ms() + 10000, socket,
                        vsl::ds_list_find_value(record, static_cast<int32_t>(CONNECTION_ID)), Value{}, Value{}, Value{});
    const bool own = app::text_of(name.raw()) == bridge::PAGE_NAME;
    if (own) {
        set_flag("zorezuzaruz_connected", true);
        set_flag("bridge_connected", true);
    }
    vsl::run_script(vsl::scripts::createKovlaTrigger, own ? "Streamdeck/Zorezuzaruz Connected" : "Third Party Connected",
                        name, Value{});
    if (!own) alert("generalAlerts", "thirdPartyConnected", name);
    return result;
}

// [SECTION] Timed checks
// Every 30 seconds: an app that answered the last Ping gets the next one;
// one that did not is closed.
VSL_SCRIPT(scr_bridge_keep_alive) {
    const double socket = app::arg_value(argc, args, 0).to_real();
    const double connectionId = app::arg_value(argc, args, 1).to_real();
    const int32_t record = same_connection(socket, connectionId);
    if (record < 0) return result;
    if (slot_real(record, ALIVE) == 0) {
        vsl::run_script(vsl_Script_scr_close_socket, socket, false);
        return result;
    }
    vsl::ds_list_set(record, ALIVE, false);
    vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_BRIDGE_KEEP_ALIVE, now_ms() + 30000, socket, connectionId,
                        Value{}, Value{}, Value{});
    const Value buffer = vsl::ds_list_find_value(record, static_cast<int32_t>(SEND_BUFFER));
    vsl::buffer_seek(buffer, 0, 0);
    vsl::buffer_write(buffer, BUFFER_TEXT, R"({"upd":"Ping"})");
    vsl::network_send_raw(static_cast<int32_t>(socket), static_cast<int32_t>(buffer.to_real()),
                          static_cast<int32_t>(vsl::buffer_tell(buffer).to_real()));
    vsl::buffer_seek(buffer, 0, 0);
    return result;
}

VSL_SCRIPT(scr_auth_deadline) {
    const double socket = app::arg_value(argc, args, 0).to_real();
    const int32_t record = same_connection(socket, app::arg_value(argc, args, 1).to_real());
    if (record < 0) return result;
    const double behavior = slot_real(record, BEHAVIOR);
    if (behavior == BRIDGE_CLIENT || behavior == DECK_APP_PENDING)
        vsl::run_script(vsl_Script_scr_close_socket, socket, false);
    return result;
}
