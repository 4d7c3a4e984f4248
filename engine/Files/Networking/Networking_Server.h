#pragma once
// Listening servers in the socket table: raw TCP (kind 0) and raw
// WebSocket (kind 6). Each accepted client takes a slot of its own and is
// reported as Networking events 1 (connected), 2 (left) and 3 (data).

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <span>

struct zbSocket;

// The largest frame or joined message a WebSocket client may announce; a
// client over it is disconnected.
constexpr uint64_t MAX_WS_CLIENT_MESSAGE = 16u * 1024u * 1024u;
// Most clients one server accepts.
constexpr int32_t MAX_SERVER_CLIENTS = 1014;
// A client that has not finished its WebSocket upgrade or engine login this long after it was
// accepted is closed, so idle connections cannot hold every place.
extern int32_t g_network_handshake_timeout_ms;

// Opens a server in a new slot: the slot, or -1. It listens on 127.0.0.1
// unless g_network_server_all_interfaces is set.
int32_t CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw);
// Accepts and reads for every server, in slot order. Takes "SocketMutex".
void PollServers();
// The socket table calls this when a slot is freed, so a server or a
// client record never outlives its slot.
void ServerSlotFreed(int32_t slot);
// Servers reachable from other machines are a choice of their caller
// (loopback by default); ServerReachScope sets it for one create call.
extern bool g_network_server_all_interfaces;
class ServerReachScope {
public:
    explicit ServerReachScope(bool allInterfaces)
        : m_saved(g_network_server_all_interfaces) {
        g_network_server_all_interfaces = allInterfaces;
    }
    ~ServerReachScope() { g_network_server_all_interfaces = m_saved; }
    ServerReachScope(const ServerReachScope&) = delete;
    ServerReachScope& operator=(const ServerReachScope&) = delete;

private:
    bool m_saved;
};

// One message to a client a WebSocket server accepted: the size, or -1
// when the socket is not such a client or the send failed.
// With `header` the bytes go behind an engine header, in the same message.
int32_t SendToWebSocketClient(zbSocket* socket, std::span<const uint8_t> bytes, bool text, bool header = false);

// While one lives (the asynchronous event pump keeps one), messages to
// WebSocket clients are queued; the last one to go sends each client's
// queue in one write. Ordering is kept: nothing else writes to a client
// until then.
class WebSocketSendBatch {
public:
    WebSocketSendBatch();
    ~WebSocketSendBatch();
    WebSocketSendBatch(const WebSocketSendBatch&) = delete;
    WebSocketSendBatch& operator=(const WebSocketSendBatch&) = delete;
};

void F_NetworkCreateServer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkCreateServerRaw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void RegisterServerBuiltins(BuiltinRegistrar reg);
