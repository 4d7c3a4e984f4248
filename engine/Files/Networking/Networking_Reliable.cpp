#include "engine/Files/Networking/Networking_Reliable.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "host/clock.h"

#include "base/crc32.h"

#include <array>
#include <deque>
#include <vector>

namespace {

constexpr int32_t RING_SIZE = 255;
constexpr int64_t ACK_INTERVAL_US = 1'000'000;
constexpr int64_t RESEND_INTERVAL_US = 3'000'000;

struct ResendRecord {
    uint32_t sequence = 0;
    std::vector<uint8_t> datagram;
    std::string address;
    int32_t port = 0;
    int32_t slot = -1;
    int64_t time = 0;
};

struct PeerRecord {
    std::string address;
    int32_t port = 0;
    int32_t slot = -1;
    std::array<uint32_t, RING_SIZE> received{};
    uint8_t read = 0;
    uint8_t write = 0;
    int64_t last_ack = 0;
};

struct ReliableState {
    uint32_t next_sequence = 1;
    std::deque<ResendRecord> resend;
    std::deque<PeerRecord> peers;  // never removed, so references stay valid
};

ReliableState& state() {
    static ReliableState s;
    return s;
}

template <typename... Args>
void debug(const char* format, Args... args) {
    if (g_DebugConsole != nullptr) g_DebugConsole->Output(format, args...);
}

std::vector<uint8_t> make_datagram(ReliableType type, uint32_t sequence, std::span<const uint8_t> body) {
    std::vector<uint8_t> out(RELIABLE_HEADER_SIZE);
    out[4] = type;
    WriteU32LE(out.data() + 8, sequence);
    out.insert(out.end(), body.begin(), body.end());
    WriteU32LE(out.data(), ReliableChecksum(std::span<const uint8_t>(out).subspan(4)));
    return out;
}

int32_t send_raw(int32_t slot, const std::string& address, int32_t port, std::span<const uint8_t> bytes) {
    zbSocket* socket = SocketAt(slot);
    if (socket == nullptr) return -1;
    return SendDatagram(socket, address.c_str(), port, bytes, false);
}

int32_t unacknowledged(const PeerRecord& peer) {
    return peer.write >= peer.read ? peer.write - peer.read : peer.write + RING_SIZE - peer.read;
}

// `count` entries from the read index go out in one numbered datagram that
// is itself kept for resending until acknowledged.
void send_acknowledgements(PeerRecord& peer, int32_t count) {
    if (count <= 0) return;
    std::vector<uint8_t> body(static_cast<size_t>(count) * 4);
    for (int32_t i = 0; i < count; ++i)
        WriteU32LE(body.data() + 4 * i, peer.received[static_cast<size_t>((peer.read + i) % RING_SIZE)]);
    ReliableState& s = state();
    const uint32_t sequence = s.next_sequence++;
    ResendRecord record{sequence, make_datagram(RELIABLE_ACK, sequence, body), peer.address, peer.port, peer.slot, 0};
    (void)send_raw(peer.slot, peer.address, peer.port, record.datagram);
    record.time = host::clock().now_us();
    s.resend.push_back(std::move(record));
    peer.read = peer.write;
    peer.last_ack = host::clock().now_us();
}

// False for a number this peer already sent.
bool record_received(int32_t slot, const std::string& address, int32_t port, uint32_t sequence) {
    ReliableState& s = state();
    PeerRecord* peer = nullptr;
    for (PeerRecord& p : s.peers)
        if (p.slot == slot && p.port == port && p.address == address) peer = &p;
    if (peer == nullptr) {
        peer = &s.peers.emplace_back();
        peer->address = address;
        peer->port = port;
        peer->slot = slot;
        peer->last_ack = host::clock().now_us();
    } else {
        for (uint32_t seen : peer->received) {
            if (seen != sequence) continue;
            debug("Already received packet %d from %s:%d\n", static_cast<int>(sequence), address.c_str(), port);
            return false;
        }
    }
    peer->received[peer->write] = sequence;
    peer->write = static_cast<uint8_t>((peer->write + 1) % RING_SIZE);
    // A full ring reads as empty by the index difference: acknowledge all of it now.
    if (peer->write == peer->read) send_acknowledgements(*peer, RING_SIZE);
    return true;
}

}  // namespace

uint32_t ReliableChecksum(std::span<const uint8_t> bytes) {
    return base::crc32_continue(base::CRC32_START, bytes.data(), bytes.size());
}

int32_t ReliableSend(int32_t slot, const char* address, int32_t port, std::span<const uint8_t> payload) {
    ReliableState& s = state();
    const uint32_t sequence = s.next_sequence++;
    ResendRecord record{sequence, make_datagram(RELIABLE_DATA, sequence, payload), address != nullptr ? address : "", port,
                        slot, 0};
    const int32_t sent = send_raw(slot, record.address, port, record.datagram);
    record.time = host::clock().now_us();
    s.resend.push_back(std::move(record));  // a failed first send is tried again later
    if (sent > static_cast<int32_t>(RELIABLE_HEADER_SIZE)) return sent - static_cast<int32_t>(RELIABLE_HEADER_SIZE);
    return sent < 0 ? sent : -4;
}

bool ReliableReceive(int32_t slot, std::span<const uint8_t> datagram, const std::string& address, int32_t port,
                     std::span<const uint8_t>& payload) {
    if (datagram.size() < 8) return false;
    if (ReadU32LE(datagram.data()) != ReliableChecksum(datagram.subspan(4))) {
        debug("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address.c_str(), port);
        return false;
    }
    const uint8_t type = datagram[4];
    if (type == RELIABLE_PLAIN) {
        payload = datagram.subspan(8);
        return true;
    }
    if (type != RELIABLE_DATA && type != RELIABLE_ACK) {
        debug("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address.c_str(), port);
        return false;
    }
    if (datagram.size() < RELIABLE_HEADER_SIZE) return false;
    if (!record_received(slot, address, port, ReadU32LE(datagram.data() + 8))) return false;
    if (type == RELIABLE_DATA) {
        payload = datagram.subspan(RELIABLE_HEADER_SIZE);
        return true;
    }
    auto& queue = state().resend;
    for (size_t at = RELIABLE_HEADER_SIZE; at + 4 <= datagram.size(); at += 4) {
        const uint32_t acknowledged = ReadU32LE(datagram.data() + at);
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->sequence != acknowledged) continue;
            queue.erase(it);
            break;
        }
    }
    return false;
}

void RunReliableTimers() {
    ReliableState& s = state();
    const int64_t now = host::clock().now_us();
    for (PeerRecord& peer : s.peers)
        if (now - peer.last_ack > ACK_INTERVAL_US) send_acknowledgements(peer, unacknowledged(peer));
    while (!s.resend.empty() && now - s.resend.front().time > RESEND_INTERVAL_US) {
        ResendRecord record = std::move(s.resend.front());
        s.resend.pop_front();
        if (send_raw(record.slot, record.address, record.port, record.datagram) < 0) continue;  // dropped
        record.time = now;
        s.resend.push_back(std::move(record));
    }
}

void ResetReliableUdp() {
    state() = ReliableState{};
}
