// WebSocket client sockets (kinds 6 and 7) through the network built-ins and
// the poll, against the websockets library's server and a misbehaving one.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/Files/Networking/Networking_WsClient.h"
#include "host/net/net_socket.h"
#include "host/net/tls_trust.h"
#include "peers/echo_driver.h"
#include "peers/peer_helpers.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

using namespace buffer_test;

namespace {

constexpr int32_t WAIT_MS = 10000;

struct Seen {
    FiredEvent event;
    std::string bytes;
};

std::vector<Seen>* g_seen = nullptr;

void keep(PumpState& s) {
    Seen one{s.fired.back(), {}};
    if (one.event.entries.count("buffer") != 0)
        if (const IBuffer* b = GetBuffer(static_cast<int32_t>(one.event.number("buffer"))))
            one.bytes.assign(reinterpret_cast<const char*>(b->data), static_cast<size_t>(b->size));
    g_seen->push_back(std::move(one));
}

size_t count_type(const std::vector<Seen>& seen, double type) {
    size_t n = 0;
    for (const Seen& s : seen) n += s.event.number("type") == type;
    return n;
}

// Polls and pumps until `count` events of the type came; between rounds it
// waits on the socket's client (opening, or a message or close).
std::vector<Seen> events_until(int32_t slot, double type, size_t count) {
    std::vector<Seen> seen;
    g_seen = &seen;
    PumpState state;
    state.onEvent = keep;
    for (int round = 0; round < 50 && count_type(seen, type) < count; ++round) {
        PollSockets();
        pump(state);
        if (count_type(seen, type) >= count) break;
        zbSocket* socket = SocketAt(slot);
        if (socket == nullptr || socket->ws_client == nullptr) continue;
        if (socket->opening) socket->ws_client->WaitOpen(100);
        else if (!socket->ws_client->WaitActivity(WAIT_MS)) break;
    }
    g_seen = nullptr;
    return seen;
}

int32_t buffer_with(const std::string& bytes) {
    const int32_t handle = CreateBuffer(static_cast<int32_t>(bytes.size()), buffer_fixed, 1);
    GetBuffer(handle)->WriteData(BUFFER_U8, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int32_t>(bytes.size()));
    return handle;
}

uint16_t closed_port() {
    auto listener = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t port = listener.value().local_address().value().port();
    listener.value().close();
    return port;
}

}  // namespace

TEST(WebSocketUrl, ParsesAsTheConnectExpects) {
    struct Case {
        const char* text;
        bool secureByDefault;
        bool ok;
        int32_t secure;
        const char* host;
        int32_t port;
        const char* path;
    };
    const Case cases[] = {
        {"wss://irc.example.org/chat", false, true, 1, "irc.example.org", 443, "/chat"},
        {"ws://example.org:8080", true, true, 0, "example.org", 8080, "/"},
        {"example.org/socket?x=1", true, true, 1, "example.org", 443, "/socket?x=1"},
        {"example.org", false, true, 0, "example.org", 80, "/"},
        {"ws:///x", false, true, 0, "x", 80, "/"},
        {"ab", true, true, 1, "ab", 443, "/"},
        {"http://example.org/", false, false, 0, "", 0, ""},
        {"WS://example.org/", false, false, 0, "", 0, ""},
        {"example.org:99999", false, false, 0, "", 0, ""},
        {"example.org:", false, false, 0, "", 0, ""},
        {"example.org:80x", false, false, 0, "", 0, ""},
        {"wss://", false, false, 0, "", 0, ""},
        {"", false, false, 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WebSocketURL url;
        std::string error;
        ASSERT_EQ(ParseWebSocketURL(c.text, c.secureByDefault, url, &error), c.ok);
        if (!c.ok) {
            EXPECT_EQ(error, std::string("Invalid WebSocket URL '") + c.text + "'");
            continue;
        }
        EXPECT_EQ(url.secure, c.secure);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path, c.path);
    }
}

class WsSocket : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
        g_network_async_connect = false;
        g_network_connect_timeout_ms = WAIT_MS;
    }
    void TearDown() override {
        FreeAllSockets();
        host::tls::set_test_ca_bundle("");
        BufferTest::TearDown();
    }

    uint16_t start(const std::string& script, bool tls) {
        std::vector<std::string> argv{"/usr/bin/python3", peers::script(script.c_str())};
        if (tls) {
            EXPECT_TRUE(peers::make_test_certificate(folder.path()));
            argv.insert(argv.end(), {"--tls", folder / "cert.pem", folder / "key.pem"});
        }
        m_peers.push_back(std::make_unique<peers::PeerProcess>(argv));
        const std::string port = peers::first_line(*m_peers.back());
        EXPECT_FALSE(port.empty());
        return port.empty() ? 0 : static_cast<uint16_t>(std::stoi(port));
    }
    static int32_t create(int32_t kind) { return static_cast<int32_t>(num(call(F_NetworkCreateSocket, {real(kind)}))); }
    static double send(int32_t s, const std::string& bytes, int32_t options) {
        return num(call(F_NetworkSendRaw, {real(s), real(buffer_with(bytes)), real(static_cast<double>(bytes.size())),
                                           real(options)}));
    }

private:
    std::vector<std::unique_ptr<peers::PeerProcess>> m_peers;
};

// ws with the waiting connect, wss with the asynchronous one (and a ws URL
// that a kind-7 socket upgrades): messages go out as sent and come back as
// Networking events with their message type.
TEST_F(WsSocket, MessagesRoundTripOverWsAndWss) {
    const uint16_t ws_port = start("ws_server_peer.py", false);
    const uint16_t wss_port = start("ws_server_peer.py", true);
    host::tls::set_test_ca_bundle(folder / "cert.pem");

    const int32_t ws = create(eSocketType_ws);
    const std::string ws_url = "ws://127.0.0.1:" + std::to_string(ws_port) + "/echo";
    EXPECT_EQ(num(call(F_NetworkConnectRaw, {real(ws), str(ws_url.c_str()), real(0)})), 0);
    EXPECT_NE(debug.text.find("Synchronous connection completed"), std::string::npos) << debug.text;

    const int32_t wss = create(eSocketType_wss);
    const std::string wss_url = "ws://127.0.0.1:" + std::to_string(wss_port) + "/echo";
    EXPECT_EQ(num(call(F_NetworkConnectRawAsync, {real(wss), str(wss_url.c_str()), real(0)})), wss);
    EXPECT_NE(debug.text.find("is insecure - upgrading to wss://"), std::string::npos);
    const auto opened = events_until(wss, 4, 1);
    ASSERT_EQ(count_type(opened, 4), 1u) << debug.text;
    EXPECT_EQ(opened[0].event.number("succeeded"), 1);
    EXPECT_EQ(text(opened[0].event.entries.at("ip")), "");
    EXPECT_EQ(opened[0].event.number("port"), 0);

    for (const int32_t s : {ws, wss}) {
        SCOPED_TRACE(s == ws ? "ws" : "wss");
        // Two texts in one frame stay two messages.
        EXPECT_EQ(send(s, "one", 2), 3);
        EXPECT_EQ(send(s, "two", 2), 3);
        EXPECT_EQ(send(s, std::string("\0\1", 2), 1), 2);
        const auto got = events_until(s, 3, 3);
        ASSERT_EQ(count_type(got, 3), 3u);
        const std::pair<std::string, double> want[] = {{"one", 2}, {"two", 2}, {std::string("\0\1", 2), 1}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].bytes, want[i].first);
            EXPECT_EQ(got[i].event.number("message_type"), want[i].second);
            EXPECT_EQ(got[i].event.number("id"), s);
        }
    }
}

// Openings that fail post one failed connect result with a console line; a
// waiting connect returns -1; nothing hangs.
TEST_F(WsSocket, FailedOpeningsReportAndNeverHang) {
    const uint16_t bad = start("ws_bad_peer.py", false);
    auto silent = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t silent_port = silent.value().local_address().value().port();
    const std::string b = "127.0.0.1:" + std::to_string(bad);
    struct Case {
        const char* name;
        int32_t kind;
        std::string url;
        int32_t timeoutMs;
        const char* console;
    };
    const Case cases[] = {
        {"never upgrades", eSocketType_ws, "ws://" + b + "/noupgrade", WAIT_MS, "WebSocket upgrade failed"},
        {"broken TLS handshake", eSocketType_wss, "wss://" + b + "/", WAIT_MS, "WebSocket connection failed"},
        {"refused", eSocketType_ws, "ws://127.0.0.1:" + std::to_string(closed_port()) + "/", WAIT_MS,
         "WebSocket connection failed"},
        {"out of time", eSocketType_ws, "ws://127.0.0.1:" + std::to_string(silent_port) + "/", 300,
         "WebSocket connection timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.text.clear();
        g_network_connect_timeout_ms = c.timeoutMs;
        const int32_t s = create(c.kind);
        ASSERT_EQ(num(call(F_NetworkConnectRawAsync, {real(s), str(c.url.c_str()), real(0)})), s);
        const auto seen = events_until(s, 4, 1);
        ASSERT_EQ(count_type(seen, 4), 1u);
        EXPECT_EQ(seen[0].event.number("succeeded"), 0);
        EXPECT_EQ(SocketAt(s)->ws_client, nullptr);
        EXPECT_NE(debug.text.find(c.console), std::string::npos) << debug.text;

        const int32_t waiting = create(c.kind);
        EXPECT_EQ(num(call(F_NetworkConnectRaw, {real(waiting), str(c.url.c_str()), real(0)})), -1);
    }
    debug.text.clear();
    EXPECT_EQ(num(call(F_NetworkConnectRaw, {real(create(eSocketType_ws)), str("http://x/"), real(0)})), -1);
    EXPECT_EQ(debug.text, "Unable to parse WebSocket URL 'http://x/'\n");
}

// After the server's close frame the socket stays, but sends are refused.
TEST_F(WsSocket, SendingAfterTheServerClosedIsRefused) {
    const uint16_t port = start("ws_server_peer.py", false);
    const int32_t s = create(eSocketType_ws);
    const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/close";
    ASSERT_EQ(num(call(F_NetworkConnectRaw, {real(s), str(url.c_str()), real(0)})), 0);
    EXPECT_EQ(send(s, "bye", 2), 3);
    ASSERT_TRUE(SocketAt(s)->ws_client->WaitActivity(WAIT_MS));
    PollSockets();
    EXPECT_TRUE(SocketAt(s)->ws_client->IsClosed());
    EXPECT_EQ(send(s, "again", 2), -1);
    EXPECT_NE(debug.text.find("Lost connection to 127.0.0.1"), std::string::npos) << debug.text;
    EXPECT_NE(debug.text.find("Attempted to send packet on closed WebSocket\n"), std::string::npos);
}

// network_connect on a WebSocket client: the engine handshake runs over
// WebSocket messages with a server of this same program, and packets then
// travel both ways.
TEST_F(WsSocket, EngineHandshakeAndPacketsOverAWebSocketClient) {
    peers::EchoDriver driver;
    const int32_t server = static_cast<int32_t>(num(call(F_NetworkCreateServer, {real(eSocketType_ws), real(0), real(4)})));
    ASSERT_GE(server, 0);
    const std::string url = "ws://127.0.0.1:" + std::to_string(SocketAt(server)->os.local_address().value().port()) + "/";
    const int32_t client = create(eSocketType_ws);
    ASSERT_EQ(num(call(F_NetworkConnect, {real(client), str(url.c_str()), real(0)})), 0) << debug.text;
    EXPECT_NE(debug.text.find("Handshake completed"), std::string::npos) << debug.text;

    EXPECT_EQ(num(call(F_NetworkSendPacket, {real(client), real(buffer_with("hello")), real(5)})), 5);
    auto echoed = [&] {
        for (const peers::NetEvent& e : driver.events)
            if (e.number("type") == 3 && e.number("id") == client) return true;
        return false;
    };
    for (int round = 0; round < 200 && !echoed(); ++round) driver.frame(20);
    ASSERT_TRUE(echoed());
    EXPECT_EQ(driver.count(1), 1u);  // the server saw its client connect
    for (const peers::NetEvent& e : driver.events) {
        if (e.number("type") == 3) {
            EXPECT_EQ(e.bytes, "hello");
        }
    }
}

// network_destroy of a client whose server floods pings and never reads
// returns at once.
TEST_F(WsSocket, DestroyDuringAPingFloodReturnsAtOnce) {
    const uint16_t port = start("ws_bad_peer.py", false);
    const int32_t s = create(eSocketType_ws);
    const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/pingflood";
    ASSERT_EQ(num(call(F_NetworkConnectRaw, {real(s), str(url.c_str()), real(0)})), 0);
    SocketAt(s)->ws_client->WaitActivity(20);  // the flood is under way
    PollSockets();
    const auto before = std::chrono::steady_clock::now();
    call(F_NetworkDestroy, {real(s)});
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_EQ(SocketAt(s), nullptr);
}
