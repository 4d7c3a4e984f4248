#pragma once
// The socket table: 1024 slots whose index is the handle a script holds.
// "SocketMutex" guards the table and every socket in it; the built-ins and
// the per-frame poll hold it while they work and post.
//
// [SECTION] Sockets
// [SECTION] The table
// [SECTION] Settings
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Networking/Networking_WsClient.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Platform/Platform_Lock.h"
#include "host/net/net_socket.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Mutex;

// [SECTION] Sockets
enum SocketKind : int32_t {
    eSocketType_tcp = 0,
    eSocketType_udp = 1,
    eSocketType_bluetooth = 2,
    eSocketType_ws = 6,
    eSocketType_wss = 7,
};

// Largest payload a peer may announce in an engine header; a peer over it
// is disconnected rather than buffered without end.
constexpr uint32_t MAX_PEER_PACKET = 16u * 1024u * 1024u;
constexpr uint32_t ENGINE_MAGIC = 0xDEADC0DEu;
constexpr uint32_t ENGINE_HEADER_SIZE = 12;

struct zbSocket {
    int32_t kind = eSocketType_tcp;
    int32_t slot = -1;
    host::net::Socket os;
    std::vector<uint8_t> receive;  // reused from its start on every poll
    std::vector<uint8_t> pending;  // a packet whose tail has not come yet
    std::vector<uint8_t> joined;   // pending and new bytes, while splitting
    std::string ip;                // connected-to address, or last sender
    int32_t port = 0;
    int32_t server_slot = -1;  // the server that accepted it, if any
    bool connecting = false;
    bool opening = false;
    bool handshaking = false;
    bool handshake_wanted = false;
    bool reliable = false;     // reliable UDP on
    bool listening = false;    // a server's own socket
    bool bound_for_connect = false;  // TCP bound to a local port, not yet connected
    int64_t start_time = 0;  // microseconds
    int32_t handshake_state = 0;
    int64_t handshake_step_start = 0;  // microseconds
    int32_t read_timeout_ms = 120;
    int32_t write_timeout_ms = 120;
    host::net::Socket broadcast;       // made on the first broadcast
    std::vector<uint8_t> send_buffer;  // header and payload, reused
    std::unique_ptr<WebSocketClient> ws_client;  // kinds 6 and 7 once connected
    // A WebSocket server's client: what its upgrade request asked for, so
    // the application can judge where a browser page came from.
    std::string upgrade_target;
    std::string upgrade_origin;  // when upgrade_has_origin
    bool upgrade_has_origin = false;
};

// [SECTION] The table
constexpr int32_t SOCKET_SLOTS = 1024;

struct SocketSlot {
    bool in_use = false;
    bool server_owned = false;
    zbSocket* socket = nullptr;  // owned
};

Mutex* SocketMutex();

// Holds "HttpMutex" and "DsMutex" as the event pump does, then
// "SocketMutex". Work under the socket lock posts events, and scripts send
// from events while the pump holds the first two: one order for all.
class SocketLockGuard {
public:
    SocketLockGuard() : m_socket(SocketMutex()) {}

private:
    RequestListLock m_requests;
    MutexGuard m_socket;
};

// Only under SocketMutex; index must be 0..1023.
SocketSlot& SocketSlotAt(int32_t index);
// One past the highest slot in use (0 when none is): every slot from here up is free.
int32_t SocketSlotsEnd();
// The slot's socket (a server's listening socket for a server's slot), or
// null for a bad index or a free slot.
zbSocket* SocketAt(int32_t index);
// The same, but null for a server's slot.
zbSocket* ClientSocketAt(int32_t index);
// Lowest free slot, or -1 when all are taken.
int32_t AllocSocketSlot();
void FreeSocket(int32_t index);
int32_t FreeSocket(zbSocket* socket);
void FreeAllSockets();

// [SECTION] Settings
extern bool g_network_async_connect;
extern int32_t g_network_connect_timeout_ms;

// Starts a TCP connect on the socket: 0 connected or started, -1 failed.
int32_t RawConnect(zbSocket* socket, const char* address, int32_t port);
// A connect with the engine handshake when `handshake` is set; waits for
// both unless g_network_async_connect is set. 0 or started, else negative.
int32_t ConnectWrap(zbSocket* socket, const char* address, int32_t port, bool handshake);
// Datagram of `bytes`, behind an engine header when `header` is set: its
// length, -1 (no address), -2 (socket error) or -3 (cut short).
int32_t SendDatagram(zbSocket* socket, const char* address, int32_t port, std::span<const uint8_t> bytes, bool header);

// [SECTION] Built-ins
void F_NetworkCreateSocket(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkCreateSocketExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkConnect(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkConnectAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkSendPacket(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkSendBroadcast(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkSendUdp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkSetTimeout(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkConnectRaw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkConnectRawAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkSendRaw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkSendUdpRaw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkResolve(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NetworkSetConfig(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Clears the table, then hands the built-ins above to reg.
void RegisterNetworkBuiltins(BuiltinRegistrar reg);
