#include "engine/Files/Networking/Networking_Poll.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Events.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_Reliable.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/Files/Networking/Networking_WsClient.h"
#include "engine/Platform/Platform_Lock.h"
#include "engine/Services/Services_RunSteps.h"
#include "host/clock.h"

#include <span>

namespace {

constexpr size_t STREAM_GROWTH = 16384;
// Reads per socket and frame; the rest waits for the next frame.
constexpr int32_t MAX_READS_PER_POLL = 64;

void receive_stream(zbSocket* socket) {
    size_t total = 0;
    for (int32_t reads = 0; reads < MAX_READS_PER_POLL; ++reads) {
        if (total == socket->receive.size()) socket->receive.resize(total + STREAM_GROWTH);
        std::span<uint8_t> room(socket->receive.data() + total, socket->receive.size() - total);
        auto got = socket->os.receive(room);
        if (got.is_error() || got.value().size == 0) break;
        total += got.value().size;
    }
    if (total > 0) SplitPackets(socket, std::span<const uint8_t>(socket->receive.data(), total), -1);
}

void receive_datagrams(zbSocket* socket) {
    for (int32_t reads = 0; reads < MAX_READS_PER_POLL; ++reads) {
        auto got = socket->os.receive_from(socket->receive);
        if (got.is_error() || !got.value().has_value()) return;
        socket->ip = got.value()->from.text();
        socket->port = got.value()->from.port();
        std::span<const uint8_t> datagram(socket->receive.data(), got.value()->size);
        if (socket->reliable && !ReliableReceive(socket->slot, datagram, socket->ip, socket->port, datagram)) continue;
        PostDataEvent(socket, datagram.size(), datagram.data(), -1);
    }
}

}  // namespace



void StepConnection(zbSocket* socket) {
    if (socket->connecting) {
        const int64_t now = host::clock().now_us();
        const bool in_time = int64_t{g_network_connect_timeout_ms} * 1000 >= now - socket->start_time;
        auto state = socket->os.connect_state();
        if (!state.is_error() && state.value() == host::net::ConnectState::Pending) {
            if (in_time) return;
            if (g_DebugConsole != nullptr)
                g_DebugConsole->Output("Socket(%d): Socket connection timed out (start=%lld, now=%lld)\n", socket->slot,
                                       static_cast<long long>(socket->start_time), static_cast<long long>(now));
        }
        socket->connecting = false;
        const bool connected = !state.is_error() && state.value() == host::net::ConnectState::Connected;
        if (!connected) {
            socket->os.close();
            PostConnectResult(socket->slot, false);
            return;
        }
        if (!socket->handshake_wanted) {
            PostConnectResult(socket->slot, true);
            return;
        }
        socket->handshake_state = HANDSHAKE_START;
        socket->handshaking = true;
    }
    if (!socket->handshaking) return;
    const int32_t step = ProcessVTSHandshake(socket);
    if (step == HANDSHAKE_IN_PROGRESS) return;
    socket->handshaking = false;
    if (step == HANDSHAKE_FAILED) {
        socket->os.close();
        socket->ws_client.reset();
    }
    PostConnectResult(socket->slot, step == HANDSHAKE_COMPLETED);
}

void PollSockets() {
    SocketLockGuard lock;
    for (int32_t i = 0; i < SocketSlotsEnd(); ++i) {
        const SocketSlot& slot = SocketSlotAt(i);
        if (!slot.in_use || slot.socket == nullptr) continue;
        zbSocket* socket = slot.socket;
        StepConnection(socket);
        StepWebSocketOpening(socket);
        if (slot.server_owned || socket->connecting || socket->opening || socket->handshaking) continue;
        if (socket->ws_client != nullptr) {
            ReceiveWebSocketMessages(socket);
            continue;
        }
        if (!socket->os.is_open() || socket->receive.empty()) continue;
        // What a send could not hand the OS goes out as room frees up.
        if (socket->os.queued() > 0) (void)socket->os.flush();
        if (socket->kind == eSocketType_udp) receive_datagrams(socket);
        else if (socket->kind == eSocketType_tcp || socket->kind == 3) receive_stream(socket);
    }
    PollServers();
    RunReliableTimers();
}

// The shell's steps this area acts on.
namespace {

const RunStepAction SOCKET_POLL(RunStep::SocketPoll, SocketPoll);

}  // namespace
