#include "host/net/net_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

using host::net::Address;
using host::net::ConnectState;
using host::net::Readiness;
using host::net::Socket;

namespace {

constexpr int WAIT_MS = 5000;

// Waits for one socket with poll, never with sleeps; false when the time is up.
template<class Pred>
bool wait_for(Socket& socket, Pred ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        Socket* list[] = { &socket };
        Readiness out[1];
        MUST(host::net::poll_sockets(list, out, 50));
        if (ready(out[0]))
            return true;
    }
    return false;
}

Socket accept_one(Socket& listener)
{
    EXPECT_TRUE(wait_for(listener, [](const Readiness& r) { return r.readable; }));
    auto accepted = MUST(listener.accept());
    EXPECT_TRUE(accepted.has_value());
    return std::move(accepted->first);
}

void wait_connected(Socket& client)
{
    for (int i = 0; i < 100; ++i) {
        auto state = client.connect_state();
        ASSERT_FALSE(state.is_error()) << state.error().message();
        if (state.value() == ConnectState::Connected)
            return;
        wait_for(client, [](const Readiness& r) { return r.writable || r.error; });
    }
    FAIL() << "connect did not finish";
}

struct Pair {
    Socket listener, client, server;
};

Pair connected_pair(const Address& at)
{
    Pair pair;
    pair.listener = MUST(Socket::listen_tcp(at));
    const Address bound = MUST(pair.listener.local_address());
    EXPECT_NE(bound.port(), 0);
    pair.client = MUST(Socket::connect_tcp(bound));
    pair.server = accept_one(pair.listener);
    wait_connected(pair.client);
    return pair;
}

std::span<const uint8_t> as_bytes(std::string_view text)
{
    return { reinterpret_cast<const uint8_t*>(text.data()), text.size() };
}

}

TEST(NetAddress, LiteralsAndText)
{
    const Address v4 = MUST(Address::from_literal("127.0.0.1", 80));
    EXPECT_FALSE(v4.is_v6());
    EXPECT_EQ(v4.text(), "127.0.0.1");
    EXPECT_EQ(v4.port(), 80);
    const Address v6 = MUST(Address::from_literal("[::1]", 443));
    EXPECT_TRUE(v6.is_v6());
    EXPECT_EQ(v6.text(), "::1");
    EXPECT_EQ(v6.port(), 443);
    EXPECT_TRUE(Address::from_literal("localhost", 1).is_error());
    EXPECT_TRUE(Address::from_literal("", 1).is_error());
    EXPECT_TRUE(Address::from_literal(std::string_view("1.2.3.4\0x", 9), 1).is_error());
    EXPECT_EQ(Address::any_v4(5).text(), "0.0.0.0");
    EXPECT_FALSE(Address().is_valid());
}

TEST(NetAddress, ResolvesLiteralsAndLocalhost)
{
    auto literal = MUST(host::net::resolve("::1", 9));
    ASSERT_EQ(literal.size(), 1u);
    EXPECT_EQ(literal[0].text(), "::1");
    auto local = host::net::resolve("localhost", 9);
    ASSERT_FALSE(local.is_error()) << local.error().message();
    ASSERT_FALSE(local.value().empty());
    // IPv4 first when both exist.
    bool any_v4 = false;
    for (const Address& address : local.value())
        any_v4 = any_v4 || !address.is_v6();
    EXPECT_EQ(!local.value()[0].is_v6(), any_v4);
    EXPECT_EQ(local.value()[0].port(), 9);
    EXPECT_TRUE(host::net::resolve("", 9).is_error());
}

TEST(NetSocket, LoopbackEchoWithPartialSendsQueued)
{
    Pair pair = connected_pair(Address::loopback_v4(0));
    EXPECT_EQ(MUST(pair.server.peer_address()).text(), "127.0.0.1");
    MUST(pair.client.set_no_delay(true));
    MUST(pair.client.set_send_buffer(4096));

    // Far more than the socket buffers hold while nobody reads: the rest must wait in the queue.
    std::vector<uint8_t> message(1 << 20);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    MUST(pair.client.send(message));
    EXPECT_GT(pair.client.queued(), 0u);
    MUST(pair.client.send(as_bytes("tail")));

    std::vector<uint8_t> expected = message;
    expected.insert(expected.end(), { 't', 'a', 'i', 'l' });
    std::vector<uint8_t> got;
    std::vector<uint8_t> buffer(65536);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        Socket* list[] = { &pair.client, &pair.server };
        Readiness out[2];
        MUST(host::net::poll_sockets(list, out, 100));
        if (out[0].writable)
            MUST(pair.client.flush());
        if (out[1].readable) {
            auto received = MUST(pair.server.receive(buffer));
            ASSERT_FALSE(received.closed);
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(received.size));
        }
    }
    EXPECT_EQ(pair.client.queued(), 0u);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);

    // Echo back and see the peer close.
    MUST(pair.server.send(as_bytes("pong")));
    ASSERT_TRUE(wait_for(pair.client, [](const Readiness& r) { return r.readable; }));
    EXPECT_EQ(pair.client.pending_bytes(), 4u);
    uint8_t small[16];
    auto echo = MUST(pair.client.receive(small));
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(small), echo.size), "pong");
    pair.server.close();
    ASSERT_TRUE(wait_for(pair.client, [](const Readiness& r) { return r.readable; }));
    EXPECT_TRUE(MUST(pair.client.receive(small)).closed);
}

TEST(NetSocket, LoopbackIpv6)
{
    auto listener = Socket::listen_tcp(Address::loopback_v6(0));
    if (listener.is_error())
        GTEST_SKIP() << "no IPv6 loopback: " << listener.error().message();
    Pair pair = connected_pair(Address::loopback_v6(0));
    EXPECT_TRUE(MUST(pair.server.peer_address()).is_v6());
    MUST(pair.server.send(as_bytes("six")));
    ASSERT_TRUE(wait_for(pair.client, [](const Readiness& r) { return r.readable; }));
    uint8_t buffer[8];
    EXPECT_EQ(MUST(pair.client.receive(buffer)).size, 3u);
}

TEST(NetSocket, NothingToReadOrAccept)
{
    Pair pair = connected_pair(Address::loopback_v4(0));
    uint8_t buffer[8];
    auto received = MUST(pair.server.receive(buffer));
    EXPECT_EQ(received.size, 0u);
    EXPECT_FALSE(received.closed);
    EXPECT_FALSE(MUST(pair.listener.accept()).has_value());
}

TEST(NetSocket, RefusedConnectIsReportedAsFailure)
{
    Address port_with_no_listener;
    {
        Socket probe = MUST(Socket::listen_tcp(Address::loopback_v4(0)));
        port_with_no_listener = MUST(probe.local_address());
    }
    Socket client = MUST(Socket::connect_tcp(port_with_no_listener));
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        auto state = client.connect_state();
        if (state.is_error()) {
            failed = true;
            EXPECT_NE(state.error().message().find("refused"), std::string_view::npos) << state.error().message();
            break;
        }
        ASSERT_EQ(state.value(), ConnectState::Pending);
        wait_for(client, [](const Readiness& r) { return r.writable || r.error || r.hang_up; });
    }
    EXPECT_TRUE(failed);
    // The failure stays reported.
    EXPECT_TRUE(client.connect_state().is_error());
}

TEST(NetSocket, UdpRoundTrip)
{
    Socket a = MUST(Socket::bind_udp(Address::loopback_v4(0)));
    Socket b = MUST(Socket::bind_udp(Address::loopback_v4(0)));
    const Address b_at = MUST(b.local_address());
    const Address a_at = MUST(a.local_address());

    uint8_t buffer[64];
    EXPECT_FALSE(MUST(b.receive_from(buffer)).has_value());
    EXPECT_TRUE(MUST(a.send_to(b_at, as_bytes("ping"))));
    ASSERT_TRUE(wait_for(b, [](const Readiness& r) { return r.readable; }));
    auto datagram = MUST(b.receive_from(buffer));
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(buffer), datagram->size), "ping");
    EXPECT_EQ(datagram->from.text(), "127.0.0.1");
    EXPECT_EQ(datagram->from.port(), a_at.port());

    EXPECT_TRUE(MUST(b.send_to(datagram->from, as_bytes("pong!"))));
    ASSERT_TRUE(wait_for(a, [](const Readiness& r) { return r.readable; }));
    auto reply = MUST(a.receive_from(buffer));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->size, 5u);
    EXPECT_EQ(reply->from.port(), b_at.port());
}

TEST(NetSocket, PollReadinessTable)
{
    Pair pair = connected_pair(Address::loopback_v4(0));
    Socket idle_listener = MUST(Socket::listen_tcp(Address::loopback_v4(0)));
    Socket closed;
    MUST(pair.client.send(as_bytes("x")));
    ASSERT_TRUE(wait_for(pair.server, [](const Readiness& r) { return r.readable; }));

    Socket* list[] = { &pair.client, &pair.server, &idle_listener, &closed, nullptr };
    Readiness out[5];
    MUST(host::net::poll_sockets(list, out, 0));
    // client: writable, nothing to read
    EXPECT_FALSE(out[0].readable);
    EXPECT_TRUE(out[0].writable);
    EXPECT_FALSE(out[0].error);
    EXPECT_FALSE(out[0].hang_up);
    // server: data waiting
    EXPECT_TRUE(out[1].readable);
    EXPECT_TRUE(out[1].writable);
    // listener with no one knocking: nothing
    EXPECT_FALSE(out[2].readable);
    EXPECT_FALSE(out[2].error);
    // closed and absent sockets report nothing
    for (int i : { 3, 4 }) {
        EXPECT_FALSE(out[i].readable || out[i].writable || out[i].error || out[i].hang_up) << i;
    }

    // The peer going away shows as hang-up (and readable: the end of the stream).
    pair.server.close();
    ASSERT_TRUE(wait_for(pair.client, [](const Readiness& r) { return r.hang_up; }));
    MUST(host::net::poll_sockets(list, out, 0));
    EXPECT_TRUE(out[0].readable);
    EXPECT_TRUE(out[0].hang_up);
    EXPECT_FALSE(out[1].readable || out[1].writable); // now closed on our side

    Readiness too_few[1];
    EXPECT_TRUE(host::net::poll_sockets(list, too_few, 0).is_error());
}

TEST(NetSocket, MoveKeepsOneOwner)
{
    Socket a = MUST(Socket::bind_udp(Address::loopback_v4(0)));
    const int handle = a.handle();
    Socket b = std::move(a);
    EXPECT_FALSE(a.is_open());
    EXPECT_EQ(b.handle(), handle);
    Socket c;
    c = std::move(b);
    EXPECT_EQ(c.handle(), handle);
    EXPECT_FALSE(b.is_open());
    EXPECT_TRUE(a.send(as_bytes("x")).is_error());
}
