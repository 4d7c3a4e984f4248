// Servers on loopback driven by a hand-written client: accept, data and
// leave events, the WebSocket upgrade and client frames.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "host/clock.h"
#include "base/ws_frame.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>

using namespace buffer_test;

namespace {

constexpr int MAX_ROUNDS = 300;
constexpr int WAIT_MS = 10;

struct Seen {
    FiredEvent event;
    std::string bytes;
};

std::vector<Seen>* g_sink = nullptr;

const Seen* first_of(const std::vector<Seen>& seen, double type) {
    for (const Seen& s : seen)
        if (s.event.number("type") == type) return &s;
    return nullptr;
}

std::vector<uint8_t> client_frame(base::ws::Opcode op, bool fin, const std::string& payload) {
    std::vector<uint8_t> out;
    const base::ws::MaskKey key{0x11, 0x22, 0x33, 0x44};
    base::ws::append_frame(out, op, fin, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), &key);
    return out;
}

const char* REQUEST =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

}  // namespace

class Server : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
        
        g_sink = &seen;
        state.onEvent = [](PumpState& s) {
            Seen one{s.fired.back(), {}};
            if (one.event.entries.count("buffer") != 0)
                if (const IBuffer* b = GetBuffer(static_cast<int32_t>(one.event.number("buffer"))))
                    one.bytes.assign(reinterpret_cast<const char*>(b->data), static_cast<size_t>(b->size));
            g_sink->push_back(std::move(one));
        };
    }
    void TearDown() override {
        FreeAllSockets();
        
        BufferTest::TearDown();
    }

    int32_t open_server(int32_t kind) {
        const int32_t slot = static_cast<int32_t>(num(call(F_NetworkCreateServerRaw, {real(kind), real(0), real(32)})));
        EXPECT_GE(slot, 0);
        port = static_cast<uint16_t>(SocketAt(slot)->port);
        return slot;
    }

    // One frame's poll and pump, reading nothing from the client side.
    void poll_only() {
        PollSockets();
        pump(state);
    }
    size_t count_of(double type) const {
        size_t n = 0;
        for (const Seen& s : seen) n += s.event.number("type") == type;
        return n;
    }
    // One frame's poll and pump, after waiting briefly on the client.
    void step() {
        if (client.is_open()) {
            host::net::Socket* one[] = {&client};
            host::net::Readiness ready[1];
            (void)host::net::poll_sockets(one, ready, WAIT_MS);
        }
        PollSockets();
        pump(state);
        if (client.is_open()) {
            uint8_t buf[65536];
            for (;;) {
                auto got = client.receive(buf);
                if (got.is_error()) { peer_closed = true; break; }
                from_server.append(reinterpret_cast<const char*>(buf), got.value().size);
                if (got.value().closed) { peer_closed = true; break; }
                if (got.value().size == 0) break;
            }
        }
    }
    bool until(const std::function<bool()>& want) {
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            if (want()) return true;
            step();
        }
        return want();
    }
    bool until_event(double type, size_t count = 1) {
        return until([&] {
            size_t n = 0;
            for (const Seen& s : seen) n += s.event.number("type") == type;
            return n >= count;
        });
    }
    void connect() {
        client = std::move(host::net::Socket::connect_tcp(host::net::Address::loopback_v4(port)).value());
        // Back-to-back small sends must not wait on the server's delayed ACK.
        (void)client.set_no_delay(true);
        ASSERT_TRUE(until([&] {
            auto s = client.connect_state();
            return !s.is_error() && s.value() == host::net::ConnectState::Connected;
        }));
    }
    void send(const std::string& bytes) { ASSERT_FALSE(client.send(bytes).is_error()); }
    void send(const std::vector<uint8_t>& bytes) { ASSERT_FALSE(client.send(bytes).is_error()); }
    void upgrade() {
        connect();
        const std::string request = REQUEST;
        send(request.substr(0, 20));  // split over two reads
        step();
        send(request.substr(20));
        ASSERT_TRUE(until([&] { return from_server.find("\r\n\r\n") != std::string::npos; }));
        ASSERT_TRUE(until_event(1));
    }
    // The next whole server frame, consumed from what the client read.
    bool next_frame(base::ws::Frame& frame, std::string& payload) {
        const bool got = until([&] {
            const auto* p = reinterpret_cast<const uint8_t*>(from_server.data());
            return base::ws::parse_frame(std::span<const uint8_t>(p, from_server.size()), 1 << 20, frame) ==
                   base::ws::Parse::Done;
        });
        if (!got) return false;
        payload.assign(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
        from_server.erase(0, frame.consumed);
        return true;
    }

    PumpState state;
    std::vector<Seen> seen;
    host::net::Socket client;
    std::string from_server;
    bool peer_closed = false;
    uint16_t port = 0;
};

TEST_F(Server, RawTcpClientIsAnnouncedSendsAndLeaves) {
    const int32_t server = open_server(0);
    connect();
    ASSERT_TRUE(until_event(1));
    const Seen* joined = first_of(seen, 1);
    EXPECT_EQ(joined->event.subtype, NETWORKING_SUBTYPE);
    EXPECT_EQ(joined->event.number("id"), server);
    EXPECT_EQ(joined->event.number("port"), port);
    EXPECT_EQ(joined->event.number("other_port"), client.local_address().value().port());
    EXPECT_EQ(text(joined->event.entries.at("ip")), "127.0.0.1");
    const double client_slot = joined->event.number("socket");
    EXPECT_NE(client_slot, server);

    send(std::string("hello"));
    ASSERT_TRUE(until_event(3));
    EXPECT_EQ(first_of(seen, 3)->bytes, "hello");
    EXPECT_EQ(first_of(seen, 3)->event.number("id"), client_slot);

    client.close();
    ASSERT_TRUE(until_event(2));
    EXPECT_EQ(first_of(seen, 2)->event.number("socket"), client_slot);
    EXPECT_EQ(SocketAt(static_cast<int32_t>(client_slot)), nullptr);  // its slot is free again
}

TEST_F(Server, WebSocketUpgradeAnswersWithTheAcceptKey) {
    open_server(6);
    upgrade();
    EXPECT_EQ(from_server,
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
}

TEST_F(Server, FragmentsJoinPingIsAnsweredAndCloseEnds) {
    open_server(6);
    upgrade();
    from_server.clear();
    std::vector<uint8_t> three = client_frame(base::ws::Opcode::Text, false, "ab");
    const auto mid = client_frame(base::ws::Opcode::Continuation, false, "cd");
    const auto last = client_frame(base::ws::Opcode::Continuation, true, "ef");
    three.insert(three.end(), mid.begin(), mid.end());
    three.insert(three.end(), last.begin(), last.end());
    send(three);
    ASSERT_TRUE(until_event(3));
    EXPECT_EQ(first_of(seen, 3)->bytes, "abcdef");
    EXPECT_EQ(first_of(seen, 3)->event.number("message_type"), 2);  // text

    send(client_frame(base::ws::Opcode::Ping, true, "hi"));
    base::ws::Frame frame;
    std::string payload;
    ASSERT_TRUE(next_frame(frame, payload));
    EXPECT_EQ(frame.opcode, base::ws::Opcode::Pong);
    EXPECT_FALSE(frame.masked);
    EXPECT_EQ(payload, "hi");

    send(client_frame(base::ws::Opcode::Close, true, std::string("\x03\xe8", 2)));
    ASSERT_TRUE(next_frame(frame, payload));
    EXPECT_EQ(frame.opcode, base::ws::Opcode::Close);
    EXPECT_EQ(payload, std::string("\x03\xe8", 2));
    ASSERT_TRUE(until_event(2));
    EXPECT_TRUE(until([&] { return peer_closed; }));
}

TEST_F(Server, SeventyThousandByteFrameIsOneEvent) {
    open_server(6);
    upgrade();
    std::string big(70000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    send(client_frame(base::ws::Opcode::Binary, true, big));
    ASSERT_TRUE(until_event(3));
    EXPECT_EQ(first_of(seen, 3)->event.number("size"), 70000);
    EXPECT_EQ(first_of(seen, 3)->event.number("message_type"), 1);  // binary
    EXPECT_EQ(first_of(seen, 3)->bytes, big);
}

TEST_F(Server, AnnouncedSizeOverTheCapDisconnects) {
    open_server(6);
    upgrade();
    // Binary, masked, 64-bit length of 1 TiB: refused from the header alone.
    send(std::string("\x82\xff\x00\x00\x01\x00\x00\x00\x00\x00\x11\x22\x33\x44", 14));
    ASSERT_TRUE(until_event(2));
    EXPECT_TRUE(until([&] { return peer_closed; }));
    EXPECT_EQ(first_of(seen, 3), nullptr);
}

TEST_F(Server, ForeignOriginIsRefusedWithoutAnEvent) {
    open_server(6);
    connect();
    send(std::string("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: a2V5\r\nOrigin: https://example.com\r\n\r\n"));
    ASSERT_TRUE(until([&] { return peer_closed; }));
    EXPECT_EQ(from_server.rfind("HTTP/1.1 403", 0), 0u);
    EXPECT_EQ(first_of(seen, 1), nullptr);
    EXPECT_EQ(first_of(seen, 2), nullptr);
}

TEST_F(Server, ClientLimitsAreChecked) {
    EXPECT_EQ(raised(F_NetworkCreateServerRaw, {real(0), real(0), real(1015)}),
              "Maximum number of clients for server must be less than 1014 on this platform");
    EXPECT_EQ(raised(F_NetworkCreateServerRaw, {real(0), real(0), real(0)}),
              "Maximum number of clients for server cannot be less than 1");
    EXPECT_EQ(raised(F_NetworkCreateServerRaw, {real(7), real(0), real(1)}), "Error: WSS not yet implemented");
}

TEST_F(Server, ClientOverTheLimitIsToldByeAndGetsNoSlot) {
    const int32_t server = static_cast<int32_t>(num(call(F_NetworkCreateServerRaw, {real(0), real(0), real(1)})));
    port = static_cast<uint16_t>(SocketAt(server)->port);
    connect();
    ASSERT_TRUE(until_event(1));
    host::net::Socket second = std::move(host::net::Socket::connect_tcp(host::net::Address::loopback_v4(port)).value());
    std::string bye;
    bool closed = false;
    for (int round = 0; round < MAX_ROUNDS && !closed; ++round) {
        step();
        uint8_t buf[64];
        auto got = second.receive(buf);
        if (got.is_error()) break;
        bye.append(reinterpret_cast<const char*>(buf), got.value().size);
        closed = got.value().closed;
    }
    EXPECT_EQ(bye, "VT:BYE");
    EXPECT_TRUE(closed);
    size_t joined = 0;
    for (const Seen& s : seen) joined += s.event.number("type") == 1;
    EXPECT_EQ(joined, 1u);

    // Destroying the admitted client frees its place for the next one.
    call(F_NetworkDestroy, {real(first_of(seen, 1)->event.number("socket"))});
    host::net::Socket third = std::move(host::net::Socket::connect_tcp(host::net::Address::loopback_v4(port)).value());
    ASSERT_TRUE(until_event(1, 2));
    EXPECT_EQ(first_of(seen, 2), nullptr);  // a destroy posts nothing
}

TEST_F(Server, WebSocketClientLeavingBeforeItsUpgradeIsAnnouncedAsGone) {
    open_server(6);
    connect();
    send(std::string("GET / HTTP/1.1\r\nUpg"));  // never finished
    step();
    client.close();
    ASSERT_TRUE(until_event(2));
    EXPECT_EQ(first_of(seen, 1), nullptr);
}

TEST_F(Server, ListensOnLoopbackUnlessAskedForEveryInterface) {
    struct Case { const char* name; bool all; const char* address; };
    constexpr Case CASES[] = {{"default", false, "127.0.0.1"}, {"every interface", true, "0.0.0.0"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        int32_t slot = -1;
        {
            ServerReachScope reach(c.all);
            slot = static_cast<int32_t>(num(call(F_NetworkCreateServerRaw, {real(6), real(0), real(4)})));
        }
        ASSERT_GE(slot, 0);
        EXPECT_FALSE(g_network_server_all_interfaces);  // the scope ended
        EXPECT_EQ(SocketAt(slot)->os.local_address().value().text(), c.address);
        FreeSocket(slot);
    }
}

TEST_F(Server, SendRawFramesMessagesToWebSocketClients) {
    const int32_t server = open_server(6);
    upgrade();
    from_server.clear();
    const int32_t client_slot = static_cast<int32_t>(first_of(seen, 1)->event.number("socket"));
    const int32_t buffer = CreateBuffer(16, 0, 1);
    std::memcpy(GetBuffer(buffer)->data, "hello", 5);
    struct Case { const char* name; int32_t target; int options; double want; base::ws::Opcode opcode; };
    const Case CASES[] = {
        {"binary by default", client_slot, 0, 5, base::ws::Opcode::Binary},
        {"binary option", client_slot, 1, 5, base::ws::Opcode::Binary},
        {"text option", client_slot, 2, 5, base::ws::Opcode::Text},
        {"the server's own slot", server, 2, -1, base::ws::Opcode::Text},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(num(call(F_NetworkSendRaw, {real(c.target), real(buffer), real(5), real(c.options)})), c.want);
        if (c.want < 0) continue;
        base::ws::Frame frame;
        std::string payload;
        ASSERT_TRUE(next_frame(frame, payload));
        EXPECT_EQ(frame.opcode, c.opcode);
        EXPECT_TRUE(frame.fin);
        EXPECT_FALSE(frame.masked);
        EXPECT_EQ(payload, "hello");
    }
}

// A close is answered with its status code when that code may be sent, else with 1002.
TEST_F(Server, CloseIsAnsweredWithItsCodeOrAProtocolError) {
    open_server(6);
    struct Case { const char* name; std::string payload; std::string answer; };
    const Case CASES[] = {
        {"normal", std::string("\x03\xe8", 2), std::string("\x03\xe8", 2)},
        {"application code with a reason", std::string("\x0f\xa0" "bye", 5), std::string("\x0f\xa0", 2)},
        {"no code", "", ""},
        {"999", std::string("\x03\xe7", 2), std::string("\x03\xea", 2)},
        {"1005 is never sent", std::string("\x03\xed", 2), std::string("\x03\xea", 2)},
        {"1006 is never sent", std::string("\x03\xee", 2), std::string("\x03\xea", 2)},
        {"5000", std::string("\x13\x88", 2), std::string("\x03\xea", 2)},
        {"one byte", std::string("\x03", 1), std::string("\x03\xea", 2)},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        client.close();
        from_server.clear();
        peer_closed = false;
        seen.clear();
        upgrade();
        from_server.clear();
        send(client_frame(base::ws::Opcode::Close, true, c.payload));
        base::ws::Frame frame;
        std::string payload;
        ASSERT_TRUE(next_frame(frame, payload));
        EXPECT_EQ(frame.opcode, base::ws::Opcode::Close);
        EXPECT_EQ(payload, c.answer);
    }
}

// A client that sends pings and never reads is dropped once the pongs waiting for it pass the
// cap; the queue never grows past it.
TEST_F(Server, PingFloodFromAClientThatDoesNotReadIsCapped) {
    open_server(6);
    upgrade();
    const int32_t slot = static_cast<int32_t>(first_of(seen, 1)->event.number("socket"));
    std::vector<uint8_t> batch;
    for (int i = 0; i < 512; ++i) {
        const auto ping = client_frame(base::ws::Opcode::Ping, true, std::string(125, 'p'));
        batch.insert(batch.end(), ping.begin(), ping.end());
    }
    client.set_queue_limit(SIZE_MAX);  // the test's own side keeps pushing
    size_t most_queued = 0;
    size_t pushed = 0;
    for (int round = 0; round < 600 && count_of(2) == 0 && pushed < (256u << 20); ++round) {
        if (client.queued() < batch.size()) {
            if (client.send(batch).is_error()) break;
            pushed += batch.size();
        } else if (client.flush().is_error()) {
            break;
        }
        poll_only();
        if (const zbSocket* socket = SocketAt(slot)) most_queued = std::max(most_queued, socket->os.queued());
    }
    for (int round = 0; round < MAX_ROUNDS && count_of(2) == 0; ++round) poll_only();
    EXPECT_EQ(count_of(2), 1u);
    EXPECT_LE(most_queued, host::net::MAX_QUEUED_BYTES + batch.size());
    EXPECT_NE(debug.text.find("does not read what is sent"), std::string::npos);
}

// A script's messages to a client that does not read hit the same cap: the send past it
// fails and the client is dropped with a leave event.
TEST_F(Server, ScriptSendsToAClientThatDoesNotReadAreCapped) {
    // Sends from event handlers wait in a batch until the pump ends; they count the same.
    struct Case { const char* name; bool inBatch; };
    const Case CASES[] = {{"sent directly", false}, {"sent during a pump", true}};
    const int32_t buffer = CreateBuffer(1 << 20, 0, 1);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const int32_t server = open_server(6);
        seen.clear();
        peer_closed = false;
        upgrade();
        const int32_t slot = static_cast<int32_t>(first_of(seen, 1)->event.number("socket"));
        int sent = 0;
        for (int i = 0; i < 64; ++i) {
            std::optional<WebSocketSendBatch> batch;
            if (c.inBatch) batch.emplace();
            if (num(call(F_NetworkSendRaw, {real(slot), real(buffer), real(1 << 20)})) < 0) break;
            ++sent;
            batch.reset();
            poll_only();
        }
        EXPECT_LT(sent, 64);
        for (int round = 0; round < MAX_ROUNDS && count_of(2) == 0; ++round) poll_only();
        EXPECT_EQ(count_of(2), 1u);
        EXPECT_EQ(SocketAt(slot), nullptr);
        client.close();
        FreeSocket(server);
    }
}

// Connections that never finish their upgrade or login are closed after the handshake time,
// unannounced.
TEST_F(Server, UnfinishedHandshakesAreClosedInTime) {
    host::FakeClock clock(host::monotonic_us());
    host::set_clock(&clock);
    struct Restore { ~Restore() { host::set_clock(nullptr); } } restore;
    struct Case { const char* name; int32_t kind; TRoutine create; };
    const Case CASES[] = {
        {"websocket upgrade", 6, F_NetworkCreateServerRaw},
        {"engine login", 0, F_NetworkCreateServer},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        seen.clear();
        debug.text.clear();
        const int32_t server = static_cast<int32_t>(num(call(c.create, {real(c.kind), real(0), real(2)})));
        ASSERT_GE(server, 0);
        port = static_cast<uint16_t>(SocketAt(server)->port);
        std::vector<host::net::Socket> idle;
        for (int i = 0; i < 2; ++i) idle.push_back(std::move(host::net::Socket::connect_tcp(host::net::Address::loopback_v4(port)).value()));
        ASSERT_FALSE(idle[1].send(std::string("GET / HTTP/1.1\r\n")).is_error());  // starts, never finishes
        auto connected = [&] {
            size_t n = 0;
            for (size_t at = 0; (at = debug.text.find("Connected", at)) != std::string::npos; ++at) ++n;
            return n;
        };
        for (int round = 0; round < MAX_ROUNDS && connected() < 2; ++round) poll_only();
        ASSERT_EQ(connected(), 2u);

        clock.advance_us(int64_t{g_network_handshake_timeout_ms} * 1000 - 1000);
        poll_only();
        clock.advance_us(2000);
        poll_only();
        for (host::net::Socket& s : idle) {
            bool closed = false;
            for (int round = 0; round < MAX_ROUNDS && !closed; ++round) {
                uint8_t buf[256];
                auto got = s.receive(buf);
                closed = got.is_error() || got.value().closed;
                if (!closed) {
                    host::net::Socket* one[] = {&s};
                    host::net::Readiness ready[1];
                    (void)host::net::poll_sockets(one, ready, WAIT_MS);
                }
            }
            EXPECT_TRUE(closed);
        }
        EXPECT_EQ(first_of(seen, 1), nullptr);
        EXPECT_EQ(first_of(seen, 2), nullptr);
        EXPECT_NE(debug.text.find("handshake not finished in time"), std::string::npos);
        FreeSocket(server);
    }
}

// Messages the event handlers send go out together when the pump ends, in
// the order they were sent; a client destroyed before then still gets them
// first, then the close.
TEST_F(Server, MessagesSentDuringOnePumpLeaveInOrder) {
    const int32_t buffer = CreateBuffer(16, 0, 1);
    struct Case { const char* name; bool destroyInBatch; };
    const Case CASES[] = {{"the batch ends", false}, {"destroyed within the batch", true}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const int32_t server = open_server(6);
        seen.clear();
        from_server.clear();
        peer_closed = false;
        upgrade();
        from_server.clear();
        const int32_t clientSlot = static_cast<int32_t>(first_of(seen, 1)->event.number("socket"));
        {
            const WebSocketSendBatch batch;
            for (const char* text : {"one", "two", "three"}) {
                std::memcpy(GetBuffer(buffer)->data, text, std::strlen(text));
                EXPECT_EQ(num(call(F_NetworkSendRaw, {real(clientSlot), real(buffer), real(std::strlen(text)), real(2)})),
                          static_cast<double>(std::strlen(text)));
            }
            if (c.destroyInBatch) call(F_NetworkDestroy, {real(clientSlot)});
        }
        for (const char* want : {"one", "two", "three"}) {
            base::ws::Frame frame;
            std::string payload;
            ASSERT_TRUE(next_frame(frame, payload)) << want;
            EXPECT_EQ(payload, want);
        }
        if (c.destroyInBatch) { EXPECT_TRUE(until([&] { return peer_closed; })); }
        client.close();
        FreeSocket(server);
    }
}
