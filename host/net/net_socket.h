#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/result.h"

namespace host::net {

// An IPv4 or IPv6 socket address. The OS structure is kept as opaque bytes so that callers
// never see system headers.
class Address {
public:
    Address() = default;

    static Address loopback_v4(uint16_t port);
    static Address any_v4(uint16_t port);
    static Address loopback_v6(uint16_t port);
    static Address any_v6(uint16_t port);
    // A numeric literal only ("127.0.0.1", "::1", "[::1]"); no name lookup.
    static Result<Address> from_literal(std::string_view text, uint16_t port);

    bool is_valid() const { return m_length != 0; }
    bool is_v6() const;
    uint16_t port() const;
    // IPv4 as "%d.%d.%d.%d", IPv6 in its usual compressed form; empty when invalid.
    std::string text() const;

    const void* raw() const { return m_storage; }
    void* raw() { return m_storage; }
    uint32_t raw_length() const { return m_length; }
    void set_raw_length(uint32_t length) { m_length = length; }
    static constexpr size_t CAPACITY = 128;

private:
    alignas(8) unsigned char m_storage[CAPACITY] {};
    uint32_t m_length = 0;
};

enum class Transport { Tcp, Udp };

// Literals are taken as they are; other names go through the resolver. IPv4 results come first
// because peers of the engine speak IPv4.
Result<std::vector<Address>> resolve(std::string_view host, uint16_t port, Transport transport = Transport::Tcp);

enum class ConnectState { Pending, Connected };

// What may wait in a socket's outbound queue for a peer that does not read (see Socket::send).
constexpr size_t MAX_QUEUED_BYTES = 8u * 1024u * 1024u;

struct Received {
    size_t size = 0;     // bytes written to the caller's buffer; 0 when nothing was waiting
    bool closed = false; // the peer closed its side
};

struct Datagram {
    size_t size = 0;
    Address from;
};

// One non-blocking OS socket, closed when destroyed. Move-only.
class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Starts a TCP connect and returns at once; connect_state() tells how it ended. Only local
    // failures (no socket could be made) are errors here.
    static Result<Socket> connect_tcp(const Address& to);
    static Result<Socket> listen_tcp(const Address& at, int backlog = 16);
    static Result<Socket> bind_udp(const Address& at);
    // A TCP socket bound to a local address that connects later (connect()).
    static Result<Socket> bind_tcp(const Address& at);
    // Starts a connect on a socket made by bind_tcp; reported like connect_tcp.
    Result<void> connect(const Address& to);

    bool is_open() const { return m_fd >= 0; }
    void close();

    // Pending while the connect runs, Connected once it is made; an error when it failed
    // (refused, unreachable, timed out).
    Result<ConnectState> connect_state();

    // A connection waiting on a listening socket, or nothing.
    Result<std::optional<std::pair<Socket, Address>>> accept();

    // Queues the whole message, then flushes what the OS takes now. The rest stays queued in
    // order, so a partial send never cuts a message; call flush() when the socket is writable.
    // One message of any size may wait, but when bytes already wait and this one would take the
    // queue past queue_limit(), the peer is taken not to read: the socket is closed and the send
    // fails.
    Result<void> send(std::span<const uint8_t> bytes);
    Result<void> send(std::string_view text);
    // Queues the whole message behind what is queued, without sending: several messages then
    // go out in one flush(). The queue is capped as for send().
    Result<void> enqueue(std::span<const uint8_t> bytes);
    Result<void> flush();
    size_t queued() const { return m_queue.size() - m_queue_head; }
    size_t queue_limit() const { return m_queue_limit; }
    void set_queue_limit(size_t bytes) { m_queue_limit = bytes; }
    bool wants_write() const { return m_connecting || queued() > 0; }

    Result<Received> receive(std::span<uint8_t> into);

    // true when the datagram was sent, false when the OS buffer is full (datagrams are not queued).
    Result<bool> send_to(const Address& to, std::span<const uint8_t> bytes);
    Result<std::optional<Datagram>> receive_from(std::span<uint8_t> into);

    Result<Address> local_address() const;
    Result<Address> peer_address() const;
    Result<void> set_no_delay(bool on);
    // Datagrams to 255.255.255.255 are allowed.
    Result<void> set_broadcast(bool on);
    // The OS receive and send time-outs (blocking calls only; 0 = none).
    Result<void> set_timeouts(int read_ms, int write_ms);
    // Closing resets the connection at once instead of a graceful close.
    Result<void> set_linger_reset();
    // Bytes the OS holds for reading now.
    size_t pending_bytes() const;
    // Shrinks the OS send buffer; tests use it to force partial sends.
    Result<void> set_send_buffer(int bytes);

    // Opaque identifier of the OS handle, for logs and maps; -1 when closed.
    int handle() const { return m_fd; }

private:
    explicit Socket(int fd)
        : m_fd(fd)
    {
    }

    int m_fd = -1;
    int m_connect_error = 0; // set when connect() failed at once
    bool m_connecting = false;
    std::vector<uint8_t> m_queue;
    size_t m_queue_head = 0;
    size_t m_queue_limit = MAX_QUEUED_BYTES;
};

struct Readiness {
    bool readable = false;
    bool writable = false;
    bool error = false;
    bool hang_up = false; // the peer closed at least its sending side
};

// One poll() over all sockets; closed sockets (or null pointers) are skipped and report nothing.
// `out` must have one entry per socket. The time-out is 0 for the per-frame poll; tests wait with more.
Result<void> poll_sockets(std::span<Socket* const> sockets, std::span<Readiness> out, int timeout_ms = 0);

// Waiting for work: writability is asked only of sockets that have queued
// bytes or a connect running, so idle connections do not wake the caller.
enum class PollInterest { Everything, ReadsAndPendingWrites };
Result<void> poll_sockets(std::span<Socket* const> sockets, std::span<Readiness> out, int timeout_ms,
                          PollInterest interest);

}
