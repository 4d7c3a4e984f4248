// Raw sockets on loopback: slot reuse, connect results, TCP and UDP data
// reaching scripts as Networking events through the poll.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_Socket.h"

#include <functional>
#include <string>

using namespace buffer_test;

namespace {

constexpr int MAX_ROUNDS = 200;
constexpr int WAIT_MS = 20;

struct Seen {
    FiredEvent event;
    std::string bytes;  // the event buffer, read while the event runs
};

// Polls and pumps until want() holds or the rounds run out; between rounds
// it waits on the given socket's readiness, never on a sleep.
std::vector<Seen> poll_until(const std::function<bool(const std::vector<Seen>&)>& want,
                             host::net::Socket* wait_on = nullptr) {
    static std::vector<Seen>* sink = nullptr;
    std::vector<Seen> seen;
    sink = &seen;
    PumpState state;
    state.onEvent = [](PumpState& s) {
        Seen one{s.fired.back(), {}};
        if (one.event.entries.count("buffer") != 0)
            if (const IBuffer* b = GetBuffer(static_cast<int32_t>(one.event.number("buffer"))))
                one.bytes.assign(reinterpret_cast<const char*>(b->data), static_cast<size_t>(b->size));
        sink->push_back(std::move(one));
    };
    for (int round = 0; round < MAX_ROUNDS && !want(seen); ++round) {
        if (wait_on != nullptr && wait_on->is_open()) {
            host::net::Socket* one[] = {wait_on};
            host::net::Readiness ready[1];
            (void)host::net::poll_sockets(one, ready, WAIT_MS);
        }
        PollSockets();
        pump(state);
    }
    return seen;
}

bool has_type(const std::vector<Seen>& seen, double type) {
    for (const Seen& s : seen)
        if (s.event.number("type") == type) return true;
    return false;
}

const Seen* first_of(const std::vector<Seen>& seen, double type) {
    for (const Seen& s : seen)
        if (s.event.number("type") == type) return &s;
    return nullptr;
}

// A loopback port with nothing listening: bound once, then given back.
uint16_t closed_port() {
    auto listener = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t port = listener.value().local_address().value().port();
    listener.value().close();
    return port;
}

int32_t buffer_with(const std::string& bytes) {
    const int32_t handle = CreateBuffer(static_cast<int32_t>(bytes.size()), buffer_fixed, 1);
    GetBuffer(handle)->WriteData(BUFFER_U8, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int32_t>(bytes.size()));
    return handle;
}

}  // namespace

class Socket : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
        g_network_async_connect = false;
        g_network_connect_timeout_ms = 5000;
    }
    void TearDown() override {
        FreeAllSockets();
        BufferTest::TearDown();
    }
    static int32_t create(int32_t kind) { return static_cast<int32_t>(num(call(F_NetworkCreateSocket, {real(kind)}))); }
};

TEST_F(Socket, LowestFreeSlotIsReusedAndAFullTableRaises) {
    EXPECT_EQ(create(0), 0);
    EXPECT_EQ(create(0), 1);
    EXPECT_EQ(create(0), 2);
    call(F_NetworkDestroy, {real(1)});
    EXPECT_EQ(create(0), 1);
    for (int32_t i = 3; i < SOCKET_SLOTS; ++i) ASSERT_EQ(create(0), i);
    EXPECT_EQ(raised(F_NetworkCreateSocket, {real(0)}), "Cannot allocate any more sockets");
    call(F_NetworkDestroy, {real(5)});
    EXPECT_EQ(create(0), 5);
    EXPECT_EQ(raised(F_NetworkCreateSocket, {real(2)}), "Error: Bluetooth not yet implemented");
}

// The frame's walks stop at the highest slot taken; freeing below it keeps
// it, freeing the top drops it past every free slot under it.
TEST_F(Socket, SlotWalkEndsAtTheHighestSlotTaken) {
    struct Step {
        int32_t destroy;  // -1: create one instead
        int32_t end;
    };
    const Step steps[] = {{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}, {1, 4}, {2, 4}, {3, 1}, {-1, 2}, {0, 2}, {1, 0}, {-1, 1}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].destroy < 0) (void)create(0);
        else call(F_NetworkDestroy, {real(steps[i].destroy)});
        EXPECT_EQ(SocketSlotsEnd(), steps[i].end);
    }
    for (int32_t i = 1; i < SOCKET_SLOTS; ++i) ASSERT_EQ(create(0), i);
    EXPECT_EQ(SocketSlotsEnd(), SOCKET_SLOTS);
    FreeAllSockets();
    EXPECT_EQ(SocketSlotsEnd(), 0);
}

TEST_F(Socket, RefusedAsyncConnectPostsOneFailedConnectResult) {
    const int32_t s = create(0);
    const uint16_t port = closed_port();
    EXPECT_EQ(num(call(F_NetworkConnectRawAsync, {real(s), str("127.0.0.1"), real(port)})), s);
    EXPECT_FALSE(g_network_async_connect);  // restored after the call
    const auto seen = poll_until([](const auto& v) { return has_type(v, 4); }, &SocketAt(s)->os);
    const Seen* result = first_of(seen, 4);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->event.subtype, NETWORKING_SUBTYPE);
    EXPECT_EQ(result->event.number("succeeded"), 0);
    EXPECT_EQ(result->event.number("socket"), s);
    EXPECT_EQ(text(result->event.entries.at("ip")), "127.0.0.1");
    EXPECT_EQ(result->event.number("port"), port);
    EXPECT_EQ(poll_until([](const auto&) { return false; }).size(), 0u);  // exactly one
}

TEST_F(Socket, RefusedWaitingConnectReturnsMinusOne) {
    const int32_t s = create(0);
    EXPECT_EQ(num(call(F_NetworkConnectRaw, {real(s), str("localhost"), real(closed_port())})), -1);
    EXPECT_EQ(raised(F_NetworkConnectRaw, {real(77), str("127.0.0.1"), real(1)}), "Illegal socket index");
}

TEST_F(Socket, RawTcpRoundTripThroughThePoll) {
    auto listener = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t port = listener.value().local_address().value().port();
    const int32_t s = create(0);
    ASSERT_EQ(num(call(F_NetworkConnectRawAsync, {real(s), str("localhost"), real(port)})), s);
    const auto connected = poll_until([](const auto& v) { return has_type(v, 4); }, &SocketAt(s)->os);
    ASSERT_NE(first_of(connected, 4), nullptr);
    EXPECT_EQ(first_of(connected, 4)->event.number("succeeded"), 1);

    std::optional<std::pair<host::net::Socket, host::net::Address>> peer;
    for (int round = 0; round < MAX_ROUNDS && !peer; ++round) {
        host::net::Socket* one[] = {&listener.value()};
        host::net::Readiness ready[1];
        (void)host::net::poll_sockets(one, ready, WAIT_MS);
        peer = std::move(listener.value().accept().value());
    }
    ASSERT_TRUE(peer.has_value());
    host::net::Socket& other = peer->first;

    // Plain bytes: one event holding them all, no message_type.
    ASSERT_FALSE(other.send(std::string_view("hello")).is_error());
    auto seen = poll_until([](const auto& v) { return has_type(v, 3); }, &SocketAt(s)->os);
    ASSERT_NE(first_of(seen, 3), nullptr);
    EXPECT_EQ(first_of(seen, 3)->bytes, "hello");
    EXPECT_EQ(first_of(seen, 3)->event.number("size"), 5);
    EXPECT_EQ(first_of(seen, 3)->event.number("id"), s);
    EXPECT_EQ(first_of(seen, 3)->event.number("port"), port);
    EXPECT_EQ(first_of(seen, 3)->event.entries.count("message_type"), 0u);

    // An engine packet split in two pieces arrives once, without its header.
    std::string packet("\xDE\xC0\xAD\xDE\x0C\x00\x00\x00\x04\x00\x00\x00", 12);
    packet += "ping";
    ASSERT_FALSE(other.send(std::string_view(packet).substr(0, 7)).is_error());
    EXPECT_TRUE(poll_until([](const auto&) { return false; }, &SocketAt(s)->os).empty());
    ASSERT_FALSE(other.send(std::string_view(packet).substr(7)).is_error());
    seen = poll_until([](const auto& v) { return has_type(v, 3); }, &SocketAt(s)->os);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].bytes, "ping");

    // And back: the script's buffer reaches the peer.
    const int32_t buffer = buffer_with("pong!");
    EXPECT_EQ(num(call(F_NetworkSendRaw, {real(s), real(buffer), real(5)})), 5);
    std::string got;
    for (int round = 0; round < MAX_ROUNDS && got.size() < 5; ++round) {
        host::net::Socket* one[] = {&other};
        host::net::Readiness ready[1];
        (void)host::net::poll_sockets(one, ready, WAIT_MS);
        uint8_t bytes[16];
        auto r = other.receive(bytes);
        if (!r.is_error()) got.append(reinterpret_cast<const char*>(bytes), r.value().size);
    }
    EXPECT_EQ(got, "pong!");
    EXPECT_EQ(raised(F_NetworkSendRaw, {real(s), real(buffer), real(5), real(2)}),
              "network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket");
}

TEST_F(Socket, OversizedAnnouncedPacketDisconnectsThePeer) {
    auto listener = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t port = listener.value().local_address().value().port();
    const int32_t s = create(0);
    ASSERT_EQ(num(call(F_NetworkConnectRaw, {real(s), str("127.0.0.1"), real(port)})), 0);
    std::optional<std::pair<host::net::Socket, host::net::Address>> peer;
    for (int round = 0; round < MAX_ROUNDS && !peer; ++round) {
        host::net::Socket* one[] = {&listener.value()};
        host::net::Readiness ready[1];
        (void)host::net::poll_sockets(one, ready, WAIT_MS);
        peer = std::move(listener.value().accept().value());
    }
    ASSERT_TRUE(peer.has_value());
    const std::string huge("\xDE\xC0\xAD\xDE\x0C\x00\x00\x00\xFF\xFF\xFF\x7F", 12);
    ASSERT_FALSE(peer->first.send(std::string_view(huge)).is_error());
    const auto seen = poll_until([&](const auto&) { return !SocketAt(s)->os.is_open(); }, &SocketAt(s)->os);
    EXPECT_FALSE(SocketAt(s)->os.is_open());
    EXPECT_TRUE(seen.empty());
}

TEST_F(Socket, UdpDatagramRoundTrip) {
    const int32_t u = create(1);
    const uint16_t ours = SocketAt(u)->os.local_address().value().port();
    auto peer = host::net::Socket::bind_udp(host::net::Address::loopback_v4(0));
    const uint16_t theirs = peer.value().local_address().value().port();

    const std::string hi = "datagram";
    ASSERT_TRUE(peer.value()
                    .send_to(host::net::Address::loopback_v4(ours),
                             std::span(reinterpret_cast<const uint8_t*>(hi.data()), hi.size()))
                    .value());
    const auto seen = poll_until([](const auto& v) { return has_type(v, 3); }, &SocketAt(u)->os);
    ASSERT_NE(first_of(seen, 3), nullptr);
    EXPECT_EQ(first_of(seen, 3)->bytes, hi);
    EXPECT_EQ(text(first_of(seen, 3)->event.entries.at("ip")), "127.0.0.1");
    EXPECT_EQ(first_of(seen, 3)->event.number("port"), theirs);

    const int32_t buffer = buffer_with("reply");
    EXPECT_EQ(num(call(F_NetworkSendUdpRaw, {real(u), str("127.0.0.1"), real(theirs), real(buffer), real(5)})), 5);
    std::string got;
    for (int round = 0; round < MAX_ROUNDS && got.empty(); ++round) {
        host::net::Socket* one[] = {&peer.value()};
        host::net::Readiness ready[1];
        (void)host::net::poll_sockets(one, ready, WAIT_MS);
        uint8_t bytes[64];
        auto d = peer.value().receive_from(bytes);
        if (!d.is_error() && d.value()) got.assign(reinterpret_cast<const char*>(bytes), d.value()->size);
    }
    EXPECT_EQ(got, "reply");
}
