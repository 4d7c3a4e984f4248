#pragma once
// Connection records: one engine list of 18 slots per socket the
// application handles, kept in the map connection_list (socket -> list).

#include <cstdint>

#include "engine/vsl/vsl_register.h"

namespace app::conn {

// Slots of a record.
enum Slot : int32_t {
    SOCKET = 0,
    BEHAVIOR = 1,
    SEND_BUFFER = 2,
    RECEIVE_BUFFER = 3,
    APP_FRAMING = 4,
    EXPECTED_ACCEPT = 5,
    SPARE_6 = 6,
    HANDSHAKE_DONE = 7,
    SPARE_8 = 8,
    OBS_CACHE_1 = 9,
    OBS_CACHE_2 = 10,
    ALIVE = 11,
    PORT = 12,
    CHALLENGE = 13,
    ENIGMA = 14,
    CONNECTION_ID = 15,
    CLIENT_NAME = 16,
    ORIGIN = 17,
};

// Behaviour codes.
inline constexpr int32_t OBS_V5 = 0;
inline constexpr int32_t OBS_V4 = 1;
inline constexpr int32_t OBS_AUTO = 2;
inline constexpr int32_t TOKEN_PAGE_CLIENT = 3;
inline constexpr int32_t BRIDGE_CLIENT = 4;
inline constexpr int32_t BRIDGE_APP = 5;
inline constexpr int32_t TWITCH_CHAT = 7;
inline constexpr int32_t API_CLIENT = 9;
inline constexpr int32_t DECK_APP_PENDING = 10;
inline constexpr int32_t DECK_APP_CLIENT = 11;
inline constexpr int32_t TWITCH_EVENTSUB = 12;

// Which server accepted a client (slot ORIGIN).
inline constexpr int32_t NO_SERVER = -1;
inline constexpr int32_t DECK_APP_SERVER = 0;
inline constexpr int32_t API_SERVER = 1;
inline constexpr int32_t TOKEN_PAGE_SERVER = 2;
inline constexpr int32_t BRIDGE_SERVER = 3;

inline constexpr int32_t TOKEN_PAGE_PORT = 29521;

// The record of a socket, or -1 when it has none (or it is no list).
int32_t record_of(double socket);
// A slot of a record as a number (undefined reads as 0).
double slot_real(int32_t record, Slot slot);

}  // namespace app::conn

// scr_ws_connect(ip, port, nonblocking, behavior, socket, data)
VSL_DECLARE_SCRIPT(scr_ws_connect);
// scr_ws_async_connect(address, port, behavior, socket)
VSL_DECLARE_SCRIPT(scr_ws_async_connect);
// scr_connection_accepted(socket, port, server): the record of a client one
// of the program's servers accepted, as the networking event makes it.
VSL_DECLARE_SCRIPT(scr_connection_accepted);
// scr_close_socket(socket, no_reconnect)
VSL_DECLARE_SCRIPT(scr_close_socket);
VSL_DECLARE_SCRIPT(destroy_all_sockets);
// scr_websocket_parse(socket, buffer, size)
VSL_DECLARE_SCRIPT(scr_websocket_parse);
// scr_send_websocket(socket, buffer), scr_send_struct_to_websocket(value, socket)
VSL_DECLARE_SCRIPT(scr_send_websocket);
VSL_DECLARE_SCRIPT(scr_send_struct_to_websocket);
VSL_DECLARE_SCRIPT(ws_send_text);
VSL_DECLARE_SCRIPT(send_socket_data);
VSL_DECLARE_SCRIPT(send_deck_error_response);
