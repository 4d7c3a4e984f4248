// Keep-alives and watchdogs of the long-lived connections. Each link probes
// its connection, clears the activity mark and queues the next link; a mark
// still clear at the next link means the connection went silent. A link
// whose record is gone or carries another nonce ends its chain quietly.
//
// [SECTION] Helpers
// [SECTION] OBS
// [SECTION] Twitch chat
// [SECTION] Deck app
// [SECTION] EventSub
// [SECTION] Dispatch

#include "app/core/main/keep_alives.h"

#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(panel_close_client);
VSL_SCRIPT_LINK(scr_record_eventsub);

VSL_VAR(connection_list);
VSL_VAR(twitch_chat_socket);
VSL_VAR(twitch_eventsub_socket);
VSL_VAR(record_eventsub);
VSL_VAR(global_variable);
VSL_VAR(current_time);

using namespace app::conn;

namespace {

// [SECTION] Helpers
// The chat service's names; its address is kept by the Twitch area.
constexpr const char* CHAT_HOST = "tmi.twitch.tv";
constexpr const char* CHAT_CAPABILITIES = "CAP REQ :twitch.tv/tags twitch.tv/commands\r\n";

double now_ms() { return vsl::builtin(vsl::vars::current_time).to_real(); }

template <class... Args>
void queue(int action, double delay, const Args&... args) {
    vsl::run_script(vsl_Script_scr_add_priority_queue, action, now_ms() + delay, args...);
}

Value slot(int32_t record, Slot s) { return vsl::ds_list_find_value(record, static_cast<int32_t>(s)); }

// The record of the socket when it carries the nonce; -1 otherwise.
int32_t same_connection(const Value& socket, const Value& nonce) {
    if (!socket.is_number()) return -1;
    const int32_t record = record_of(socket.to_real());
    if (record < 0 || !app::script_equals(slot(record, CONNECTION_ID).raw(), nonce.raw())) return -1;
    return record;
}

void record_eventsub(const char* line) {
    if (vsl::global(vsl::vars::record_eventsub).to_bool()) vsl::run_script(vsl::scripts::scr_record_eventsub, line);
}

void alert(const char* section, const char* key) {
    app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key));
}

// [SECTION] OBS
void obs_keep_alive(const Value& socket) {
    const int32_t record = socket.is_number() ? record_of(socket.to_real()) : -1;
    if (record < 0) return;
    if (!slot(record, ALIVE).to_bool()) {
        vsl::run_script(vsl_Script_scr_close_socket, socket, false, Value{});
        return;
    }
    const double behavior = slot_real(record, BEHAVIOR);
    const char* probe = behavior == OBS_V5   ? R"({"op":6,"d":{"requestId":{"id":"Ping"},"requestType":"GetStats"}})"
                        : behavior == OBS_V4 ? R"({"request-type":"GetStats","message-id":"Ping"})"
                                             : nullptr;
    if (probe == nullptr) return;  // protocol not known yet: the chain ends
    const Value buffer = vsl::buffer_create(4, buffer_grow, 1);
    vsl::buffer_write(buffer, BUFFER_TEXT, probe);
    vsl::run_script(vsl_Script_scr_send_websocket, socket, buffer);
    queue(app::TIMER_OBS_KEEP_ALIVE, 20000, socket, Value{}, Value{}, Value{}, Value{});
    vsl::ds_list_set(record, ALIVE, false);
    vsl::buffer_delete(buffer);
}

// [SECTION] Twitch chat
int32_t chat_record(const Value& nonce) {
    const Value socket = vsl::global(vsl::vars::twitch_chat_socket);
    if (!socket.is_number() || socket.to_real() < 0) return -1;
    return same_connection(socket, nonce);
}

void chat_check(const Value& nonce) {
    const int32_t record = chat_record(nonce);
    if (record < 0) return;
    if (slot(record, ALIVE).to_bool()) {
        vsl::ds_list_set(record, ALIVE, 0);
        vsl::run_script(vsl_Script_ws_send_text, record, CHAT_CAPABILITIES);
        queue(app::TIMER_CHAT_KEEP_ALIVE, 20000, nonce);
        return;
    }
    vsl::run_script(vsl_Script_scr_close_socket, vsl::global(vsl::vars::twitch_chat_socket), 0, Value{});
    // The balloon needs the tray icon of the native support library.
    vsl::show_debug_message(vsl::run_script(vsl_Script_src_lan_message, "Twitch", "chatDisconnected"));
    vsl::ds_map_set(vsl::global(vsl::vars::global_variable), "twitch_chat_connected", false);
    queue(app::TIMER_CHAT_RECONNECT, 5000, Value{}, Value{}, Value{}, Value{}, Value{});
}

void chat_pong(const Value& nonce) {
    const int32_t record = chat_record(nonce);
    if (record < 0) return;
    vsl::run_script(vsl_Script_ws_send_text, record, std::string("PONG :") + CHAT_HOST);
    queue(app::TIMER_CHAT_PONG, 120000, nonce);
}

// [SECTION] Deck app
void panel_keep_alive(const Value& record, const Value& nonce) {
    try {
        if (!app::script_equals(vsl::ds_list_find_value(record, static_cast<int32_t>(CONNECTION_ID)).raw(), nonce.raw()))
            return;
        if (app::script_equals(vsl::ds_list_find_value(record, static_cast<int32_t>(ALIVE)).raw(), 0)) {
            vsl::run_script(vsl::scripts::panel_close_client, record, 4007);
            return;
        }
        Value heartbeat = app::new_struct();
        heartbeat.set_member("op", Value::real(1));
        vsl::run_script(vsl_Script_send_socket_data, record, heartbeat);
        queue(app::TIMER_PANEL_KEEP_ALIVE, 30000, record,
              vsl::ds_list_find_value(record, static_cast<int32_t>(CONNECTION_ID)));
        vsl::ds_list_set(record, ALIVE, 0);
    } catch (const ZBVSLException&) {
        // A destroyed record: nothing is left to keep alive.
    }
}

// [SECTION] EventSub
void eventsub_dead(const char* line) {
    record_eventsub(line);
    vsl::run_script(vsl_Script_scr_close_socket, vsl::global(vsl::vars::twitch_eventsub_socket), 0, true);
    alert("Twitch", "eventsubConnectRefresh");
    queue(app::TIMER_EVENTSUB_RECONNECT, 5000, Value{}, Value{}, Value{}, Value{}, Value{});
}

void eventsub_watchdog(const Value& period, const Value& nonce) {
    try {
        const Value socket = vsl::global(vsl::vars::twitch_eventsub_socket);
        if (!socket.is_number() || socket.to_real() < 0) return;
        const int32_t record = same_connection(socket, nonce);
        if (record < 0) return;
        const double silence =
            vsl::run_script(vsl_Script_unix_timestamp, Value{}).to_real() - slot_real(record, ALIVE);
        if (silence < 2 * period.to_real() / 1000) {
            record_eventsub("Connection still alive!");
            queue(app::TIMER_EVENTSUB_KEEP_ALIVE, period.to_real(), period, nonce);
            return;
        }
        eventsub_dead("Dead connection detected, attempting to refresh connection in 5 seconds");
    } catch (const ZBVSLException&) {
    }
}

void eventsub_first_check() {
    try {
        const Value socket = vsl::global(vsl::vars::twitch_eventsub_socket);
        if (!socket.is_number() || socket.to_real() < 0) return;
        if (record_of(socket.to_real()) < 0) {
            eventsub_dead("Eventsub first connect check not successful. Trying to reconnect in 5.");
            return;
        }
        record_eventsub("Eventsub first connect check successful.");
    } catch (const ZBVSLException&) {
    }
}

}  // namespace

// [SECTION] Dispatch
namespace keep_alive {

void run(int action, const Value& entry) {
    const Value a2 = vsl::ds_queue_dequeue(entry);
    const Value a3 = vsl::ds_queue_dequeue(entry);
    switch (action) {
    case app::TIMER_OBS_KEEP_ALIVE: obs_keep_alive(a2); break;
    case app::TIMER_CHAT_KEEP_ALIVE: chat_check(a2); break;
    case app::TIMER_CHAT_PONG: chat_pong(a2); break;
    case app::TIMER_PANEL_KEEP_ALIVE: panel_keep_alive(a2, a3); break;
    case app::TIMER_EVENTSUB_KEEP_ALIVE: eventsub_watchdog(a2, a3); break;
    case app::TIMER_EVENTSUB_CHECK: eventsub_first_check(); break;
    default: break;
    }
}

}  // namespace keep_alive
