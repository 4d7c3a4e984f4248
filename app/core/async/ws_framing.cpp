// WebSocket framing the application does itself, client side, on the raw
// sockets of its OBS connections: the upgrade answer, then frames in both
// directions. Frames may arrive split anywhere; a fragmented message reaches
// the router once, joined; pings are answered; outgoing frames are masked.
//
// [SECTION] Sending
// [SECTION] Engine-framed sends
// [SECTION] Reading

#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/async/ws_frame_codec.h"
#include "app/core/async/ws_framing.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_data_behavior);

VSL_VAR(websocket_header_buffer);

using namespace app::conn;

namespace {

constexpr int32_t SEND_TEXT = 2;
constexpr std::string_view PROBE = R"({"request-type":"GetAuthRequired","message-id":"a"})";
constexpr std::string_view HEADER_END = "\r\n\r\n";

TCompiledFunction g_router = nullptr;

int32_t handle_of(const Value& v) { return static_cast<int32_t>(v.to_real()); }

// Scratch texts reused from call to call, so reading and sending allocate
// nothing once warmed up. One per use; none is handed to another.
enum Scratch { HEAD, BODY, EVENT, PIECE, HELD, MESSAGE, SCRATCH_COUNT };
std::string& scratch(Scratch n) {
    static std::string texts[SCRATCH_COUNT];
    texts[n].clear();
    return texts[n];
}

void random_mask(uint8_t mask[4]) {
    for (int i = 0; i < 4; ++i) mask[i] = static_cast<uint8_t>(vsl::irandom(255).to_real());
}

int32_t header_buffer() {
    Value b = vsl::global(vsl::vars::websocket_header_buffer);
    if (!vsl::buffer_exists(b).to_bool()) {
        b = vsl::buffer_create(16, buffer_fixed, 1);
        vsl::set_global(vsl::vars::websocket_header_buffer, b);
    }
    return handle_of(b);
}

// One final masked frame of `opcode`: the header from the shared header
// buffer, then the payload, masked in place in `payload` from offset 0.
void send_masked(int32_t socket, uint8_t opcode, int32_t payload, int32_t length) {
    uint8_t mask[4];
    random_mask(mask);
    std::string& head = scratch(HEAD);
    app::ws::append_masked_head(head, opcode, static_cast<uint64_t>(length), mask);
    const int32_t headBuffer = header_buffer();
    vsl::buffer_seek(headBuffer, 0, 0);
    vsl::buffer_write_bytes(headBuffer, head);
    std::string& body = scratch(BODY);
    vsl::buffer_bytes(payload, 0, length, body);
    app::ws::apply_mask(body.data(), body.size(), mask);
    vsl::buffer_seek(payload, 0, 0);
    vsl::buffer_write_bytes(payload, body);
    vsl::network_send_raw(socket, headBuffer, static_cast<int32_t>(head.size()));
    vsl::network_send_raw(socket, payload, length);
    vsl::buffer_seek(payload, 0, 0);
}

}  // namespace

namespace app::ws {

void set_message_router(TCompiledFunction router) { g_router = router; }

}  // namespace app::ws

// [SECTION] Sending
// scr_send_websocket(socket, buffer): the buffer's bytes up to its position
// as one masked text frame; the buffer is left at 0 holding masked bytes.
VSL_SCRIPT(scr_send_websocket) {
    const int32_t socket = handle_of(app::arg_value(argc, args, 0));
    const int32_t buffer = handle_of(app::arg_value(argc, args, 1));
    const int32_t length = static_cast<int32_t>(vsl::buffer_tell(buffer).to_real());
    send_masked(socket, app::ws::TEXT, buffer, length);
    return result;
}

// The JSON text and its terminating zero byte are the payload.
VSL_SCRIPT(scr_send_struct_to_websocket) {
    const Value buffer = vsl::buffer_create(32, buffer_grow, 1);
    vsl::buffer_write(buffer, BUFFER_STRING, vsl::json_stringify(app::arg_value(argc, args, 0)));
    vsl::run_script(vsl_Script_scr_send_websocket, app::arg_value(argc, args, 1), buffer);
    vsl::buffer_delete(buffer);
    return result;
}

// [SECTION] Engine-framed sends
VSL_SCRIPT(ws_send_text) {
    const Value record = app::arg_value(argc, args, 0);
    if (record.is_undefined()) return result;
    const Value socket = vsl::ds_list_find_value(record, static_cast<int32_t>(SOCKET));
    const Value buffer = vsl::ds_list_find_value(record, static_cast<int32_t>(SEND_BUFFER));
    vsl::buffer_write(buffer, BUFFER_TEXT, app::arg_value(argc, args, 1));
    vsl::network_send_raw(handle_of(socket), handle_of(buffer),
                          static_cast<int32_t>(vsl::buffer_tell(buffer).to_real()), SEND_TEXT);
    vsl::buffer_seek(buffer, 0, 0);
    return result;
}

VSL_SCRIPT(send_socket_data) {
    const Value record = app::arg_value(argc, args, 0);
    const Value buffer = vsl::ds_list_find_value(record, static_cast<int32_t>(SEND_BUFFER));
    vsl::buffer_seek(buffer, 0, 0);
    vsl::buffer_write(buffer, BUFFER_TEXT, vsl::json_stringify(app::arg_value(argc, args, 1)));
    vsl::network_send_raw(handle_of(vsl::ds_list_find_value(record, static_cast<int32_t>(SOCKET))), handle_of(buffer),
                          static_cast<int32_t>(vsl::buffer_tell(buffer).to_real()), SEND_TEXT);
    return result;
}

VSL_SCRIPT(send_deck_error_response) {
    Value op = app::arg_value(argc, args, 1);
    if (op.is_undefined()) op = Value::real(4000);
    Value message = app::new_struct();
    message.set_member("op", op);
    vsl::run_script(vsl_Script_send_socket_data, app::arg_value(argc, args, 0), message);
    return result;
}

// [SECTION] Reading
namespace {

void alert(const char* section, const char* key, const Value& placeholder = Value{}) {
    app::alert(vsl::run_script(vsl_Script_src_lan_message, section, key, placeholder));
}

void close_connection(double socket) {
    vsl::run_script(vsl_Script_scr_close_socket, socket, false, Value{});
}

void send_probe(double socket, int32_t record) {
    const Value buffer = vsl::ds_list_find_value(record, static_cast<int32_t>(SEND_BUFFER));
    vsl::buffer_seek(buffer, 0, 0);
    vsl::buffer_write_bytes(handle_of(buffer), PROBE);
    vsl::run_script(vsl_Script_scr_send_websocket, socket, buffer);
}

// The payload of the first frame in `bytes`, unmasked; empty when there is
// no whole frame.
std::string first_payload(std::string_view bytes) {
    app::ws::FrameHead head;
    if (app::ws::parse_frame_head(bytes, head) != app::ws::Parse::Done) return {};
    if (bytes.size() - head.header < head.length) return {};
    std::string payload(bytes.substr(head.header, static_cast<size_t>(head.length)));
    if (head.masked) app::ws::apply_mask(payload.data(), payload.size(), head.mask);
    return payload;
}

bool starts_like_a_frame(std::string_view bytes) {
    app::ws::FrameHead head;
    return app::ws::parse_frame_head(bytes, head) != app::ws::Parse::Error;
}

// The first data event: the upgrade answer, maybe with the first frames.
// False when the connection was closed.
bool take_upgrade_answer(double socket, int32_t record, int32_t event, int32_t size) {
    vsl::ds_list_set(record, HANDSHAKE_DONE, 1);
    std::string& in = scratch(EVENT);
    vsl::buffer_bytes(event, 0, size, in);
    const std::string expected(app::text_of(vsl::ds_list_find_value(record, static_cast<int32_t>(EXPECTED_ACCEPT)).raw()));
    const std::string_view text(in.data(), std::min(in.find('\0'), in.size()));
    if (expected.empty() || text.find(expected) == std::string_view::npos) {
        close_connection(socket);
        alert("OBS", "wrongWsKey");
        return false;
    }
    const size_t end = in.find(HEADER_END);
    const size_t rest = end == std::string::npos ? in.size() : end + HEADER_END.size();
    const Value receive = vsl::ds_list_find_value(record, static_cast<int32_t>(RECEIVE_BUFFER));
    vsl::buffer_poke(receive, 4, BUFFER_U32, 0);
    vsl::buffer_seek(receive, 0, 0);
    std::string_view frames(in.data() + rest, in.size() - rest);
    if (!frames.empty()) {
        if (starts_like_a_frame(frames)) {
            vsl::buffer_write_bytes(handle_of(receive), frames);
        } else {
            alert("OBS", "wrongWsHandshake", Value::real(static_cast<uint8_t>(frames[0])));
            frames = {};
        }
    }
    const double behavior = slot_real(record, BEHAVIOR);
    if (behavior == OBS_V4) send_probe(socket, record);
    if (behavior == OBS_AUTO) {
        if (first_payload(frames).find("\"op\":") != std::string::npos) {
            vsl::ds_list_set(record, BEHAVIOR, OBS_V5);
        } else {
            vsl::ds_list_set(record, BEHAVIOR, OBS_V4);
            send_probe(socket, record);
        }
    }
    return true;
}

bool still_open(double socket, int32_t record) {
    if (record_of(socket) != record) return false;
    return vsl::buffer_exists(vsl::ds_list_find_value(record, static_cast<int32_t>(RECEIVE_BUFFER))).to_bool();
}

// Hands one message to the router; false when the connection is gone.
bool route(double socket, int32_t record, int32_t payload, std::string_view message) {
    vsl::buffer_seek(payload, 0, 0);
    vsl::buffer_write_bytes(payload, message);
    vsl::buffer_write_bytes(payload, std::string_view("\0", 1));
    vsl::buffer_seek(payload, 0, 0);
    const Value length = Value::real(static_cast<double>(message.size()));
    if (g_router != nullptr)
        vsl::run_script(g_router, socket, Value::real(payload), length);
    else
        vsl::run_script(vsl::scripts::scr_data_behavior, socket, Value::real(payload), length);
    return still_open(socket, record);
}

void send_pong(double socket, std::string_view data) {
    const Value buffer = vsl::buffer_create(static_cast<double>(data.size() + 1), buffer_grow, 1);
    vsl::buffer_write_bytes(handle_of(buffer), data);
    send_masked(static_cast<int32_t>(socket), app::ws::PONG, handle_of(buffer), static_cast<int32_t>(data.size()));
    vsl::buffer_delete(buffer);
}

enum class Outcome { Kept, Closed };

// The frames of one whole message in [0, end): control frames act at once,
// data fragments join into one routed message.
Outcome take_message(double socket, int32_t record, int32_t payload, std::string_view bytes, std::string& message) {
    message.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        app::ws::FrameHead head;
        (void)app::ws::parse_frame_head(bytes.substr(at), head);  // checked whole by find_message_end
        std::string_view data = bytes.substr(at + head.header, static_cast<size_t>(head.length));
        at += head.header + static_cast<size_t>(head.length);
        std::string& piece = scratch(PIECE);
        piece.assign(data);
        if (head.masked) app::ws::apply_mask(piece.data(), piece.size(), head.mask);
        switch (head.opcode) {
        case app::ws::PING: send_pong(socket, piece); break;
        case app::ws::PONG: break;
        case app::ws::CLOSE:
            route(socket, record, payload, piece);
            if (still_open(socket, record)) close_connection(socket);
            return Outcome::Closed;
        default:
            message += piece;
            if (head.fin && !route(socket, record, payload, message)) return Outcome::Closed;
        }
    }
    return Outcome::Kept;
}

}  // namespace

// scr_websocket_parse(socket, buffer, size)
VSL_SCRIPT(scr_websocket_parse) {
    const double socket = app::arg_value(argc, args, 0).to_real();
    const int32_t event = handle_of(app::arg_value(argc, args, 1));
    const int32_t size = static_cast<int32_t>(app::arg_value(argc, args, 2).to_real());
    const int32_t record = record_of(socket);
    if (record < 0) return result;
    const Value receiveValue = vsl::ds_list_find_value(record, static_cast<int32_t>(RECEIVE_BUFFER));
    const int32_t receive = handle_of(receiveValue);

    if (slot_real(record, HANDSHAKE_DONE) == 0) {
        if (!take_upgrade_answer(socket, record, event, size)) return result;
        if (!still_open(socket, record) || vsl::buffer_tell(receive).to_real() == 0) return result;
    } else {
        std::string& in = scratch(EVENT);
        vsl::buffer_bytes(event, 0, size, in);
        vsl::buffer_write_bytes(receive, in);
    }

    // Everything held, from a frame boundary.
    std::string& held = scratch(HELD);
    vsl::buffer_bytes(receive, 0, static_cast<int32_t>(vsl::buffer_tell(receive).to_real()), held);
    const int32_t payload = handle_of(vsl::buffer_create(1024, buffer_grow, 1));
    std::string& message = scratch(MESSAGE);
    size_t at = 0;
    while (at < held.size()) {
        size_t end = 0;
        const app::ws::Parse p = app::ws::find_message_end(std::string_view(held).substr(at), end);
        if (p == app::ws::Parse::NeedMore) break;
        if (p == app::ws::Parse::Error) {
            // A broken or oversized frame: nothing after it can be trusted.
            vsl::buffer_delete(payload);
            close_connection(socket);
            return result;
        }
        if (take_message(socket, record, payload, std::string_view(held).substr(at, end), message) ==
            Outcome::Closed) {
            vsl::buffer_delete(payload);
            return result;
        }
        at += end;
    }
    vsl::buffer_seek(receive, 0, 0);
    vsl::buffer_write_bytes(receive, std::string_view(held).substr(at));
    vsl::buffer_delete(payload);
    return result;
}
