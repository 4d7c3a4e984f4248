// Engine-framed networking on loopback: the handshake from both ends, the
// packet header, engine and UDP servers, datagrams with headers, the
// remaining built-ins' checks, and reliable UDP.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_Reliable.h"
#include "host/clock.h"
#include "base/ws_frame.h"
#include "peers/echo_driver.h"

#include <cstring>
#include <functional>
#include <string>

using namespace buffer_test;

namespace {

constexpr int MAX_ROUNDS = 400;
constexpr int WAIT_MS = 5;

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes packet(const std::string& payload) {
    Bytes out;
    AppendEnginePacket(out, bytes_of(payload));
    return out;
}

Bytes reliable_datagram(uint8_t type, uint32_t sequence, const std::string& body) {
    Bytes out(RELIABLE_HEADER_SIZE);
    out[4] = type;
    WriteU32LE(out.data() + 8, sequence);
    out.insert(out.end(), body.begin(), body.end());
    WriteU32LE(out.data(), ReliableChecksum(std::span<const uint8_t>(out).subspan(4)));
    return out;
}

int32_t buffer_with(const std::string& bytes) {
    const int32_t handle = CreateBuffer(static_cast<int32_t>(bytes.size()), buffer_fixed, 1);
    std::memcpy(GetBuffer(handle)->data, bytes.data(), bytes.size());
    return handle;
}

// Everything a test-side socket has received so far.
void drain(host::net::Socket& s, Bytes& into) {
    uint8_t buf[65536];
    for (;;) {
        auto got = s.receive(buf);
        if (got.is_error() || got.value().size == 0) return;
        into.insert(into.end(), buf, buf + got.value().size);
    }
}

}  // namespace

class EngineNet : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
        driver.echo = false;
        m_timeout = g_network_connect_timeout_ms;
    }
    void TearDown() override {
        FreeAllSockets();
        g_network_connect_timeout_ms = m_timeout;
        host::set_clock(nullptr);
        BufferTest::TearDown();
    }

    bool until(const std::function<bool()>& want) {
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            if (want()) return true;
            driver.frame(WAIT_MS);
        }
        return want();
    }
    int32_t create(TRoutine fn, std::initializer_list<Value> args) { return static_cast<int32_t>(num(call(fn, args))); }
    int32_t server(int32_t kind) { return create(F_NetworkCreateServer, {real(kind), real(0), real(4)}); }
    uint16_t local_port(int32_t slot) { return SocketAt(slot)->os.local_address().value().port(); }
    host::net::Socket tcp_to(uint16_t port) {
        auto s = std::move(host::net::Socket::connect_tcp(host::net::Address::loopback_v4(port)).value());
        (void)s.set_no_delay(true);
        return s;
    }

    peers::EchoDriver driver;

private:
    int32_t m_timeout = 0;
};

TEST_F(EngineNet, EngineClientAndServerShakeHandsAndExchangePackets) {
    const int32_t srv = server(eSocketType_tcp);
    const int32_t client = create(F_NetworkCreateSocket, {real(eSocketType_tcp)});
    // Waiting connect: the server of this same program is polled meanwhile.
    EXPECT_EQ(num(call(F_NetworkConnect, {real(client), str("localhost"), real(local_port(srv))})), 0);
    ASSERT_TRUE(until([&] { return driver.count(1) == 1; }));
    const int32_t accepted = static_cast<int32_t>(driver.nth(1, 0)->number("socket"));

    const int32_t hello = buffer_with("hello");
    EXPECT_EQ(num(call(F_NetworkSendPacket, {real(client), real(hello), real(5)})), 17);  // header included
    EXPECT_EQ(num(call(F_NetworkSendPacket, {real(accepted), real(hello), real(5)})), 17);
    ASSERT_TRUE(until([&] { return driver.count(3) == 2; }));
    for (size_t i = 0; i < 2; ++i) {
        const peers::NetEvent& data = *driver.nth(3, i);
        EXPECT_EQ(data.bytes, "hello");
        EXPECT_EQ(data.number("size"), 5);
        EXPECT_TRUE(data.number("id") == client || data.number("id") == accepted);
    }

    // Without waiting: one type-4 result once the handshake is done.
    const int32_t later = create(F_NetworkCreateSocket, {real(eSocketType_tcp)});
    EXPECT_EQ(num(call(F_NetworkConnectAsync, {real(later), str("127.0.0.1"), real(local_port(srv))})), later);
    EXPECT_FALSE(g_network_async_connect);
    ASSERT_TRUE(until([&] { return driver.count(4) == 1 && driver.count(1) == 2; }));
    EXPECT_EQ(driver.nth(4, 0)->number("succeeded"), 1);
    EXPECT_EQ(driver.nth(4, 0)->number("socket"), later);
}

// A stand-in server that greets and answers as told.
TEST_F(EngineNet, ClientHandshakeFailsOnAnyMismatchOrSilence) {
    struct Case {
        const char* name;
        bool bad_greeting;
        int answer_size_word;  // 0: never answer
        double succeeded;
        const char* console;
    };
    constexpr Case CASES[] = {
        {"good", false, 12, 1, "Handshake completed."},
        {"greeting's last byte differs", true, 12, 0, "Handshake step 1 failed (format mismatch)"},
        {"answer size 13", false, 13, 0, "ProcessVTSHandshakeData2 failed SIG1"},
        {"no answer", false, 0, 0, "Handshake step 2 timed out"},
    };
    g_network_connect_timeout_ms = 300;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        driver.events.clear();
        debug.text.clear();
        auto listener = std::move(host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0)).value());
        const int32_t sock = create(F_NetworkCreateSocket, {real(eSocketType_tcp)});
        ASSERT_EQ(num(call(F_NetworkConnectAsync, {real(sock), str("127.0.0.1"), real(listener.local_address().value().port())})), sock);
        host::net::Socket peer;
        Bytes heard;
        bool answered = false;
        ASSERT_TRUE(until([&] {
            if (!peer.is_open())
                if (auto got = listener.accept(); !got.is_error() && got.value().has_value()) {
                    peer = std::move(got.value()->first);
                    Bytes greeting(VTS_GREETING, VTS_GREETING + VTS_GREETING_SIZE);
                    if (c.bad_greeting) greeting.back() = '!';
                    (void)peer.send(greeting);
                }
            if (peer.is_open()) drain(peer, heard);
            if (peer.is_open() && !answered && heard.size() >= VTS_REPLY_SIZE && c.answer_size_word != 0) {
                auto answer = HandshakeAnswer();
                WriteU32LE(answer.data() + 8, static_cast<uint32_t>(c.answer_size_word));
                (void)peer.send(answer);
                answered = true;
            }
            return driver.count(4) == 1;
        }));
        EXPECT_EQ(driver.nth(4, 0)->number("succeeded"), c.succeeded);
        EXPECT_NE(debug.text.find(c.console), std::string::npos) << debug.text;
        if (!c.bad_greeting) {
            EXPECT_TRUE(IsHandshakeReply(heard));
        }
        FreeSocket(sock);
    }
}

TEST_F(EngineNet, ServerAnnouncesOnlyClientsWithTheRightReply) {
    struct Case { const char* name; Bytes reply; bool split; size_t joined; };
    const auto good = HandshakeReply();
    Bytes wrong(good.begin(), good.end());
    wrong[0] ^= 1;
    const Case CASES[] = {
        {"reply in two pieces", Bytes(good.begin(), good.end()), true, 1},
        {"wrong first word", wrong, false, 0},
    };
    const int32_t srv = server(eSocketType_tcp);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        driver.events.clear();
        host::net::Socket client = tcp_to(local_port(srv));
        Bytes heard;
        ASSERT_TRUE(until([&] { drain(client, heard); return heard.size() >= VTS_GREETING_SIZE; }));
        EXPECT_EQ(0, std::memcmp(heard.data(), VTS_GREETING, VTS_GREETING_SIZE));
        heard.clear();
        const size_t first = c.split ? 7 : c.reply.size();
        (void)client.send(std::span<const uint8_t>(c.reply).first(first));
        driver.frame(WAIT_MS);
        (void)client.send(std::span<const uint8_t>(c.reply).subspan(first));
        bool closed = false;
        until([&] {
            uint8_t buf[64];
            auto got = client.receive(buf);
            if (!got.is_error()) heard.insert(heard.end(), buf, buf + got.value().size);
            closed = got.is_error() || got.value().closed;
            return closed || (driver.count(1) == c.joined && heard.size() >= VTS_ANSWER_SIZE);
        });
        EXPECT_EQ(driver.count(1), c.joined);
        EXPECT_EQ(closed, c.joined == 0);
        if (c.joined == 1) {
            const auto answer = HandshakeAnswer();
            EXPECT_EQ(heard, Bytes(answer.begin(), answer.end()));
        } else {
            EXPECT_NE(debug.text.find("ERROR: login failed"), std::string::npos);
        }
    }
}

TEST_F(EngineNet, WebSocketEngineServerGreetsAfterTheUpgrade) {
    const int32_t srv = server(eSocketType_ws);
    host::net::Socket client = tcp_to(local_port(srv));
    (void)client.send(std::string_view("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
    Bytes heard;
    base::ws::Frame frame;
    std::string head;
    // The next server frame, consumed from what the client heard.
    auto next_frame = [&](std::string& payload) {
        const bool got = until([&] {
            drain(client, heard);
            if (head.empty()) {
                const std::string all = text_of(heard);
                const size_t end = all.find("\r\n\r\n");
                if (end == std::string::npos) return false;
                head = all.substr(0, end + 4);
                heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(end + 4));
            }
            return base::ws::parse_frame(heard, 1 << 20, frame) == base::ws::Parse::Done;
        });
        if (!got) return false;
        payload.assign(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
        heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(frame.consumed));
        return true;
    };
    const base::ws::MaskKey key{1, 2, 3, 4};
    auto send_binary = [&](std::span<const uint8_t> payload) {
        Bytes out;
        base::ws::append_frame(out, base::ws::Opcode::Binary, true, payload, &key);
        (void)client.send(out);
    };

    std::string payload;
    ASSERT_TRUE(next_frame(payload));
    EXPECT_EQ(head.rfind("HTTP/1.1 101", 0), 0u);
    EXPECT_EQ(frame.opcode, base::ws::Opcode::Binary);
    EXPECT_EQ(payload, std::string(VTS_GREETING, VTS_GREETING_SIZE));
    EXPECT_EQ(driver.count(1), 0u);  // not before the reply

    send_binary(HandshakeReply());
    ASSERT_TRUE(next_frame(payload));
    const auto answer = HandshakeAnswer();
    EXPECT_EQ(payload, std::string(answer.begin(), answer.end()));
    ASSERT_TRUE(until([&] { return driver.count(1) == 1; }));
    const int32_t accepted = static_cast<int32_t>(driver.nth(1, 0)->number("socket"));

    send_binary(packet("ping!"));
    ASSERT_TRUE(until([&] { return driver.count(3) == 1; }));
    EXPECT_EQ(driver.nth(3, 0)->bytes, "ping!");
    EXPECT_EQ(driver.nth(3, 0)->number("message_type"), 1);

    const int32_t buffer = buffer_with("pong!");
    EXPECT_EQ(num(call(F_NetworkSendPacket, {real(accepted), real(buffer), real(5)})), 5);
    ASSERT_TRUE(next_frame(payload));
    EXPECT_EQ(payload, text_of(packet("pong!")));
}

TEST_F(EngineNet, UdpServerReportsDatagramsUnderItsSlot) {
    const int32_t srv = server(eSocketType_udp);
    ASSERT_GE(srv, 0);
    auto peer = std::move(host::net::Socket::bind_udp(host::net::Address::loopback_v4(0)).value());
    const Bytes datagram = packet("over udp");
    ASSERT_TRUE(peer.send_to(host::net::Address::loopback_v4(local_port(srv)), datagram).value());
    ASSERT_TRUE(until([&] { return driver.count(3) == 1; }));
    const peers::NetEvent& data = *driver.nth(3, 0);
    EXPECT_EQ(data.number("id"), srv);
    EXPECT_EQ(data.bytes, "over udp");  // header stripped
    EXPECT_EQ(data.ip, "127.0.0.1");
    EXPECT_EQ(data.number("port"), peer.local_address().value().port());
}

TEST_F(EngineNet, UdpSendsWithAndWithoutTheHeader) {
    const int32_t sock = create(F_NetworkCreateSocket, {real(eSocketType_udp)});
    auto peer = std::move(host::net::Socket::bind_udp(host::net::Address::loopback_v4(0)).value());
    const double to = peer.local_address().value().port();
    const int32_t buffer = buffer_with("datagram");
    struct Case { const char* name; TRoutine fn; const char* address; double want; Bytes heard; };
    const Case CASES[] = {
        {"with header", F_NetworkSendUdp, "127.0.0.1", 20, packet("datagram")},
        {"raw", F_NetworkSendUdpRaw, "localhost", 8, bytes_of("datagram")},
        {"name that does not resolve", F_NetworkSendUdp, "no-such-host.invalid", -1, {}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(num(call(c.fn, {real(sock), str(c.address), real(to), real(buffer), real(8)})), c.want);
        if (c.want < 0) continue;
        uint8_t buf[256];
        std::optional<host::net::Datagram> got;
        ASSERT_TRUE(until([&] { got = peer.receive_from(buf).value(); return got.has_value(); }));
        EXPECT_EQ(Bytes(buf, buf + got->size), c.heard);
    }
}

TEST_F(EngineNet, BuiltinChecksAndSettings) {
    const int32_t tcp = create(F_NetworkCreateSocket, {real(eSocketType_tcp)});
    const int32_t srv = server(eSocketType_tcp);
    const int32_t buffer = buffer_with("x");
    struct Raise { const char* name; TRoutine fn; std::vector<Value> args; const char* text; };
    const Raise RAISES[] = {
        {"connect with two arguments", F_NetworkConnect, {real(tcp), str("127.0.0.1")}, "Illegal argument count"},
        {"connect to a server's slot", F_NetworkConnect, {real(srv), str("127.0.0.1"), real(1)}, "Illegal socket index"},
        {"async connect, free slot", F_NetworkConnectAsync, {real(900), str("127.0.0.1"), real(1)}, "Illegal socket index"},
        {"broadcast without a buffer", F_NetworkSendBroadcast, {real(tcp), real(9), real(999), real(1)}, "Illegal Buffer ID"},
        {"unknown config option", F_NetworkSetConfig, {real(5), real(0)}, "network_set_config : unknown parameter"},
        {"reliable on a server", F_NetworkSetConfig, {real(2), real(srv)}, "unable to enable reliable UDP on a server it must be a socket"},
        {"unreliable on a server", F_NetworkSetConfig, {real(3), real(srv)}, "unable to disable reliable UDP on a server it must be a socket"},
    };
    for (const Raise& c : RAISES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_test::raised_message([&] { call_builtin(c.fn, std::span<const Value>(c.args)); }), c.text);
    }
    struct Result { const char* name; TRoutine fn; std::vector<Value> args; double want; };
    const Result RESULTS[] = {
        {"time-out on a free slot", F_NetworkSetTimeout, {real(900), real(10), real(10)}, 0},
        {"time-out before the socket exists", F_NetworkSetTimeout, {real(tcp), real(10), real(10)}, -1},
        {"time-out on a server", F_NetworkSetTimeout, {real(srv), real(10), real(10)}, 0},
        {"linger on a free slot", F_NetworkSetConfig, {real(4), real(900)}, 0},
        {"linger on a server", F_NetworkSetConfig, {real(4), real(srv)}, 0},
        {"broadcast on a free slot", F_NetworkSendBroadcast, {real(900), real(9), real(buffer), real(1)}, -1},
        {"packet on a socket not connected", F_NetworkSendPacket, {real(tcp), real(buffer), real(1)}, -1},
    };
    for (const Result& c : RESULTS) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(num(call_builtin(c.fn, std::span<const Value>(c.args))), c.want);
    }
    EXPECT_EQ(num(call(F_NetworkSetConfig, {real(2), real(tcp)})), 0);
    EXPECT_TRUE(SocketAt(tcp)->reliable);
    EXPECT_EQ(num(call(F_NetworkSetConfig, {real(3), real(tcp)})), 0);
    EXPECT_FALSE(SocketAt(tcp)->reliable);
}

class ReliableUdp : public EngineNet {
protected:
    void SetUp() override {
        EngineNet::SetUp();
        sock = create(F_NetworkCreateSocket, {real(eSocketType_udp)});
        call(F_NetworkSetConfig, {real(2), real(sock)});
        peer = std::move(host::net::Socket::bind_udp(host::net::Address::loopback_v4(0)).value());
        to_engine = host::net::Address::loopback_v4(SocketAt(sock)->os.local_address().value().port());
    }
    void send(const Bytes& datagram) { ASSERT_TRUE(peer.send_to(to_engine, datagram).value()); }
    // The next datagram the engine sent the peer, or empty.
    Bytes heard() {
        uint8_t buf[4096];
        std::optional<host::net::Datagram> got;
        if (!until([&] { got = peer.receive_from(buf).value(); return got.has_value(); })) return {};
        return Bytes(buf, buf + got->size);
    }

    int32_t sock = -1;
    host::net::Socket peer;
    host::net::Address to_engine;
};

TEST_F(ReliableUdp, BadAndRepeatedDatagramsAreDropped) {
    Bytes corrupt = reliable_datagram(RELIABLE_DATA, 7, "payload");
    corrupt.back() ^= 0x20;
    struct Case { const char* name; std::vector<Bytes> sent; size_t events; const char* console; };
    const Case CASES[] = {
        {"one changed byte", {corrupt}, 0, "does not match, discarding!"},
        {"the same datagram twice", {reliable_datagram(RELIABLE_DATA, 8, "once"), reliable_datagram(RELIABLE_DATA, 8, "once")}, 1,
         "Already received packet 8 from 127.0.0.1:"},
        {"unknown type", {reliable_datagram(3, 9, "what")}, 0, "(unknown type).  discarding!"},
        {"plain", {reliable_datagram(RELIABLE_PLAIN, 0, "plain")}, 1, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        driver.events.clear();
        debug.text.clear();
        for (const Bytes& d : c.sent) send(d);
        // A marker datagram after the case: once it is in, the case's datagrams were read.
        send(reliable_datagram(RELIABLE_PLAIN, 0, "marker"));
        ASSERT_TRUE(until([&] { return !driver.events.empty() && driver.events.back().bytes.find("marker") != std::string::npos; }));
        EXPECT_EQ(driver.count(3), c.events + 1);
        EXPECT_NE(debug.text.find(c.console), std::string::npos) << debug.text;
    }
    // Type 0 starts its payload at offset 8, so the sequence word shows.
    EXPECT_EQ(driver.nth(3, 0)->bytes, std::string(4, '\0') + "plain");
}

TEST_F(ReliableUdp, FullRingIsAcknowledgedAtOnce) {
    for (uint32_t n = 1; n <= 255; ++n) send(reliable_datagram(RELIABLE_DATA, 1000 + n, "d"));
    const Bytes ack = heard();
    ASSERT_EQ(ack.size(), RELIABLE_HEADER_SIZE + 255 * 4);
    EXPECT_EQ(ack[4], RELIABLE_ACK);
    EXPECT_EQ(ReadU32LE(ack.data()), ReliableChecksum(std::span<const uint8_t>(ack).subspan(4)));
    for (uint32_t i = 0; i < 255; ++i) EXPECT_EQ(ReadU32LE(ack.data() + 12 + 4 * i), 1001 + i);
    EXPECT_EQ(driver.count(3), 255u);
}

TEST_F(ReliableUdp, UnacknowledgedDataIsSentAgainAfterThreeSeconds) {
    host::FakeClock clock(1'000'000);
    host::set_clock(&clock);
    const int32_t buffer = buffer_with("again");
    EXPECT_EQ(num(call(F_NetworkSendUdp, {real(sock), str("127.0.0.1"), real(peer.local_address().value().port()), real(buffer), real(5)})), 5);
    const Bytes first = heard();
    ASSERT_EQ(first.size(), RELIABLE_HEADER_SIZE + 5);
    EXPECT_EQ(first[4], RELIABLE_DATA);

    clock.advance_us(2'900'000);
    driver.frame(0);
    uint8_t buf[64];
    EXPECT_FALSE(peer.receive_from(buf).value().has_value());  // not yet due
    clock.advance_us(200'000);
    EXPECT_EQ(heard(), first);

    // Acknowledged: no more resends.
    Bytes ack = reliable_datagram(RELIABLE_ACK, 1, "");
    ack.resize(RELIABLE_HEADER_SIZE + 4);
    WriteU32LE(ack.data() + 12, ReadU32LE(first.data() + 8));
    WriteU32LE(ack.data(), ReliableChecksum(std::span<const uint8_t>(ack).subspan(4)));
    send(ack);
    clock.advance_us(100'000);
    ASSERT_TRUE(until([&] { return SocketAt(sock)->os.pending_bytes() == 0; }));
    driver.frame(0);
    clock.advance_us(3'100'000);
    driver.frame(0);
    // The engine acknowledges the peer's acknowledgement, but never resends the data.
    while (auto got = peer.receive_from(buf).value()) EXPECT_NE(buf[4], RELIABLE_DATA);
}

namespace {

std::vector<std::string>* g_split_sink = nullptr;

// The data events SplitPackets posted for `in`, fed whole or byte by byte.
std::vector<std::string> split(const Bytes& in, bool byte_by_byte) {
    zbSocket socket;
    if (byte_by_byte)
        for (const uint8_t& b : in) SplitPackets(&socket, std::span<const uint8_t>(&b, 1), -1);
    else
        SplitPackets(&socket, in, -1);
    std::vector<std::string> got;
    g_split_sink = &got;
    PumpState state;
    state.onEvent = [](PumpState& s) {
        const IBuffer* b = GetBuffer(static_cast<int32_t>(s.fired.back().number("buffer")));
        g_split_sink->push_back(b != nullptr && b->size > 0 ? std::string(reinterpret_cast<const char*>(b->data), size_t(b->size)) : "");
    };
    pump(state);
    return got;
}

}  // namespace

TEST_F(EngineNet, StreamBytesAreCutAtEngineHeaders) {
    Bytes short_header = packet("abc");
    WriteU32LE(short_header.data() + 4, 11);
    Bytes unfinished = packet("later");
    unfinished.pop_back();
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Packets come out the same however the reads cut them; bare bytes are
    // one event per read, so those cases run whole only.
    struct Case { const char* name; Bytes in; std::vector<std::string> events; bool packets_only; };
    const Case CASES[] = {
        {"plain bytes are one event", bytes_of("hello"), {"hello"}, false},
        {"two packets in one read", join({packet("a"), packet("bc")}), {"a", "bc"}, true},
        {"an empty packet, then another", join({packet(""), packet("xyz")}), {"", "xyz"}, true},
        {"an empty packet, then plain bytes", join({packet(""), bytes_of("xyz")}), {"", "xyz"}, false},
        {"header size 11 is no header", short_header, {text_of(short_header)}, false},
        {"a packet still on its way", unfinished, {}, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(c.in, false), c.events);
        if (c.packets_only) {
            EXPECT_EQ(split(c.in, true), c.events) << "byte by byte";
        }
    }
}

TEST_F(EngineNet, SocketsMadeWithAPortUseIt) {
    auto listener = std::move(host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0)).value());
    const uint16_t taken = listener.local_address().value().port();
    // A free port: bound once by us, then given back.
    auto probe = std::move(host::net::Socket::bind_tcp(host::net::Address::any_v4(0)).value());
    const uint16_t free_port = probe.local_address().value().port();
    probe.close();

    const int32_t tcp = create(F_NetworkCreateSocketExt, {real(eSocketType_tcp), real(free_port)});
    ASSERT_GE(tcp, 0);
    EXPECT_EQ(SocketAt(tcp)->os.local_address().value().port(), free_port);
    EXPECT_EQ(num(call(F_NetworkConnectRaw, {real(tcp), str("127.0.0.1"), real(taken)})), 0);
    std::optional<std::pair<host::net::Socket, host::net::Address>> peer;
    ASSERT_TRUE(until([&] { peer = std::move(listener.accept().value()); return peer.has_value(); }));
    EXPECT_EQ(peer->second.port(), free_port);  // the peer sees the chosen port

    // A port a listener holds cannot be had; the slot is given back.
    const int32_t before = AllocSocketSlot();
    FreeSocket(before);
    EXPECT_EQ(create(F_NetworkCreateSocketExt, {real(eSocketType_tcp), real(taken)}), -1);
    EXPECT_EQ(SocketAt(before), nullptr);
}

TEST_F(EngineNet, NetworkDebugDumpsReceivedBytes) {
    bool& on = GetCommandLineSettings().networkDebug;
    const bool saved = on;
    struct Case { const char* name; bool debug; std::string bytes; const char* dump; };
    const Case CASES[] = {
        {"off", false, "ab", ""},
        {"letters, digits and others", true, std::string("a1 \x01", 4), "RCV : 00000000 ::  61 31 20 01\t a 1 . .\n"},
        {"a second line after 16 bytes", true, std::string(17, 'x'),
         "RCV : 00000000 ::  78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78\t x x x x x x x x x x x x x x x x\n"
         "00000010 ::  78\t x\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        on = c.debug;
        debug.text.clear();
        zbSocket socket;
        PostDataEvent(&socket, c.bytes.size(), reinterpret_cast<const uint8_t*>(c.bytes.data()), -1);
        EXPECT_EQ(debug.text, c.dump);
        pump();
    }
    on = saved;
}
