#pragma once
// The WebSocket echo benchmark's client: on its own thread, `connections`
// loopback connections each keep `in_flight` 32-byte text messages on the
// way and send the next as each echo returns, for a fixed time. One poll
// loop, one reused buffer per connection and one prepared frame: the client
// costs little next to the server it measures.

#include "base/ws_frame.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ws_bench {

struct EchoResult {
    bool ok = false;
    std::string error;
    int64_t trips = 0;
    double per_second = 0;
    int64_t p50_us = 0;
    int64_t p99_us = 0;
};

class EchoClient {
public:
    EchoClient(uint16_t port, int connections, int in_flight, double seconds)
        : m_port(port), m_connections(connections), m_inFlight(in_flight), m_seconds(seconds) {}

    EchoResult run() {
        EchoResult result;
        const auto limit = Clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < m_connections; ++i)
            if (!open_connection(limit)) return fail(result, "connect or upgrade failed");
        const std::string payload(32, 'x');
        const base::ws::MaskKey key{0x12, 0x34, 0x56, 0x78};
        base::ws::append_frame(m_frame, base::ws::Opcode::Text, true,
                               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()),
                               &key);
        m_answerSize = base::ws::frame_header_size(payload.size(), false) + payload.size();

        const auto start = Clock::now();
        const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_seconds));
        for (Connection& c : m_open)
            for (int k = 0; k < m_inFlight; ++k)
                if (!send_one(c)) return fail(result, "send failed");
        std::vector<pollfd> fds(m_open.size());
        for (;;) {
            const auto now = Clock::now();
            if (now >= end) break;
            for (size_t i = 0; i < m_open.size(); ++i) fds[i] = {m_open[i].fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
            if (::poll(fds.data(), fds.size(), static_cast<int>(std::min<int64_t>(left, 100))) < 0) break;
            for (size_t i = 0; i < m_open.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !take_answers(m_open[i], end))
                    return fail(result, "connection lost");
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        close_all();
        std::sort(m_latencies.begin(), m_latencies.end());
        result.ok = true;
        result.trips = static_cast<int64_t>(m_latencies.size());
        result.per_second = static_cast<double>(result.trips) / elapsed;
        if (!m_latencies.empty()) {
            result.p50_us = m_latencies[m_latencies.size() / 2];
            result.p99_us = m_latencies[m_latencies.size() * 99 / 100];
        }
        return result;
    }

    ~EchoClient() { close_all(); }

private:
    using Clock = std::chrono::steady_clock;

    struct Connection {
        int fd = -1;
        std::vector<uint8_t> in;
        std::deque<Clock::time_point> sent;
    };

    EchoResult& fail(EchoResult& result, const char* why) {
        close_all();
        result.error = why;
        return result;
    }

    void close_all() {
        for (Connection& c : m_open)
            if (c.fd >= 0) ::close(c.fd);
        m_open.clear();
    }

    bool open_connection(Clock::time_point limit) {
        Connection c;
        c.fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (c.fd < 0) return false;
        m_open.push_back(std::move(c));
        Connection& made = m_open.back();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(made.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return false;
        const int one = 1;
        ::setsockopt(made.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const std::string_view request =
            "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        if (::send(made.fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        // The answer head, byte by byte so no frame byte is taken with it.
        std::string head;
        while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
            if (Clock::now() > limit || head.size() > 4096) return false;
            pollfd p{made.fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char byte = 0;
            if (::recv(made.fd, &byte, 1, 0) != 1) return false;
            head.push_back(byte);
        }
        return head.rfind("HTTP/1.1 101", 0) == 0;
    }

    bool send_one(Connection& c) {
        c.sent.push_back(Clock::now());
        return ::send(c.fd, m_frame.data(), m_frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(m_frame.size());
    }

    // Each whole answer is a trip; until the end, each answer sends the next message.
    bool take_answers(Connection& c, Clock::time_point end) {
        uint8_t buffer[16384];
        const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0) return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        c.in.insert(c.in.end(), buffer, buffer + got);
        size_t pos = 0;
        while (c.in.size() - pos >= m_answerSize && !c.sent.empty()) {
            // The message as sent: one unmasked text frame of 32 bytes.
            if (c.in[pos] != 0x81 || c.in[pos + 1] != 32) return false;
            pos += m_answerSize;
            const auto now = Clock::now();
            m_latencies.push_back(std::chrono::duration_cast<std::chrono::microseconds>(now - c.sent.front()).count());
            c.sent.pop_front();
            if (now < end && !send_one(c)) return false;
        }
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(pos));
        return true;
    }

    uint16_t m_port;
    int m_connections;
    int m_inFlight;
    double m_seconds;
    std::vector<Connection> m_open;
    std::vector<uint8_t> m_frame;
    size_t m_answerSize = 0;
    std::vector<int64_t> m_latencies;
};

}  // namespace ws_bench
