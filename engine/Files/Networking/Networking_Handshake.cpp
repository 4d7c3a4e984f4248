#include "engine/Files/Networking/Networking_Handshake.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "host/clock.h"

#include <cstring>

namespace {

template <typename... Args>
void debug(const char* format, Args... args) {
    if (g_DebugConsole != nullptr) g_DebugConsole->Output(format, args...);
}

// 2 when exactly n bytes were read into `out`, 1 while fewer are waiting,
// 0 when the read failed.
int32_t read_exact(zbSocket* socket, uint8_t* out, size_t n) {
    if (socket->kind == eSocketType_ws || socket->kind == eSocketType_wss) return ReadWebSocketExact(socket, out, n);
    if (!socket->os.is_open()) return 0;
    if (socket->os.pending_bytes() < n) return 1;
    auto got = socket->os.receive(std::span<uint8_t>(out, n));
    return !got.is_error() && got.value().size == n ? 2 : 0;
}

bool in_time(const zbSocket* socket, int64_t now) {
    return int64_t{g_network_connect_timeout_ms} >= (now - socket->handshake_step_start) / 1000;
}

}  // namespace

uint32_t ReadU32LE(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteU32LE(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void AppendEnginePacket(std::vector<uint8_t>& out, std::span<const uint8_t> payload) {
    const size_t at = out.size();
    out.resize(at + ENGINE_HEADER_SIZE);
    WriteU32LE(out.data() + at, ENGINE_MAGIC);
    WriteU32LE(out.data() + at + 4, ENGINE_HEADER_SIZE);
    WriteU32LE(out.data() + at + 8, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

std::array<uint8_t, VTS_REPLY_SIZE> HandshakeReply() {
    std::array<uint8_t, VTS_REPLY_SIZE> reply{};
    WriteU32LE(reply.data(), VTS_REPLY_WORD_1);
    WriteU32LE(reply.data() + 4, VTS_REPLY_WORD_2);
    WriteU32LE(reply.data() + 8, VTS_REPLY_SIZE);
    return reply;  // the fourth word stays zero
}

std::array<uint8_t, VTS_ANSWER_SIZE> HandshakeAnswer() {
    std::array<uint8_t, VTS_ANSWER_SIZE> answer{};
    WriteU32LE(answer.data(), VTS_ANSWER_WORD_1);
    WriteU32LE(answer.data() + 4, VTS_ANSWER_WORD_2);
    WriteU32LE(answer.data() + 8, VTS_ANSWER_SIZE);
    return answer;
}

bool IsHandshakeReply(std::span<const uint8_t> bytes) {
    return bytes.size() >= 12 && ReadU32LE(bytes.data()) == VTS_REPLY_WORD_1 &&
           ReadU32LE(bytes.data() + 4) == VTS_REPLY_WORD_2 && ReadU32LE(bytes.data() + 8) == VTS_REPLY_SIZE;
}

int32_t ProcessVTSHandshake(zbSocket* socket) {
    const int64_t now = host::clock().now_us();
    switch (socket->handshake_state) {
    case HANDSHAKE_START:
        socket->handshake_step_start = now;
        if (!socket->handshake_wanted) {
            debug("ProcessVTSHandshake shouldn't happen %d\n", socket->slot);
            return HANDSHAKE_COMPLETED;
        }
        debug("Starting VTS handshake for socket(%d) at t=%lld\n", socket->slot, static_cast<long long>(now));
        socket->handshake_state = HANDSHAKE_AWAIT_GREETING;
        return HANDSHAKE_IN_PROGRESS;
    case HANDSHAKE_AWAIT_GREETING: {
        uint8_t greeting[VTS_GREETING_SIZE];
        const int32_t read = read_exact(socket, greeting, sizeof greeting);
        if (read == 0 || (read == 2 && std::memcmp(greeting, VTS_GREETING, sizeof greeting) != 0)) {
            debug("Socket(%d): Handshake step 1 failed (format mismatch).\n", socket->slot);
            return HANDSHAKE_FAILED;
        }
        if (read == 2) {
            const auto reply = HandshakeReply();
            if (socket->ws_client != nullptr) (void)SendWebSocketMessage(socket, reply.data(), reply.size(), false);
            else (void)socket->os.send(reply);
            debug("Socket(%d): Handshake step 1 completed.\n", socket->slot);
            socket->handshake_step_start = now;
            socket->handshake_state = HANDSHAKE_AWAIT_ANSWER;
        }
        if (in_time(socket, now)) return HANDSHAKE_IN_PROGRESS;
        debug("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", socket->slot,
              static_cast<long long>(socket->handshake_step_start), static_cast<long long>(now));
        return HANDSHAKE_FAILED;
    }
    case HANDSHAKE_AWAIT_ANSWER: {
        uint8_t answer[VTS_ANSWER_SIZE];
        const int32_t read = read_exact(socket, answer, sizeof answer);
        if (read == 2) {
            const uint32_t w1 = ReadU32LE(answer), w2 = ReadU32LE(answer + 4), size = ReadU32LE(answer + 8);
            if (w1 == VTS_ANSWER_WORD_1 && w2 == VTS_ANSWER_WORD_2 && size == VTS_ANSWER_SIZE) {
                debug("ProcessVTSHandshakeData2 returning true %d\n", socket->slot);
                debug("Socket(%d): Handshake completed.\n", socket->slot);
                return HANDSHAKE_COMPLETED;
            }
            debug("ProcessVTSHandshakeData2 failed SIG1 %d SIG2 %d Size %d\n", static_cast<int>(w1), static_cast<int>(w2),
                  static_cast<int>(size));
        }
        if (read != 1) {
            debug("Socket(%d): Handshake step 2 failed (format mismatch).\n", socket->slot);
            return HANDSHAKE_FAILED;
        }
        if (in_time(socket, now)) return HANDSHAKE_IN_PROGRESS;
        debug("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", socket->slot,
              static_cast<long long>(socket->handshake_step_start), static_cast<long long>(now));
        return HANDSHAKE_FAILED;
    }
    default: return HANDSHAKE_IN_PROGRESS;
    }
}
