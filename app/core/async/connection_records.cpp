// Connection records of accepted clients and outgoing connections.
//
// [SECTION] Lookup
// [SECTION] Accepted clients
// [SECTION] Outgoing connections

#include <cmath>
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
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(generateChallengeAndEnigma);
VSL_SCRIPT_LINK(twitch_chat_authenticate);

VSL_VAR(connection_list);
VSL_VAR(bridge_socket);
VSL_VAR(bridge_password);
VSL_VAR(bridge_salt);
VSL_VAR(apiServerPort);
VSL_VAR(panelPort);
VSL_VAR(panelPassword);
VSL_VAR(panelSalt);
VSL_VAR(current_time);

namespace app::conn {

// [SECTION] Lookup
int32_t record_of(double socket) {
    const Value list = vsl::global(vsl::vars::connection_list);
    if (!vsl::ds_exists(list, 1).to_bool() || !vsl::ds_map_exists(list, socket).to_bool()) return -1;
    const Value record = vsl::ds_map_find_value(list, socket);
    if (!record.is_real() || !vsl::ds_exists(record, 2).to_bool()) return -1;
    return static_cast<int32_t>(record.as_real());
}

double slot_real(int32_t record, Slot slot) {
    const Value v = vsl::ds_list_find_value(record, static_cast<int32_t>(slot));
    return v.is_undefined() ? 0 : v.to_real();
}

}  // namespace app::conn

using namespace app::conn;

namespace {

constexpr const char* WS_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

Value new_buffer() { return vsl::buffer_create(256, buffer_grow, 1); }

// An integer drawn uniformly from 0 to 1 999 999 999.
double draw_connection_id() { return std::floor(vsl::random(2000000000.0).to_real()); }

// A global's number, or -2 (no socket or port has it) while it is unset.
double number_of(const Value& v) { return v.is_real() ? v.as_real() : -2; }

double now_ms() { return vsl::builtin(vsl::vars::current_time).to_real(); }

void alert(const char* section, const char* key) {
    app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key));
}

// The challenge and its answer; the OBS area's own routine when it is there.
void fill_challenge(int32_t record, const Value& password, const Value& salt) {
    if (vsl::scripts::generateChallengeAndEnigma.exists()) {
        vsl::run_script(vsl::scripts::generateChallengeAndEnigma, Value::real(record), password, salt);
        return;
    }
    const std::string challenge = bridge::make_challenge();
    vsl::ds_list_set(record, CHALLENGE, challenge);
    vsl::ds_list_set(record, ENIGMA,
                     bridge::expected_answer(app::text_of(password.raw()), app::text_of(salt.raw()), challenge));
}

void fill(int32_t record, std::initializer_list<Value> values) {
    for (const Value& v : values) vsl::ds_list_add(record, v);
}

}  // namespace

// [SECTION] Accepted clients
VSL_SCRIPT(scr_connection_accepted) {
    const double socket = app::arg_value(argc, args, 0).to_real();
    const Value port = app::arg_value(argc, args, 1);
    const double server = app::arg_value(argc, args, 2).to_real();
    const Value list = vsl::global(vsl::vars::connection_list);
    const bool bridge = server == number_of(vsl::global(vsl::vars::bridge_socket));
    if (bridge && !bridge::may_connect(vsl::network_upgrade_request(socket), bridge::page_key())) {
        // A page of some web site in a sandboxed frame, or a copy of the page
        // without this installation's key: never a Bridge client.
        vsl::show_debug_message("Bridge connection refused: the page did not carry its key");
        vsl::network_destroy(static_cast<int32_t>(socket));
        return app::give(result, -1.0);
    }
    if (vsl::ds_map_exists(list, socket).to_bool())
        vsl::show_debug_message("WARNING: socket id \"" + std::string(vsl::string(socket).as_string()) +
                                "\"already exists in global.connection list, but is being overwritten. if this "
                                "appears, notify devs pronto!");

    const int32_t record = static_cast<int32_t>(vsl::ds_list_create().to_real());
    const double id = draw_connection_id();
    fill(record, {Value::real(socket), Value::real(BRIDGE_CLIENT), new_buffer(), new_buffer(), Value::boolean(false),
                  Value::string(""), Value::real(0), Value::real(0), Value::boolean(false), Value::real(-1),
                  Value::real(-1), Value::real(1), port, Value::string(""), Value::string(""), Value::real(id)});
    vsl::ds_list_set(record, ORIGIN, -1);  // slot 16 stays unwritten
    vsl::ds_map_set(list, socket, record);

    const double portNumber = port.to_real();
    if (portNumber == TOKEN_PAGE_PORT) {
        vsl::ds_list_set(record, ORIGIN, TOKEN_PAGE_SERVER);
        vsl::ds_list_set(record, BEHAVIOR, TOKEN_PAGE_CLIENT);
    }
    if (bridge) {
        vsl::ds_list_set(record, ORIGIN, BRIDGE_SERVER);
        vsl::ds_list_set(record, BEHAVIOR, BRIDGE_CLIENT);
        vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_AUTH_DEADLINE, now_ms() + 30000, socket, id);
        fill_challenge(record, vsl::global(vsl::vars::bridge_password), vsl::global(vsl::vars::bridge_salt));
    }
    if (portNumber == number_of(vsl::global(vsl::vars::apiServerPort))) {
        vsl::ds_list_set(record, ORIGIN, API_SERVER);
        vsl::ds_list_set(record, BEHAVIOR, API_CLIENT);
    }
    if (portNumber == number_of(vsl::global(vsl::vars::panelPort))) {
        vsl::ds_list_set(record, ORIGIN, DECK_APP_SERVER);
        vsl::ds_list_set(record, BEHAVIOR, DECK_APP_PENDING);
        vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_AUTH_DEADLINE, now_ms() + 30000, socket, id);
        fill_challenge(record, vsl::global(vsl::vars::panelPassword), vsl::global(vsl::vars::panelSalt));
        // The deck app's hello belongs to the deck-app server.
    }
    return app::give(result, Value::real(record));
}

// [SECTION] Outgoing connections
namespace {

// Key and expected accept value, both Base64; the buffer ends up holding
// the digest bytes, as the upgrade request then overwrites them.
void make_key(const Value& buffer, std::string& key, std::string& accept) {
    for (int i = 0; i < 16; ++i) vsl::buffer_write(buffer, BUFFER_U8, std::floor(vsl::random(256.0).to_real()));
    key = std::string(vsl::buffer_base64_encode(buffer, 0, 16).as_string());
    const std::string joined = key + WS_GUID;
    vsl::buffer_seek(buffer, 0, 0);
    vsl::buffer_write(buffer, BUFFER_TEXT, joined);
    const std::string hex(vsl::buffer_sha1(buffer, 0, static_cast<double>(joined.size())).as_string());
    vsl::buffer_seek(buffer, 0, 0);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        vsl::buffer_write(buffer, BUFFER_U8, static_cast<double>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    vsl::buffer_seek(buffer, 0, 0);
    accept = std::string(vsl::buffer_base64_encode(buffer, 0, 20).as_string());
}

std::string port_text(const Value& port) { return std::string(vsl::string(port).as_string()); }

}  // namespace

VSL_SCRIPT(scr_ws_connect) {
    const Value ip = app::arg_value(argc, args, 0);
    const Value port = app::arg_value(argc, args, 1);
    const bool nonblocking = app::arg_value(argc, args, 2).to_bool();
    const double behavior = app::arg_value(argc, args, 3).to_real();
    const Value given = app::arg_value(argc, args, 4);
    const Value data = app::arg_value(argc, args, 5);
    double socket = given.is_undefined() ? -1 : given.to_real();

    if (socket == -1) {
        vsl::network_set_config(1, nonblocking);
        vsl::network_set_config(0, 500);
        socket = vsl::network_create_socket(0).to_real();
        const double connected = vsl::network_connect_raw(socket, ip, port).to_real();
        if (nonblocking) {
            if (connected < 0) {
                vsl::network_destroy(static_cast<int32_t>(socket));
                if (behavior == TWITCH_CHAT) alert("Twitch", "chatConnectFailed");
                else alert("OBS", "wsFailed");
                return app::give(result, -1.0);
            }
            return app::give(result, socket);
        }
        vsl::network_set_config(0, 5000);
        if (connected < 0) {
            vsl::network_destroy(static_cast<int32_t>(socket));
            alert("OBS", "wsFailed");
            return app::give(result, -1.0);
        }
    }

    const Value handshake = new_buffer();
    std::string key, accept;
    make_key(handshake, key, accept);
    const bool engineFramed = behavior == TWITCH_CHAT || behavior == TWITCH_EVENTSUB;
    const bool obsCache = behavior == OBS_V5 || behavior == OBS_AUTO;
    const int32_t record = static_cast<int32_t>(vsl::ds_list_create().to_real());
    fill(record, {Value::real(socket), Value::real(behavior), handshake, new_buffer(), Value::real(engineFramed ? 0 : 1),
                  Value::string(accept), Value::real(0), Value::real(engineFramed ? 1 : 0), Value::boolean(false),
                  obsCache ? vsl::ds_map_create() : Value::real(-1), obsCache ? vsl::ds_map_create() : Value::real(-1),
                  Value::real(1), port, Value::string(""), Value::string(""), Value::real(draw_connection_id()),
                  Value::string(""), data.is_real() ? data : Value::real(-1)});
    vsl::ds_map_set(vsl::global(vsl::vars::connection_list), socket, record);

    if (behavior == TWITCH_EVENTSUB) return app::give(result, socket);
    if (behavior == TWITCH_CHAT) {
        vsl::run_script(vsl::scripts::twitch_chat_authenticate, socket);
        return app::give(result, socket);
    }
    vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_OBS_KEEP_ALIVE, now_ms() + 10000, socket, Value{},
                        Value{}, Value{}, Value{});
    const std::string request = "GET / HTTP/1.1\r\nHost: " + std::string(vsl::string(ip).as_string()) + ":" +
                                port_text(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                "\r\nSec-WebSocket-Version: 13\r\n"
                                "Sec-WebSocket-Extensions: permessage-deflate; client_max_window_bits\r\n\r\n";
    vsl::buffer_seek(handshake, 0, 0);
    vsl::buffer_write(handshake, BUFFER_TEXT, request);
    vsl::network_send_raw(static_cast<int32_t>(socket), static_cast<int32_t>(handshake.to_real()),
                          static_cast<int32_t>(request.size()));
    vsl::buffer_seek(handshake, 0, 0);
    return app::give(result, socket);
}

VSL_SCRIPT(scr_ws_async_connect) {
    const Value address = app::arg_value(argc, args, 0);
    const Value given = app::arg_value(argc, args, 3);
    if (!given.is_undefined() && given.to_real() != -1) return app::give(result, given);
    const std::string text(vsl::string(address).as_string());
    const bool local = text.find("localhost") != std::string::npos || text.find("127.0.0.1") != std::string::npos;
    const double socket = vsl::network_create_socket(local ? 6 : 7).to_real();
    if (socket < 0) return app::give(result, -1.0);
    vsl::network_set_config(0, 5000);
    vsl::network_connect_raw_async(socket, address, app::arg_value(argc, args, 1));
    return app::give(result, socket);
}
