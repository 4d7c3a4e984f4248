#include "host/net/net_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace host::net {

static_assert(sizeof(sockaddr_storage) <= Address::CAPACITY);

namespace {

Address make_v4(uint32_t host_order_address, uint16_t port)
{
    Address address;
    sockaddr_in in {};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(host_order_address);
    std::memcpy(address.raw(), &in, sizeof(in));
    address.set_raw_length(sizeof(in));
    return address;
}

Address make_v6(const in6_addr& ip, uint16_t port)
{
    Address address;
    sockaddr_in6 in6 {};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    in6.sin6_addr = ip;
    std::memcpy(address.raw(), &in6, sizeof(in6));
    address.set_raw_length(sizeof(in6));
    return address;
}

sa_family_t family_of(const Address& address)
{
    sa_family_t family;
    std::memcpy(&family, address.raw(), sizeof(family));
    return family;
}

bool would_block(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

Result<int> new_socket(const Address& address, int type)
{
    if (!address.is_valid())
        return Error("socket: no address");
    const int fd = ::socket(family_of(address), type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error::from_errno("socket", errno);
    return fd;
}

}

Address Address::loopback_v4(uint16_t port) { return make_v4(INADDR_LOOPBACK, port); }
Address Address::any_v4(uint16_t port) { return make_v4(INADDR_ANY, port); }
Address Address::loopback_v6(uint16_t port) { return make_v6(in6addr_loopback, port); }
Address Address::any_v6(uint16_t port) { return make_v6(in6addr_any, port); }

Result<Address> Address::from_literal(std::string_view text, uint16_t port)
{
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    // inet_pton needs a terminated string; anything this long is no literal.
    char buffer[INET6_ADDRSTRLEN + 1];
    if (text.empty() || text.size() >= sizeof(buffer) || text.find('\0') != std::string_view::npos)
        return Error("not an IP address literal");
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    in_addr v4 {};
    if (inet_pton(AF_INET, buffer, &v4) == 1)
        return make_v4(ntohl(v4.s_addr), port);
    in6_addr v6 {};
    if (inet_pton(AF_INET6, buffer, &v6) == 1)
        return make_v6(v6, port);
    return Error("not an IP address literal");
}

bool Address::is_v6() const { return is_valid() && family_of(*this) == AF_INET6; }

uint16_t Address::port() const
{
    if (!is_valid())
        return 0;
    if (is_v6()) {
        sockaddr_in6 in6;
        std::memcpy(&in6, m_storage, sizeof(in6));
        return ntohs(in6.sin6_port);
    }
    sockaddr_in in;
    std::memcpy(&in, m_storage, sizeof(in));
    return ntohs(in.sin_port);
}

std::string Address::text() const
{
    if (!is_valid())
        return {};
    char buffer[INET6_ADDRSTRLEN] = {};
    if (is_v6()) {
        sockaddr_in6 in6;
        std::memcpy(&in6, m_storage, sizeof(in6));
        if (!inet_ntop(AF_INET6, &in6.sin6_addr, buffer, sizeof(buffer)))
            return {};
        return buffer;
    }
    sockaddr_in in;
    std::memcpy(&in, m_storage, sizeof(in));
    const uint32_t ip = ntohl(in.sin_addr.s_addr);
    std::snprintf(buffer, sizeof(buffer), "%u.%u.%u.%u", (ip >> 24) & 255, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255);
    return buffer;
}

Result<std::vector<Address>> resolve(std::string_view host, uint16_t port, Transport transport)
{
    auto literal = Address::from_literal(host, port);
    if (!literal.is_error())
        return std::vector<Address> { literal.release_value() };
    if (host.empty() || host.size() > 253 || host.find('\0') != std::string_view::npos)
        return Error("resolve: bad host name");

    const std::string name(host);
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = transport == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        std::string message = "resolve " + name + ": ";
        message += rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
        return Error(std::move(message));
    }
    std::vector<Address> v4, v6;
    for (addrinfo* info = list; info; info = info->ai_next) {
        if (info->ai_family == AF_INET && info->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in in;
            std::memcpy(&in, info->ai_addr, sizeof(in));
            v4.push_back(make_v4(ntohl(in.sin_addr.s_addr), port));
        } else if (info->ai_family == AF_INET6 && info->ai_addrlen >= sizeof(sockaddr_in6)) {
            sockaddr_in6 in6;
            std::memcpy(&in6, info->ai_addr, sizeof(in6));
            v6.push_back(make_v6(in6.sin6_addr, port));
        }
    }
    freeaddrinfo(list);
    v4.insert(v4.end(), v6.begin(), v6.end());
    if (v4.empty())
        return Error(std::string("resolve " + name + ": no address"));
    return v4;
}

Socket::~Socket() { close(); }

Socket::Socket(Socket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_connect_error(std::exchange(other.m_connect_error, 0))
    , m_connecting(std::exchange(other.m_connecting, false))
    , m_queue(std::move(other.m_queue))
    , m_queue_head(std::exchange(other.m_queue_head, 0))
    , m_queue_limit(other.m_queue_limit)
{
    other.m_queue.clear();
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_connect_error = std::exchange(other.m_connect_error, 0);
        m_connecting = std::exchange(other.m_connecting, false);
        m_queue = std::move(other.m_queue);
        other.m_queue.clear();
        m_queue_head = std::exchange(other.m_queue_head, 0);
        m_queue_limit = other.m_queue_limit;
    }
    return *this;
}

void Socket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_connecting = false;
    m_connect_error = 0;
    m_queue.clear();
    m_queue_head = 0;
}

Result<Socket> Socket::connect_tcp(const Address& to)
{
    Socket socket(TRY(new_socket(to, SOCK_STREAM)));
    socket.m_connecting = true;
    if (::connect(socket.m_fd, static_cast<const sockaddr*>(to.raw()), to.raw_length()) == 0)
        socket.m_connecting = false;
    else if (errno != EINPROGRESS)
        socket.m_connect_error = errno; // reported by connect_state(), the one place callers look
    return socket;
}

Result<Socket> Socket::listen_tcp(const Address& at, int backlog)
{
    Socket socket(TRY(new_socket(at, SOCK_STREAM)));
    // A restarted program must be able to take its port back while old connections linger.
    const int on = 1;
    if (setsockopt(socket.m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0)
        return Error::from_errno("setsockopt SO_REUSEADDR", errno);
    if (::bind(socket.m_fd, static_cast<const sockaddr*>(at.raw()), at.raw_length()) != 0)
        return Error::from_errno("bind", errno);
    if (::listen(socket.m_fd, backlog) != 0)
        return Error::from_errno("listen", errno);
    return socket;
}

Result<Socket> Socket::bind_tcp(const Address& at)
{
    Socket socket(TRY(new_socket(at, SOCK_STREAM)));
    if (::bind(socket.m_fd, static_cast<const sockaddr*>(at.raw()), at.raw_length()) == 0)
        return socket;
    // A port left in TIME_WAIT by an earlier run is taken over on the second try.
    const int reuse = 1;
    (void)setsockopt(socket.m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    if (::bind(socket.m_fd, static_cast<const sockaddr*>(at.raw()), at.raw_length()) != 0)
        return Error::from_errno("bind", errno);
    return socket;
}

Result<void> Socket::connect(const Address& to)
{
    if (m_fd < 0)
        return Error("connect: socket is closed");
    m_connecting = true;
    m_connect_error = 0;
    if (::connect(m_fd, static_cast<const sockaddr*>(to.raw()), to.raw_length()) == 0)
        m_connecting = false;
    else if (errno != EINPROGRESS)
        m_connect_error = errno;
    return {};
}

Result<Socket> Socket::bind_udp(const Address& at)
{
    Socket socket(TRY(new_socket(at, SOCK_DGRAM)));
    if (::bind(socket.m_fd, static_cast<const sockaddr*>(at.raw()), at.raw_length()) != 0)
        return Error::from_errno("bind", errno);
    return socket;
}

Result<ConnectState> Socket::connect_state()
{
    if (m_fd < 0)
        return Error("connect: socket is closed");
    if (m_connect_error != 0)
        return Error::from_errno("connect", m_connect_error);
    if (!m_connecting)
        return ConnectState::Connected;
    pollfd entry { m_fd, POLLOUT, 0 };
    const int rc = ::poll(&entry, 1, 0);
    if (rc < 0)
        return Error::from_errno("poll", errno);
    if (rc == 0)
        return ConnectState::Pending;
    int err = 0;
    socklen_t length = sizeof(err);
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &length) != 0)
        err = errno;
    if (err != 0) {
        m_connect_error = err; // sticky: SO_ERROR is cleared by reading it
        return Error::from_errno("connect", err);
    }
    m_connecting = false;
    return ConnectState::Connected;
}

Result<std::optional<std::pair<Socket, Address>>> Socket::accept()
{
    using Accepted = std::optional<std::pair<Socket, Address>>;
    Address peer;
    socklen_t length = Address::CAPACITY;
    const int fd = ::accept4(m_fd, static_cast<sockaddr*>(peer.raw()), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // A client that gave up before we got to it is not the listener's failure.
        if (would_block(errno) || errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
            return Accepted {};
        return Error::from_errno("accept", errno);
    }
    peer.set_raw_length(length);
    return Accepted { std::pair<Socket, Address> { Socket(fd), peer } };
}

Result<void> Socket::send(std::span<const uint8_t> bytes)
{
    if (m_fd < 0)
        return Error("send: socket is closed");
    if (queued() > 0)
        TRY(flush());
    if (queued() > 0 && queued() + bytes.size() > m_queue_limit) {
        close();
        return Error("send: the peer does not read what is sent");
    }
    m_queue.insert(m_queue.end(), bytes.begin(), bytes.end());
    return flush();
}

Result<void> Socket::enqueue(std::span<const uint8_t> bytes)
{
    if (m_fd < 0)
        return Error("send: socket is closed");
    // Held bytes count against the cap like sent ones; only a queue past it needs a write
    // to tell a slow reader from one that was simply not asked yet.
    if (queued() > 0 && queued() + bytes.size() > m_queue_limit) {
        TRY(flush());
        if (queued() > 0 && queued() + bytes.size() > m_queue_limit) {
            close();
            return Error("send: the peer does not read what is sent");
        }
    }
    m_queue.insert(m_queue.end(), bytes.begin(), bytes.end());
    return {};
}

Result<void> Socket::send(std::string_view text)
{
    return send(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<void> Socket::flush()
{
    if (m_fd < 0)
        return Error("send: socket is closed");
    while (m_queue_head < m_queue.size()) {
        const ssize_t sent = ::send(m_fd, m_queue.data() + m_queue_head, m_queue.size() - m_queue_head, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (would_block(errno) || errno == ENOTCONN) // ENOTCONN: connect still running
                break;
            return Error::from_errno("send", errno);
        }
        m_queue_head += static_cast<size_t>(sent);
    }
    if (m_queue_head == m_queue.size()) {
        m_queue.clear();
        m_queue_head = 0;
    } else if (m_queue_head > m_queue.size() / 2) {
        // Drop the sent front so a long-lived queue does not keep growing.
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_queue_head));
        m_queue_head = 0;
    }
    return {};
}

Result<Received> Socket::receive(std::span<uint8_t> into)
{
    if (m_fd < 0)
        return Error("receive: socket is closed");
    if (into.empty())
        return Received {};
    for (;;) {
        const ssize_t got = ::recv(m_fd, into.data(), into.size(), 0);
        if (got > 0)
            return Received { static_cast<size_t>(got), false };
        if (got == 0)
            return Received { 0, true };
        if (errno == EINTR)
            continue;
        if (would_block(errno))
            return Received {};
        return Error::from_errno("receive", errno);
    }
}

Result<bool> Socket::send_to(const Address& to, std::span<const uint8_t> bytes)
{
    if (m_fd < 0)
        return Error("sendto: socket is closed");
    for (;;) {
        const ssize_t sent = ::sendto(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, static_cast<const sockaddr*>(to.raw()), to.raw_length());
        if (sent >= 0)
            return true;
        if (errno == EINTR)
            continue;
        if (would_block(errno))
            return false;
        return Error::from_errno("sendto", errno);
    }
}

Result<std::optional<Datagram>> Socket::receive_from(std::span<uint8_t> into)
{
    if (m_fd < 0)
        return Error("recvfrom: socket is closed");
    for (;;) {
        Datagram datagram;
        socklen_t length = Address::CAPACITY;
        const ssize_t got = ::recvfrom(m_fd, into.data(), into.size(), 0, static_cast<sockaddr*>(datagram.from.raw()), &length);
        if (got >= 0) {
            datagram.size = static_cast<size_t>(got);
            datagram.from.set_raw_length(length);
            return std::optional<Datagram> { datagram };
        }
        if (errno == EINTR)
            continue;
        // ECONNREFUSED: an ICMP reply to an earlier send; the socket itself is fine.
        if (would_block(errno) || errno == ECONNREFUSED)
            return std::optional<Datagram> {};
        return Error::from_errno("recvfrom", errno);
    }
}

Result<Address> Socket::local_address() const
{
    Address address;
    socklen_t length = Address::CAPACITY;
    if (getsockname(m_fd, static_cast<sockaddr*>(address.raw()), &length) != 0)
        return Error::from_errno("getsockname", errno);
    address.set_raw_length(length);
    return address;
}

Result<Address> Socket::peer_address() const
{
    Address address;
    socklen_t length = Address::CAPACITY;
    if (getpeername(m_fd, static_cast<sockaddr*>(address.raw()), &length) != 0)
        return Error::from_errno("getpeername", errno);
    address.set_raw_length(length);
    return address;
}

Result<void> Socket::set_no_delay(bool on)
{
    const int value = on ? 1 : 0;
    if (setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value)) != 0)
        return Error::from_errno("setsockopt TCP_NODELAY", errno);
    return {};
}

Result<void> Socket::set_send_buffer(int bytes)
{
    if (setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes)) != 0)
        return Error::from_errno("setsockopt SO_SNDBUF", errno);
    return {};
}

Result<void> Socket::set_broadcast(bool on)
{
    const int value = on ? 1 : 0;
    if (setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)) != 0)
        return Error::from_errno("setsockopt SO_BROADCAST", errno);
    return {};
}

Result<void> Socket::set_timeouts(int read_ms, int write_ms)
{
    const auto as_timeval = [](int ms) {
        timeval tv {};
        tv.tv_sec = ms > 0 ? ms / 1000 : 0;
        tv.tv_usec = ms > 0 ? (ms % 1000) * 1000 : 0;
        return tv;
    };
    const timeval read = as_timeval(read_ms);
    if (setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &read, sizeof(read)) != 0)
        return Error::from_errno("setsockopt SO_RCVTIMEO", errno);
    const timeval write = as_timeval(write_ms);
    if (setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &write, sizeof(write)) != 0)
        return Error::from_errno("setsockopt SO_SNDTIMEO", errno);
    return {};
}

Result<void> Socket::set_linger_reset()
{
    linger value {};
    value.l_onoff = 1;
    value.l_linger = 0;
    if (setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) != 0)
        return Error::from_errno("setsockopt SO_LINGER", errno);
    return {};
}

size_t Socket::pending_bytes() const
{
    int count = 0;
    if (m_fd < 0 || ioctl(m_fd, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return static_cast<size_t>(count);
}

Result<void> poll_sockets(std::span<Socket* const> sockets, std::span<Readiness> out, int timeout_ms)
{
    return poll_sockets(sockets, out, timeout_ms, PollInterest::Everything);
}

Result<void> poll_sockets(std::span<Socket* const> sockets, std::span<Readiness> out, int timeout_ms,
                          PollInterest interest)
{
    if (out.size() != sockets.size())
        return Error("poll: one readiness entry per socket is needed");
    std::vector<pollfd> entries(sockets.size());
    for (size_t i = 0; i < sockets.size(); ++i) {
        // poll() skips negative descriptors, so closed sockets need no special case.
        entries[i].fd = sockets[i] ? sockets[i]->handle() : -1;
        const bool ask_write = interest == PollInterest::Everything || (sockets[i] && sockets[i]->wants_write());
        entries[i].events = static_cast<short>(POLLIN | POLLRDHUP | (ask_write ? POLLOUT : 0));
        out[i] = {};
    }
    int rc;
    do
        rc = ::poll(entries.data(), entries.size(), timeout_ms);
    while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return Error::from_errno("poll", errno);
    for (size_t i = 0; i < entries.size(); ++i) {
        const short got = entries[i].revents;
        out[i].readable = got & POLLIN;
        out[i].writable = got & POLLOUT;
        out[i].error = got & (POLLERR | POLLNVAL);
        out[i].hang_up = got & (POLLHUP | POLLRDHUP);
    }
    return {};
}

}
