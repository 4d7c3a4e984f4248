#include "engine/Files/Networking/Networking_Poll.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_Reliable.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/Files/Networking/Networking_WsClient.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/Platform_Lock.h"
#include "engine/Services/Services_RunSteps.h"
#include "host/clock.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

namespace {

constexpr size_t STREAM_GROWTH = 16384;
// Reads per socket and frame; the rest waits for the next frame.
constexpr int32_t MAX_READS_PER_POLL = 64;

uint32_t read_u32_le(const uint8_t* p) { return ReadU32LE(p); }

bool starts_with_engine_header(const uint8_t* p, size_t length) {
    return length >= ENGINE_HEADER_SIZE && read_u32_le(p) == ENGINE_MAGIC && read_u32_le(p + 4) == ENGINE_HEADER_SIZE;
}

// Fewer than 12 bytes that begin like an engine header: its rest is on
// the way, so cutting here would hand scripts half a header.
bool is_header_prefix(const uint8_t* p, size_t length) {
    static constexpr uint8_t START[8] = {0xDE, 0xC0, 0xAD, 0xDE, 0x0C, 0x00, 0x00, 0x00};
    return length < ENGINE_HEADER_SIZE && std::memcmp(p, START, std::min<size_t>(length, sizeof START)) == 0;
}

// A peer that announces more than we accept is cut off, not buffered.
void drop_peer(zbSocket* socket) {
    if (g_DebugConsole != nullptr)
        g_DebugConsole->Output("Socket(%d): packet size over the limit, disconnecting\n", socket->slot);
    socket->pending.clear();
    socket->os.close();
}

}  // namespace

void SplitPackets(zbSocket* socket, std::span<const uint8_t> chunk, int32_t messageType) {
    if (!socket->pending.empty()) {
        // Both vectors keep their storage from call to call.
        socket->joined.swap(socket->pending);
        socket->pending.clear();
        socket->joined.insert(socket->joined.end(), chunk.begin(), chunk.end());
        chunk = socket->joined;
    }
    size_t pos = 0;
    while (pos < chunk.size()) {
        const uint8_t* at = chunk.data() + pos;
        const size_t rest = chunk.size() - pos;
        if (is_header_prefix(at, rest)) {
            socket->pending.assign(at, at + rest);
            return;
        }
        if (!starts_with_engine_header(at, rest)) {
            PostDataEvent(socket, rest, at, messageType);
            return;
        }
        const uint32_t payload = read_u32_le(at + 8);
        if (payload > MAX_PEER_PACKET) {
            drop_peer(socket);
            return;
        }
        const size_t whole = ENGINE_HEADER_SIZE + payload;
        if (rest < whole) {
            socket->pending.assign(at, at + rest);
            return;
        }
        PostDataEvent(socket, whole, at, messageType);
        pos += whole;
    }
}

namespace {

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

void PostConnectResult(int32_t slot, bool succeeded) {
    SocketLockGuard lock;
    const zbSocket* socket = SocketAt(slot);
    const std::string ip = socket != nullptr ? socket->ip : std::string();
    const double port = socket != nullptr ? socket->port : 0;
    const DsMapPair pairs[] = {
        {"type", 4, nullptr},     {"socket", double(slot), nullptr}, {"id", double(slot), nullptr},
        {"succeeded", succeeded ? 1.0 : 0.0, nullptr}, {"ip", 0, ip.c_str()}, {"port", port, nullptr},
    };
    PostAsyncEvent(CreateDsMapFromPairs(6, pairs), NETWORKING_SUBTYPE);
}

void DumpNetworkBytes(const char* label, std::span<const uint8_t> bytes) {
    if (!GetCommandLineSettings().networkDebug || g_DebugConsole == nullptr) return;
    g_DebugConsole->Output("%s", label);
    for (size_t line = 0; line < bytes.size(); line += 16) {
        const size_t end = std::min(bytes.size(), line + 16);
        g_DebugConsole->Output("%08x :: ", static_cast<unsigned>(line));
        for (size_t i = line; i < end; ++i) g_DebugConsole->Output(" %02x", bytes[i]);
        g_DebugConsole->Output("%s", "\t");
        for (size_t i = line; i < end; ++i) g_DebugConsole->Output(" %c", std::isalnum(bytes[i]) ? bytes[i] : '.');
        g_DebugConsole->Output("%s", "\n");
    }
}

void PostDataEvent(zbSocket* socket, size_t length, const uint8_t* bytes, int32_t messageType) {
    DumpNetworkBytes("RCV : ", std::span<const uint8_t>(bytes, length));
    if (starts_with_engine_header(bytes, length)) {
        // The announced size never makes the copy read past what came.
        const size_t payload = read_u32_le(bytes + 8);
        bytes += ENGINE_HEADER_SIZE;
        length = std::min(payload, length - ENGINE_HEADER_SIZE);
    }
    const int32_t size = static_cast<int32_t>(length);
    const int32_t handle = CreateBuffer(size, 0, 1);
    IBuffer* buffer = GetBuffer(handle);
    if (buffer == nullptr) return;
    if (size > 0) std::memcpy(buffer->data, bytes, length);
    buffer->used = size;

    const DsMapPair pairs[] = {
        {"type", 3, nullptr},          {"id", double(socket->slot), nullptr}, {"buffer", double(handle), nullptr},
        {"size", double(size), nullptr}, {"ip", 0, socket->ip.c_str()},      {"port", double(socket->port), nullptr},
        {"message_type", double(messageType), nullptr},
    };
    const int32_t map = CreateDsMapFromPairs(messageType >= 0 ? 7 : 6, pairs);
    PostAsyncEventWithBuffer(map, handle, NETWORKING_SUBTYPE);
}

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
    for (int32_t i = 0; i < SOCKET_SLOTS; ++i) {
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
