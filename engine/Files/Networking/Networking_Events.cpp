#include "engine/Files/Networking/Networking_Events.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/Files/Support/Support_DsTables.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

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
