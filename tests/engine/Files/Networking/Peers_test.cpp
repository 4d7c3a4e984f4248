// The engine's servers and sockets on loopback against independent peers:
// Python's websockets library, curl, and plain Python TCP and UDP sockets.
// The engine side runs its real poll and event pump; its handlers answer as
// an application script would.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/vsl/vsl_network.h"  // the facade must compile
#include "host/clock.h"
#include "peers/echo_driver.h"
#include "peers/peer_process.h"

#include <string>
#include <vector>

namespace {

constexpr int64_t PEER_TIME_LIMIT_US = 60'000'000;
constexpr int FRAME_WAIT_MS = 5;

}  // namespace

class Peers : public buffer_test::BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
    }
    void TearDown() override {
        FreeAllSockets();
        BufferTest::TearDown();
    }

    int32_t open_server(int32_t kind) {
        const int32_t slot =
            static_cast<int32_t>(buffer_test::num(buffer_test::call(F_NetworkCreateServerRaw, {buffer_test::real(kind), buffer_test::real(0), buffer_test::real(8)})));
        EXPECT_GE(slot, 0);
        port = slot >= 0 ? SocketAt(slot)->port : 0;
        return slot;
    }

    // Runs engine frames until the peer has ended; returns its exit status.
    int run(peers::PeerProcess& peer) {
        EXPECT_TRUE(peer.started());
        const int64_t deadline = host::clock().now_us() + PEER_TIME_LIMIT_US;
        while (peer.read_output() && host::clock().now_us() < deadline) driver.frame(FRAME_WAIT_MS);
        for (int i = 0; i < 3; ++i) driver.frame(0);  // what the peer's goodbye caused
        return peer.ended() ? peer.wait() : -1;
    }

    // Every step the peer reported, each "ok".
    static void expect_steps(const peers::PeerProcess& peer, const std::vector<std::string>& steps) {
        const std::vector<std::string> lines = peer.lines();
        ASSERT_EQ(lines.size(), steps.size()) << peer.output();
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(lines[i], "ok " + steps[i]);
    }

    peers::EchoDriver driver;
    int32_t port = 0;
};

TEST_F(Peers, PythonWebSocketClientIsServedAndAnswered) {
    const int32_t server = open_server(eSocketType_ws);
    peers::PeerProcess peer({"/usr/bin/python3", peers::script("ws_peer.py"), "check", std::to_string(port)});
    EXPECT_EQ(run(peer), 0);
    expect_steps(peer, {"foreign-origin", "text", "binary", "fragments", "large", "ping", "close"});

    // The refused client was never announced: one connect, one leave.
    ASSERT_EQ(driver.count(1), 1u);
    ASSERT_EQ(driver.count(2), 1u);
    const peers::NetEvent& joined = *driver.nth(1, 0);
    EXPECT_EQ(joined.number("id"), server);
    EXPECT_EQ(joined.number("port"), port);
    EXPECT_EQ(joined.ip, "127.0.0.1");
    EXPECT_EQ(driver.nth(2, 0)->number("socket"), joined.number("socket"));

    struct Want { const char* name; size_t size; double message_type; };
    constexpr Want DATA[] = {
        {"text", 5, 2}, {"binary", 4, 1}, {"three fragments, one event", 6, 2}, {"70,000 bytes", 70000, 1},
    };
    ASSERT_EQ(driver.count(3), std::size(DATA));
    for (size_t i = 0; i < std::size(DATA); ++i) {
        SCOPED_TRACE(DATA[i].name);
        const peers::NetEvent& data = *driver.nth(3, i);
        EXPECT_EQ(data.number("id"), joined.number("socket"));
        EXPECT_EQ(data.number("size"), double(DATA[i].size));
        EXPECT_EQ(data.number("message_type"), DATA[i].message_type);
    }
    EXPECT_EQ(driver.nth(3, 2)->bytes, "abcdef");
}

TEST_F(Peers, CurlGetsAnAnswerFromARawServer) {
    open_server(eSocketType_tcp);
    driver.echo = false;
    peers::PeerProcess peer({"/usr/bin/curl", "-s", "--max-time", "30", "http://127.0.0.1:" + std::to_string(port) + "/status?x=1"});
    // Answer the request once it has come, then close, as an HTTP server script does.
    const int64_t deadline = host::clock().now_us() + PEER_TIME_LIMIT_US;
    bool answered = false;
    while (peer.read_output() && host::clock().now_us() < deadline) {
        driver.frame(FRAME_WAIT_MS);
        const peers::NetEvent* request = driver.nth(3, 0);
        if (answered || request == nullptr || request->bytes.find("\r\n\r\n") == std::string::npos) continue;
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
        const int32_t buffer = CreateBuffer(static_cast<int32_t>(reply.size()), 0, 1);
        std::memcpy(GetBuffer(buffer)->data, reply.data(), reply.size());
        const int32_t client = static_cast<int32_t>(request->number("id"));
        using buffer_test::real;
        EXPECT_EQ(buffer_test::num(buffer_test::call(F_NetworkSendRaw, {real(client), real(buffer), real(double(reply.size()))})),
                  double(reply.size()));
        buffer_test::call(F_NetworkDestroy, {real(client)});
        answered = true;
    }
    EXPECT_EQ(peer.wait(), 0);
    EXPECT_EQ(peer.output(), "hello");
    ASSERT_NE(driver.nth(3, 0), nullptr);
    EXPECT_EQ(driver.nth(3, 0)->bytes.rfind("GET /status?x=1 HTTP/1.1\r\n", 0), 0u);
    EXPECT_FALSE(driver.nth(3, 0)->numbers.count("message_type"));
}

TEST_F(Peers, RawTcpClientPacketsAndPlainBytesAreEchoed) {
    open_server(eSocketType_tcp);
    peers::PeerProcess peer({"/usr/bin/python3", peers::script("net_peer.py"), "tcp", std::to_string(port)});
    EXPECT_EQ(run(peer), 0);
    expect_steps(peer, {"packet", "plain"});
    ASSERT_GE(driver.count(3), 2u);
    EXPECT_EQ(driver.nth(3, 0)->number("size"), 100);  // the header is stripped
    EXPECT_EQ(driver.count(2), 1u);
}

TEST_F(Peers, UdpDatagramRoundTrip) {
    const int32_t socket = static_cast<int32_t>(buffer_test::num(buffer_test::call(F_NetworkCreateSocket, {buffer_test::real(eSocketType_udp)})));
    ASSERT_GE(socket, 0);
    port = SocketAt(socket)->os.local_address().value().port();
    peers::PeerProcess peer({"/usr/bin/python3", peers::script("net_peer.py"), "udp", std::to_string(port)});
    EXPECT_EQ(run(peer), 0);
    expect_steps(peer, {"datagram"});
    ASSERT_EQ(driver.count(3), 1u);
    EXPECT_EQ(driver.nth(3, 0)->bytes, "hello udp");
    EXPECT_EQ(driver.nth(3, 0)->ip, "127.0.0.1");
    EXPECT_EQ(driver.nth(3, 0)->number("id"), socket);
}
