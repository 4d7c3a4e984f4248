// The WebSocket client against local peers: the websockets library's server
// over ws and wss, and a misbehaving server for every way an opening or a
// connection can go wrong.
#include "host/net/net_socket.h"
#include "host/net/tls_trust.h"
#include "host/net/ws_client.h"
#include "peers/peer_helpers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WAIT_MS = 10000;

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct Got {
    std::string bytes;
    bool text = false;
};

// The next message, waiting for it without polling on a timer.
bool next_message(host::ws::Client& client, Got& got)
{
    std::vector<uint8_t> raw;
    for (int i = 0; i < 2; ++i) {
        if (client.receive(raw, got.text)) {
            got.bytes.assign(raw.begin(), raw.end());
            return true;
        }
        if (!client.wait_activity(WAIT_MS)) return false;
    }
    return client.receive(raw, got.text) && (got.bytes.assign(raw.begin(), raw.end()), true);
}

std::string log_of(host::ws::Client& client)
{
    std::string log;
    client.take_log(log);
    return log;
}

uint16_t closed_port()
{
    auto listener = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t port = listener.value().local_address().value().port();
    listener.value().close();
    return port;
}

class WsClient : public ::testing::Test {
protected:
    void TearDown() override { host::tls::set_test_ca_bundle(""); }

    uint16_t start(const std::string& script, bool tls)
    {
        std::vector<std::string> argv { "/usr/bin/python3", peers::script(script.c_str()) };
        if (tls) {
            if (!m_certificate) m_certificate = peers::make_test_certificate(folder.path());
            EXPECT_TRUE(m_certificate);
            argv.insert(argv.end(), { "--tls", folder / "cert.pem", folder / "key.pem" });
        }
        m_peers.push_back(std::make_unique<peers::PeerProcess>(argv));
        const std::string port = peers::first_line(*m_peers.back());
        EXPECT_FALSE(port.empty());
        return port.empty() ? 0 : static_cast<uint16_t>(std::stoi(port));
    }

    static std::unique_ptr<host::ws::Client> client(uint16_t port, const std::string& path, bool secure)
    {
        host::ws::ClientOptions o;
        o.host = "127.0.0.1";
        o.port = port;
        o.path = path;
        o.secure = secure;
        o.log_name = "Socket(7)";
        return std::make_unique<host::ws::Client>(o);
    }

    // The first line of the peer started n-th that begins with `prefix`, waiting WAIT_MS at most.
    std::string line_of(size_t n, const std::string& prefix)
    {
        peers::PeerProcess& peer = *m_peers.at(n);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        for (;;) {
            const bool open = peer.read_output();
            for (const std::string& line : peer.lines())
                if (line.rfind(prefix, 0) == 0) return line;
            if (!open || std::chrono::steady_clock::now() >= deadline) return {};
            peers::PeerProcess::wait_readable(peer, 100);
        }
    }

    TempDir folder;

private:
    bool m_certificate = false;
    std::vector<std::unique_ptr<peers::PeerProcess>> m_peers;
};

}

// Messages keep their kind and their bounds; two sent back to back arrive as
// two; a message larger than a read arrives whole; pings are answered.
TEST_F(WsClient, ExchangesMessagesOverWsAndWss)
{
    for (const bool secure : { false, true }) {
        SCOPED_TRACE(secure ? "wss" : "ws");
        const uint16_t port = start("ws_server_peer.py", secure);
        if (secure) host::tls::set_test_ca_bundle(folder / "cert.pem");

        auto echo = client(port, "/echo", secure);
        ASSERT_EQ(echo->wait_open(WAIT_MS), host::ws::ClientStatus::Open) << log_of(*echo);
        EXPECT_NE(log_of(*echo).find("Socket(7): WebSocket connection established\n"), std::string::npos);
        const auto first = bytes_of("first message");
        const std::vector<uint8_t> second { 0, 1, 2, 255 };
        ASSERT_TRUE(echo->send(first, true));
        ASSERT_TRUE(echo->send(second, false));
        Got got;
        ASSERT_TRUE(next_message(*echo, got));
        EXPECT_EQ(got.bytes, "first message");
        EXPECT_TRUE(got.text);
        ASSERT_TRUE(next_message(*echo, got));
        EXPECT_EQ(got.bytes, std::string("\0\1\2\xff", 4));
        EXPECT_FALSE(got.text);

        auto big = client(port, "/big", secure);
        ASSERT_TRUE(next_message(*big, got));
        EXPECT_EQ(got.bytes.size(), 10000u);
        EXPECT_EQ(static_cast<uint8_t>(got.bytes[257]), 1);

        auto ping = client(port, "/ping", secure);
        ASSERT_TRUE(next_message(*ping, got));
        EXPECT_EQ(got.bytes, "pong seen");
        EXPECT_TRUE(got.text);
    }
}

// After the server's close frame nothing more is sent, and the log says so.
TEST_F(WsClient, ServerCloseEndsSending)
{
    const uint16_t port = start("ws_server_peer.py", false);
    auto c = client(port, "/close", false);
    ASSERT_EQ(c->wait_open(WAIT_MS), host::ws::ClientStatus::Open);
    ASSERT_TRUE(c->send(bytes_of("bye"), true));
    ASSERT_TRUE(c->wait_activity(WAIT_MS));
    EXPECT_TRUE(c->is_closed());
    EXPECT_FALSE(c->send(bytes_of("after"), true));
    EXPECT_NE(log_of(*c).find("Socket(7) - Lost connection to 127.0.0.1\n"), std::string::npos);
}

// Every bad opening fails with a log line; every bad connection closes with
// one; none hangs.
TEST_F(WsClient, BadServersFailOrCloseWithALogLine)
{
    const uint16_t bad = start("ws_bad_peer.py", false);
    const uint16_t tls_echo = start("ws_server_peer.py", true);  // its certificate is not trusted here
    struct Case {
        const char* name;
        uint16_t port;
        const char* path;
        bool secure;
        host::ws::ClientStatus opening;
        const char* log;
    };
    const Case cases[] = {
        { "never upgrades", bad, "/noupgrade", false, host::ws::ClientStatus::Failed, "WebSocket upgrade failed" },
        { "wrong accept key", bad, "/badaccept", false, host::ws::ClientStatus::Failed, "wrong Sec-WebSocket-Accept" },
        { "broken TLS handshake", bad, "/", true, host::ws::ClientStatus::Failed, "WebSocket connection failed" },
        { "untrusted certificate", tls_echo, "/echo", true, host::ws::ClientStatus::Failed, "certificate" },
        { "refused", closed_port(), "/", false, host::ws::ClientStatus::Failed, "WebSocket connection failed" },
        { "closes mid-frame", bad, "/midframe", false, host::ws::ClientStatus::Open, "Lost connection to 127.0.0.1" },
        { "oversized frame", bad, "/oversized", false, host::ws::ClientStatus::Open, "frame larger than allowed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = client(c.port, c.path, c.secure);
        EXPECT_EQ(ws->wait_open(WAIT_MS), c.opening);
        if (c.opening == host::ws::ClientStatus::Open) {
            EXPECT_TRUE(ws->wait_activity(WAIT_MS));
            EXPECT_TRUE(ws->is_closed());
            std::vector<uint8_t> none;
            bool text = false;
            EXPECT_FALSE(ws->receive(none, text));
        }
        const std::string log = log_of(*ws);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

// Destroying a client whose opening hangs returns at once.
TEST_F(WsClient, DestroyingAPendingClientDoesNotWait)
{
    auto silent = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t port = silent.value().local_address().value().port();
    auto c = client(port, "/", false);
    EXPECT_EQ(c->wait_open(50), host::ws::ClientStatus::Pending);
    c.reset();
}

// A close with a code a server may not send (or a one-byte payload) is answered with 1002;
// a valid code is echoed.
TEST_F(WsClient, CloseIsAnsweredWithItsCodeOrAProtocolError)
{
    const uint16_t bad = start("ws_bad_peer.py", false);
    struct Case {
        const char* name;
        const char* payload;  // hex
        const char* answer;
    };
    const Case cases[] = {
        { "normal", "03e8", "03e8" },
        { "application code with a reason", "0fa0626965", "0fa0" },
        { "no code", "", "" },
        { "999", "03e7", "03ea" },
        { "1005 is never sent", "03ed", "03ea" },
        { "1006 is never sent", "03ee", "03ea" },
        { "5000", "1388", "03ea" },
        { "one byte", "03", "03ea" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = client(bad, std::string("/close/") + c.payload, false);
        ASSERT_EQ(ws->wait_open(WAIT_MS), host::ws::ClientStatus::Open);
        EXPECT_EQ(line_of(0, std::string("close ") + c.payload + " "), std::string("close ") + c.payload + " -> " + c.answer);
    }
}

// A server that floods pings and never reads is dropped once the pongs pass the cap, and a
// client destroyed during the flood returns at once.
TEST_F(WsClient, PingFloodIsCappedAndDestroyDoesNotWait)
{
    const uint16_t bad = start("ws_bad_peer.py", false);
    auto flooded = client(bad, "/pingflood", false);
    ASSERT_EQ(flooded->wait_open(WAIT_MS), host::ws::ClientStatus::Open);
    for (int i = 0; i < 6 && !flooded->is_closed(); ++i) flooded->wait_activity(WAIT_MS);
    EXPECT_TRUE(flooded->is_closed());
    const std::string log = log_of(*flooded);
    EXPECT_NE(log.find("Socket(7): the server does not read what is sent, closing\n"), std::string::npos) << log;

    auto destroyed = client(bad, "/pingflood", false);
    ASSERT_EQ(destroyed->wait_open(WAIT_MS), host::ws::ClientStatus::Open);
    destroyed->wait_activity(20);  // the flood is under way
    const auto before = std::chrono::steady_clock::now();
    destroyed.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
}

// The owner's messages to a server that does not read are capped too: past the cap the send
// fails and the connection closes.
TEST_F(WsClient, SendingToAServerThatDoesNotReadIsCapped)
{
    const uint16_t bad = start("ws_bad_peer.py", false);
    auto c = client(bad, "/deaf", false);
    ASSERT_EQ(c->wait_open(WAIT_MS), host::ws::ClientStatus::Open);
    const std::vector<uint8_t> chunk(1024 * 1024, 'x');
    int sent = 0;
    while (sent < 64 && c->send(chunk, false)) ++sent;
    EXPECT_LT(sent, 64);
    for (int i = 0; i < 6 && !c->is_closed(); ++i) c->wait_activity(WAIT_MS);
    EXPECT_TRUE(c->is_closed());
    EXPECT_NE(log_of(*c).find("the server does not read what is sent"), std::string::npos);
}
