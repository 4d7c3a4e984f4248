#include "engine/Files/Networking/Networking_Socket.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Networking/Networking_Events.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_Reliable.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Platform/Platform_Lock.h"
#include "engine/Services/Services_RunSteps.h"
#include "host/clock.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <optional>
#include <span>

bool g_network_async_connect = false;
int32_t g_network_connect_timeout_ms = 50000;

namespace {

constexpr size_t RECEIVE_BUFFER_BYTES = 65536;

std::array<SocketSlot, SOCKET_SLOTS>& table() {
    static std::array<SocketSlot, SOCKET_SLOTS> slots;
    return slots;
}

bool is_valid_index(int32_t index) { return index >= 0 && index < SOCKET_SLOTS; }

// One past the highest slot taken, so the per-frame walks stop there.
int32_t g_slotsEnd = 0;

void debug_line(const char* text) {
    if (g_DebugConsole != nullptr) g_DebugConsole->Output("%s", text);
}

// First IPv4 address of the name; "localhost" is loopback without a lookup.
std::optional<host::net::Address> resolve_ipv4(std::string_view name, uint16_t port) {
    if (name == "localhost") name = "127.0.0.1";
    auto found = host::net::resolve(name, port, host::net::Transport::Tcp);
    if (found.is_error()) return std::nullopt;
    for (const host::net::Address& a : found.value())
        if (!a.is_v6()) return a;
    return std::nullopt;
}

// The first size bytes of a buffer, clipped to its end so a large size
// never reads past it.
std::span<const uint8_t> buffer_bytes(int32_t handle, int32_t size) {
    const IBuffer* b = GetBuffer(handle);
    if (b == nullptr || size <= 0 || b->data == nullptr) return {};
    return {b->data, static_cast<size_t>(std::min(size, b->size))};
}

}  // namespace

// [SECTION] The table

Mutex* SocketMutex() {
    static Mutex* const mutex = MutexCreate(nullptr, "SocketMutex");
    return mutex;
}

SocketSlot& SocketSlotAt(int32_t index) { return table()[static_cast<size_t>(index)]; }

int32_t SocketSlotsEnd() { return g_slotsEnd; }

zbSocket* SocketAt(int32_t index) {
    if (!is_valid_index(index)) return nullptr;
    const SocketSlot& slot = SocketSlotAt(index);
    return slot.in_use ? slot.socket : nullptr;
}

zbSocket* ClientSocketAt(int32_t index) {
    zbSocket* socket = SocketAt(index);
    return socket != nullptr && !socket->listening ? socket : nullptr;
}

int32_t AllocSocketSlot() {
    SocketLockGuard lock;
    for (int32_t i = 0; i < SOCKET_SLOTS; ++i) {
        SocketSlot& slot = SocketSlotAt(i);
        if (slot.in_use) continue;
        slot = SocketSlot{};
        slot.in_use = true;
        g_slotsEnd = std::max(g_slotsEnd, i + 1);
        return i;
    }
    return -1;
}

void FreeSocket(int32_t index) {
    if (!is_valid_index(index)) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("FreeSocket: Specified socket %d invalid\n", index);
        return;
    }
    SocketLockGuard lock;
    SocketSlot& slot = SocketSlotAt(index);
    if (!slot.in_use) return;
    // Messages still queued were sent before the destroy: they go first.
    if (slot.socket != nullptr && slot.socket->os.is_open() && slot.socket->os.queued() > 0) (void)slot.socket->os.flush();
    delete slot.socket;  // closes the OS socket
    slot = SocketSlot{};
    while (g_slotsEnd > 0 && !SocketSlotAt(g_slotsEnd - 1).in_use) --g_slotsEnd;
    ServerSlotFreed(index);
}

int32_t FreeSocket(zbSocket* socket) {
    SocketLockGuard lock;
    for (int32_t i = 0; i < g_slotsEnd; ++i) {
        if (SocketSlotAt(i).in_use && SocketSlotAt(i).socket == socket) {
            FreeSocket(i);
            return i;
        }
    }
    return -1;
}

void FreeAllSockets() {
    for (int32_t i = 0; i < SOCKET_SLOTS; ++i) FreeSocket(i);
    ResetReliableUdp();
}

// [SECTION] Connecting

int32_t RawConnect(zbSocket* socket, const char* address, int32_t port) {
    if (port < 0 || port > 65535) return -1;
    const auto to = resolve_ipv4(address != nullptr ? address : "", static_cast<uint16_t>(port));
    if (!to) return -1;
    socket->ip = to->text();
    socket->port = port;
    if (socket->bound_for_connect && socket->os.is_open()) {
        // The local port chosen at creation is kept.
        socket->bound_for_connect = false;
        if (socket->os.connect(*to).is_error()) return -1;
    } else {
        auto made = host::net::Socket::connect_tcp(*to);
        if (made.is_error()) return -1;
        socket->os = std::move(made.value());
    }
    (void)socket->os.set_no_delay(true);
    socket->start_time = host::clock().now_us();

    if (g_network_async_connect) {
        socket->connecting = true;
        return 0;
    }
    // Waiting: bounded by the connect timeout, in poll slices.
    const int64_t deadline = socket->start_time + int64_t{g_network_connect_timeout_ms} * 1000;
    // The slice count bounds the wait too, should the clock be a test's.
    const int32_t max_slices = std::max(g_network_connect_timeout_ms, 0) / 50 + 2;
    for (int32_t slice = 0;; ++slice) {
        auto state = socket->os.connect_state();
        if (state.is_error()) {
            debug_line("Socket error connecting\n");
            socket->os.close();
            return -1;
        }
        if (state.value() == host::net::ConnectState::Connected) return 0;
        const int64_t left_us = deadline - host::clock().now_us();
        if (left_us <= 0 || slice >= max_slices) {
            debug_line("Socket timeout connecting\n");
            socket->os.close();
            return -1;
        }
        host::net::Socket* one[] = {&socket->os};
        host::net::Readiness ready[1];
        if (host::net::poll_sockets(one, ready, static_cast<int>(std::min<int64_t>(left_us / 1000 + 1, 50))).is_error())
            return -1;
    }
}

int32_t ConnectWrap(zbSocket* socket, const char* address, int32_t port, bool handshake) {
    if (socket->kind == eSocketType_ws || socket->kind == eSocketType_wss)
        return ConnectWebSocket(socket, address, port, handshake);
    if (socket->kind == eSocketType_udp) return -1;
    socket->handshake_wanted = handshake;
    socket->start_time = host::clock().now_us();
    const int32_t made = RawConnect(socket, address, port);
    if (made != 0) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("Socket ConnectWrap failed error:%d\n", made);
        return made < 0 ? made : -1;
    }
    if (g_network_async_connect) {
        if (g_DebugConsole != nullptr)
            g_DebugConsole->Output("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n",
                                   handshake ? 1 : 0, socket->slot);
        return 0;
    }
    if (handshake) {
        socket->handshake_state = HANDSHAKE_START;
        for (;;) {
            const int32_t step = ProcessVTSHandshake(socket);
            if (step == HANDSHAKE_COMPLETED) break;
            if (step == HANDSHAKE_FAILED) {
                socket->os.close();
                return -1;
            }
            // A server of this same program must get to accept and answer.
            PollServers();
            host::net::Socket* one[] = {&socket->os};
            host::net::Readiness ready[1];
            (void)host::net::poll_sockets(one, ready, 5, host::net::PollInterest::ReadsAndPendingWrites);
        }
    }
    if (g_DebugConsole != nullptr) g_DebugConsole->Output("Socket(%d): Synchronous connection completed\n", socket->slot);
    return 0;
}

int32_t SendDatagram(zbSocket* socket, const char* address, int32_t port, std::span<const uint8_t> bytes, bool header) {
    if (!socket->os.is_open() || port < 0 || port > 65535) return -1;
    const auto to = resolve_ipv4(address != nullptr ? address : "", static_cast<uint16_t>(port));
    if (!to) return -1;
    std::span<const uint8_t> datagram = bytes;
    if (header) {
        socket->send_buffer.clear();
        AppendEnginePacket(socket->send_buffer, bytes);
        datagram = socket->send_buffer;
    }
    auto sent = socket->os.send_to(*to, datagram);
    if (sent.is_error()) return -2;
    if (!sent.value()) return -3;
    return static_cast<int32_t>(datagram.size());
}

// [SECTION] Built-ins

namespace {

zbSocket* connect_target(const RValue* args) {
    zbSocket* socket = ClientSocketAt(ArgInt32(args, 0));
    if (socket == nullptr) ReportRuntimeErrorText("Illegal socket index");
    return socket;
}

int32_t connect_raw(zbSocket* socket, const char* address, int32_t port) {
    if (socket->kind == eSocketType_ws || socket->kind == eSocketType_wss) return ConnectWrap(socket, address, port, false);
    return RawConnect(socket, address, port);
}

// Both engine connects: the argument count is checked, the index too.
zbSocket* engine_connect_target(int argc, const RValue* args) {
    if (argc != 3) {
        ReportRuntimeErrorText("Illegal argument count");
        return nullptr;
    }
    return connect_target(args);
}

int32_t create_socket(int32_t kind, bool bind_at_once, int32_t port) {
    if (kind == eSocketType_bluetooth) {
        ReportRuntimeErrorText("Error: Bluetooth not yet implemented");
        return -1;
    }
    if (kind < 0 || kind > eSocketType_wss) return -1;
    const int32_t index = AllocSocketSlot();
    if (index < 0) {
        ReportRuntimeErrorText("Cannot allocate any more sockets");
        return -1;
    }
    auto* socket = new zbSocket();
    socket->kind = kind;
    socket->slot = index;
    socket->receive.resize(RECEIVE_BUFFER_BYTES);
    {
        SocketLockGuard lock;
        SocketSlotAt(index).socket = socket;
    }
    if (bind_at_once && (port < 0 || port > 65535)) {
        FreeSocket(index);
        return -1;
    }
    const uint16_t at = bind_at_once ? static_cast<uint16_t>(port) : 0;
    if (kind == eSocketType_udp) {
        // A UDP socket can receive at once; _ext binds the given port.
        auto bound = host::net::Socket::bind_udp(host::net::Address::any_v4(at));
        if (bound.is_error()) {
            FreeSocket(index);
            return -1;
        }
        socket->os = std::move(bound.value());
    } else if (bind_at_once && kind == eSocketType_tcp) {
        // Connects from the given local port later.
        auto bound = host::net::Socket::bind_tcp(host::net::Address::any_v4(at));
        if (bound.is_error()) {
            FreeSocket(index);
            return -1;
        }
        socket->os = std::move(bound.value());
        socket->bound_for_connect = true;
    }
    return index;
}

}  // namespace

void F_NetworkCreateSocket(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    SocketLockGuard lock;
    result = MakeReal(create_socket(ArgInt32(args, 0), false, 0));
}

void F_NetworkCreateSocketExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    result = MakeReal(create_socket(ArgInt32(args, 0), true, ArgInt32(args, 1)));
}

void F_NetworkConnectRaw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    SocketLockGuard lock;
    zbSocket* socket = connect_target(args);
    if (socket == nullptr) return;
    result = MakeReal(connect_raw(socket, ArgString(args, 1), ArgInt32(args, 2)));
}

void F_NetworkConnectRawAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    SocketLockGuard lock;
    zbSocket* socket = connect_target(args);
    if (socket == nullptr) return;
    const bool saved = g_network_async_connect;
    g_network_async_connect = true;
    socket->handshake_wanted = false;
    const int32_t r = connect_raw(socket, ArgString(args, 1), ArgInt32(args, 2));
    g_network_async_connect = saved;
    result = MakeReal(r >= 0 ? socket->slot : -1);
}

void F_NetworkConnect(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(0);
    SocketLockGuard lock;
    zbSocket* socket = engine_connect_target(argc, args);
    if (socket == nullptr) return;
    result = MakeReal(ConnectWrap(socket, ArgString(args, 1), ArgInt32(args, 2), true));
}

void F_NetworkConnectAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(-1);
    SocketLockGuard lock;
    zbSocket* socket = engine_connect_target(argc, args);
    if (socket == nullptr) return;
    const bool saved = g_network_async_connect;
    g_network_async_connect = true;
    const int32_t r = ConnectWrap(socket, ArgString(args, 1), ArgInt32(args, 2), true);
    g_network_async_connect = saved;
    result = MakeReal(r >= 0 ? socket->slot : -1);
}

void F_NetworkSendPacket(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    SocketLockGuard lock;
    zbSocket* socket = SocketAt(ArgInt32(args, 0));
    const int32_t handle = ArgInt32(args, 1);
    if (socket == nullptr || GetBuffer(handle) == nullptr) return;
    const auto bytes = buffer_bytes(handle, ArgInt32(args, 2));
    if (socket->kind == eSocketType_ws || socket->kind == eSocketType_wss) {
        if (socket->server_slot >= 0) {
            result = MakeReal(SendToWebSocketClient(socket, bytes, false, true));
        } else {
            // The engine packet travels as one binary message.
            socket->send_buffer.clear();
            AppendEnginePacket(socket->send_buffer, bytes);
            const int32_t sent = SendWebSocketMessage(socket, socket->send_buffer.data(), socket->send_buffer.size(), false);
            result = MakeReal(sent < 0 ? -1.0 : static_cast<double>(bytes.size()));
        }
        return;
    }
    if (!socket->os.is_open() || socket->connecting) return;
    DumpNetworkBytes("WRI : ", bytes);
    socket->send_buffer.clear();
    AppendEnginePacket(socket->send_buffer, bytes);
    if (!socket->os.send(socket->send_buffer).is_error()) result = MakeReal(static_cast<double>(socket->send_buffer.size()));
}

void F_NetworkSendBroadcast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    const int32_t handle = ArgInt32(args, 2);
    if (GetBuffer(handle) == nullptr) {
        ReportRuntimeErrorText("Illegal Buffer ID");
        return;
    }
    SocketLockGuard lock;
    zbSocket* socket = SocketAt(ArgInt32(args, 0));
    const int32_t port = ArgInt32(args, 1);
    if (socket == nullptr || port < 0 || port > 65535) return;
    if (!socket->broadcast.is_open()) {
        auto made = host::net::Socket::bind_udp(host::net::Address::any_v4(0));
        if (made.is_error() || made.value().set_broadcast(true).is_error()) return;
        socket->broadcast = std::move(made.value());
    }
    const auto bytes = buffer_bytes(handle, ArgInt32(args, 3));
    const auto to = host::net::Address::from_literal("255.255.255.255", static_cast<uint16_t>(port));
    if (to.is_error()) return;
    auto sent = socket->broadcast.send_to(to.value(), bytes);
    if (sent.is_error()) result = MakeReal(-2);
    else if (!sent.value()) result = MakeReal(-3);
    else result = MakeReal(static_cast<double>(bytes.size()));
}

void F_NetworkSetTimeout(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(0);
    SocketLockGuard lock;
    zbSocket* socket = SocketAt(ArgInt32(args, 0));
    if (socket == nullptr) return;
    socket->read_timeout_ms = ArgInt32(args, 1);
    socket->write_timeout_ms = ArgInt32(args, 2);
    if (!socket->os.is_open() || socket->os.set_timeouts(socket->read_timeout_ms, socket->write_timeout_ms).is_error())
        result = MakeReal(-1);
}

void F_NetworkSendRaw(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(-1);
    const int32_t options = argc >= 4 ? ArgInt32(args, 3) : 0;
    if ((options & 3) == 3)
        ReportRuntimeErrorText("network_send_raw() - Invalid combined use of network_send_binary and network_send_text");
    if (options > 3 || options < 0) ReportRuntimeErrorText("network_send_raw() - Invalid 'options' parameter");
    SocketLockGuard lock;
    zbSocket* socket = SocketAt(ArgInt32(args, 0));
    const int32_t handle = ArgInt32(args, 1);
    if (socket == nullptr || GetBuffer(handle) == nullptr) return;
    if (socket->kind == eSocketType_ws || socket->kind == eSocketType_wss) {
        // One message per call; binary unless the text option is given.
        const auto bytes = buffer_bytes(handle, ArgInt32(args, 2));
        if (socket->server_slot >= 0) result = MakeReal(SendToWebSocketClient(socket, bytes, (options & 2) != 0));
        else result = MakeReal(SendWebSocketMessage(socket, bytes.data(), bytes.size(), (options & 2) != 0));
        return;
    }
    if (options & 1)
        ReportRuntimeErrorText("network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket");
    if (options & 2)
        ReportRuntimeErrorText("network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket");
    if (!socket->os.is_open() || socket->connecting) return;
    const auto bytes = buffer_bytes(handle, ArgInt32(args, 2));
    // The socket queues what the OS does not take now, so a message is never cut.
    if (!socket->os.send(bytes).is_error()) result = MakeReal(static_cast<double>(bytes.size()));
}

namespace {

int32_t send_udp(const RValue* args, bool header) {
    SocketLockGuard lock;
    const int32_t slot = ArgInt32(args, 0);
    zbSocket* socket = SocketAt(slot);
    const int32_t handle = ArgInt32(args, 3);
    if (socket == nullptr || GetBuffer(handle) == nullptr) return -1;
    const auto bytes = buffer_bytes(handle, ArgInt32(args, 4));
    if (header && socket->reliable && !socket->listening) return ReliableSend(slot, ArgString(args, 1), ArgInt32(args, 2), bytes);
    return SendDatagram(socket, ArgString(args, 1), ArgInt32(args, 2), bytes, header);
}

}  // namespace

void F_NetworkSendUdp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(send_udp(args, true));
}

void F_NetworkSendUdpRaw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(send_udp(args, false));
}

void F_NetworkResolve(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const auto found = resolve_ipv4(ArgString(args, 0), 0);
    MakeStringValue(&result, found ? found->text().c_str() : "");
}

void F_NetworkDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { FreeSocket(ArgInt32(args, 0)); }

void F_NetworkSetConfig(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(0);
    const int32_t option = ArgInt32(args, 0);
    if (option == 0) { g_network_connect_timeout_ms = ArgInt32(args, 1); return; }
    if (option == 1) { g_network_async_connect = ArgBool(args, 1); return; }
    if (option < 0 || option > 4) {
        result = MakeReal(-1);
        ReportRuntimeErrorText("network_set_config : unknown parameter");
        return;
    }
    SocketLockGuard lock;
    zbSocket* socket = SocketAt(ArgInt32(args, 1));
    if (socket == nullptr) return;
    if (option == 4) {
        // Closing this socket resets the connection instead of lingering.
        if (!socket->os.is_open() || socket->os.set_linger_reset().is_error()) {
            if (g_DebugConsole != nullptr)
                g_DebugConsole->Output("Error (0x%08x): Could not set socket option\n", static_cast<unsigned>(errno));
            result = MakeReal(-1);
        }
        return;
    }
    if (socket->listening) {
        ReportRuntimeErrorText(option == 2 ? "unable to enable reliable UDP on a server it must be a socket"
                                           : "unable to disable reliable UDP on a server it must be a socket");
        return;
    }
    socket->reliable = option == 2;
}

void RegisterNetworkBuiltins(BuiltinRegistrar reg) {
    {
        SocketLockGuard lock;
        for (SocketSlot& slot : table()) slot = SocketSlot{};
        g_slotsEnd = 0;
    }
    static constexpr BuiltinRow ROWS[] = {
        {"network_create_socket", F_NetworkCreateSocket, 1},
        {"network_create_socket_ext", F_NetworkCreateSocketExt, 2},
        {"network_connect", F_NetworkConnect, 3},
        {"network_connect_raw", F_NetworkConnectRaw, 3},
        {"network_connect_async", F_NetworkConnectAsync, 3},
        {"network_connect_raw_async", F_NetworkConnectRawAsync, 3},
        {"network_send_packet", F_NetworkSendPacket, 3},
        {"network_send_raw", F_NetworkSendRaw, 3},
        {"network_send_broadcast", F_NetworkSendBroadcast, 3},
        {"network_send_udp", F_NetworkSendUdp, 5},
        {"network_send_udp_raw", F_NetworkSendUdpRaw, 5},
        {"network_resolve", F_NetworkResolve, 1},
        {"network_destroy", F_NetworkDestroy, 1},
        {"network_set_timeout", F_NetworkSetTimeout, 3},
        {"network_set_config", F_NetworkSetConfig, 2},
    };
    RegisterBuiltinRows(ROWS, reg, false);
    RegisterServerBuiltins(reg);
}
static const BuiltinArea NETWORK_AREA(RegisterNetworkBuiltins);

// The shell's steps this area acts on.
namespace {

const RunStepAction FREE_ALL_SOCKETS(RunStep::FreeAllSockets, FreeAllSockets);

}  // namespace
