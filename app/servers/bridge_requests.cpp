// The requests of Bridge clients: the handshake before an app registers
// (Authentication, Authenticate, GetVersion, Close, ForceClose) and the
// Pong of a registered app. Each reply copies rq and id and adds status.

#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(bridge_password);
VSL_VAR(bridge_salt);

using namespace app::conn;

namespace {

constexpr const char* PROGRAM_VERSION = "2026.1.1";

struct Request {
    double socket;
    int32_t record;
    Value map;     // the decoded request
    Value reply;   // rq, id, status 200
    Value buffer;  // the record's send buffer, rewound
};

Value lan(const char* section, const char* key, const Value& placeholder = Value{}) {
    return vsl::run_script(vsl_Script_src_lan_message, section, key, placeholder);
}

void alert(const char* section, const char* key, const Value& placeholder = Value{}) {
    app::alert(lan(section, key, placeholder));
}

void send_reply(const Request& r) {
    vsl::buffer_seek(r.buffer, 0, 0);
    vsl::buffer_write(r.buffer, BUFFER_TEXT, vsl::json_encode(r.reply));
    vsl::network_send_raw(static_cast<int32_t>(r.socket), static_cast<int32_t>(r.buffer.to_real()),
                          static_cast<int32_t>(vsl::buffer_tell(r.buffer).to_real()));
    vsl::buffer_seek(r.buffer, 0, 0);
}

void close_client(double socket, bool noReconnect = false) {
    vsl::run_script(vsl_Script_scr_close_socket, socket, noReconnect, Value{});
}

void refuse(const Request& r, double status, const Value& error) {
    vsl::ds_map_set(r.reply, "status", status);
    vsl::ds_map_set(r.reply, "error", error);
    send_reply(r);
    close_client(r.socket);
}

bool password_set() { return !app::text_of(vsl::global(vsl::vars::bridge_password).raw()).empty(); }

void established(const Request& r, const Value& name) {
    vsl::run_script(vsl_Script_connect_app, name, r.socket, Value::real(r.record));
    vsl::ds_map_set(r.reply, "message", "Connection established!");
}

void before_registration(Request& r) {
    const std::string rq(app::text_of(vsl::ds_map_find_value(r.map, "rq").raw()));
    if (!vsl::ds_map_exists(r.map, "rq").to_bool())
        return refuse(r, 403, lan("CommandsAlerts", "missingKeyRQ"));
    if (!vsl::ds_map_exists(r.map, "Name").to_bool())
        return refuse(r, 403, lan("CommandsAlerts", "missingKeyName"));
    Value name = vsl::ds_map_find_value(r.map, "Name");
    if (!name.is_string()) name = Value::string("Unknown App");
    if (app::text_of(name.raw()) == "Zorezuzaruz" || app::text_of(name.raw()).empty()) {
        alert(app::text_of(name.raw()).empty() ? "Panel" : "Bridge", "unsupportedConnection");
        close_client(r.socket, true);
        return;
    }
    if (rq == "Authentication") {
        if (vsl::run_script(vsl_Script_duplicate_connection, name, r.reply, r.socket, r.buffer).to_bool()) return;
        if (password_set()) {
            vsl::ds_map_set(r.reply, "AuthRequired", true);
            vsl::ds_map_set(r.reply, "Salt", vsl::global(vsl::vars::bridge_salt));
            vsl::ds_map_set(r.reply, "Challenge", vsl::ds_list_find_value(r.record, static_cast<int32_t>(CHALLENGE)));
        } else {
            vsl::ds_map_set(r.reply, "AuthRequired", false);
            established(r, name);
        }
        return send_reply(r);
    }
    if (rq == "Authenticate") {
        if (vsl::run_script(vsl_Script_duplicate_connection, name, r.reply, r.socket, r.buffer).to_bool()) return;
        const Value enigma = vsl::ds_map_find_value(r.map, "Enigma");
        if (enigma.is_undefined()) return close_client(r.socket);
        const Value expected = vsl::ds_list_find_value(r.record, static_cast<int32_t>(ENIGMA));
        if (!enigma.is_string() || !vsl::same_secret(enigma.as_string(), app::text_of(expected.raw()))) {
            refuse(r, 403, lan("CommandsAlerts", "authFailed"));
            alert("generalAlerts", "appAuthenticationFailed", name);
            return;
        }
        established(r, name);
        vsl::ds_map_set(r.reply, "success", true);
        return send_reply(r);
    }
    if (rq == "GetVersion") {
        vsl::ds_map_set(r.reply, "Version", PROGRAM_VERSION);
        vsl::ds_map_set(r.reply, "AuthRequired", password_set());
        return send_reply(r);
    }
    if (rq == "Close") {
        vsl::ds_map_set(r.reply, "message", "Connection closed.");
        send_reply(r);
        return close_client(r.socket);
    }
    if (rq == "ForceClose") return;
    refuse(r, 503, lan("CommandsAlerts", "okBye"));
}

}  // namespace

VSL_SCRIPT(scr_bridge_data) {
    Request r;
    r.socket = app::arg_value(argc, args, 0).to_real();
    r.record = record_of(r.socket);
    if (r.record < 0) return result;
    std::string text;
    vsl::buffer_bytes(static_cast<int32_t>(app::arg_value(argc, args, 1).to_real()), 0,
                      static_cast<int32_t>(app::arg_value(argc, args, 2).to_real()), text);
    r.map = vsl::json_decode(text);
    if (r.map.to_real() < 0 || !vsl::ds_exists(r.map, 1).to_bool()) return result;  // not JSON: ignored
    const double behavior = slot_real(r.record, BEHAVIOR);
    if (behavior == BRIDGE_APP) {
        if (app::text_of(vsl::ds_map_find_value(r.map, "rq").raw()) == "Pong") vsl::ds_list_set(r.record, ALIVE, 1);
    } else if (behavior == BRIDGE_CLIENT) {
        r.reply = vsl::ds_map_create();
        vsl::ds_map_set(r.reply, "rq", vsl::ds_map_find_value(r.map, "rq"));
        vsl::ds_map_set(r.reply, "id", vsl::ds_map_find_value(r.map, "id"));
        vsl::ds_map_set(r.reply, "status", 200);
        r.buffer = vsl::ds_list_find_value(r.record, static_cast<int32_t>(SEND_BUFFER));
        vsl::buffer_seek(r.buffer, 0, 0);
        before_registration(r);
        vsl::ds_map_destroy(r.reply);
    }
    vsl::ds_map_destroy(r.map);
    return result;
}
