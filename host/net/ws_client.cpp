#include "host/net/ws_client.h"

#include "host/net/tls_trust.h"
#include "host/thread.h"

#include "base/base64.h"
#include "base/ws_frame.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

// [SECTION] Shared state
// [SECTION] Transport (TCP, TLS)
// [SECTION] Opening
// [SECTION] Frames
// [SECTION] The I/O thread
// [SECTION] Client

namespace host::ws {

using namespace base::ws;
using base::base64_encode;

// [SECTION] Shared state

namespace {

constexpr size_t MAX_UPGRADE_ANSWER = 16384;
constexpr size_t READ_CHUNK = 16384;
// While this much waits unread by the owner, the socket is not read further.
constexpr size_t INBOX_HIGH_WATER = 32u * 1024u * 1024u;
// Reads in one turn of the I/O loop, so queued writes and a stop request are seen in between.
constexpr int MAX_READS_PER_TURN = 64;

struct Message {
    std::vector<uint8_t> bytes;
    bool text = false;
};

}

struct ClientState {
    ClientOptions options;

    mutable std::mutex state_mutex;
    mutable std::condition_variable state_signal;
    ClientStatus status = ClientStatus::Pending;

    mutable std::mutex receive_mutex;
    mutable std::condition_variable receive_signal;
    std::deque<Message> inbox;
    size_t inbox_bytes = 0;
    bool closed = false;

    std::mutex send_mutex;
    std::deque<Message> outbox;
    size_t outbox_bytes = 0;
    bool overflowed = false;  // the owner queued past the cap: the connection is dropped

    std::mutex log_mutex;
    std::string log;

    std::atomic<bool> stop { false };
    int wake_fd = -1;  // eventfd: a message was queued, or stop was asked
    Thread thread;

    void say(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        std::lock_guard lock(log_mutex);
        log += line;
    }

    void set_status(ClientStatus now)
    {
        {
            std::lock_guard lock(state_mutex);
            status = now;
        }
        state_signal.notify_all();
    }

    void set_closed()
    {
        {
            std::lock_guard lock(receive_mutex);
            closed = true;
        }
        receive_signal.notify_all();
    }

    void wake() const
    {
        const uint64_t one = 1;
        if (wake_fd >= 0) (void)!::write(wake_fd, &one, sizeof one);
    }
};

namespace {

// [SECTION] Transport (TCP, TLS)

enum class Io { Done, WantRead, WantWrite, Closed, Failed };

class Transport {
public:
    explicit Transport(ClientState& state)
        : m_state(state)
    {
    }
    ~Transport()
    {
        if (m_ssl != nullptr) SSL_free(m_ssl);
        if (m_ctx != nullptr) SSL_CTX_free(m_ctx);
        if (m_fd >= 0) ::close(m_fd);
    }
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    int fd() const { return m_fd; }

    // Waits until the socket is ready as asked (or, with on_wake, until the owner queued
    // something); false when stopping.
    bool wait(bool for_read, bool for_write, bool on_wake = false)
    {
        pollfd fds[2] = {{m_fd, 0, 0}, {m_state.wake_fd, POLLIN, 0}};
        if (for_read) fds[0].events |= POLLIN;
        if (for_write) fds[0].events |= POLLOUT;
        for (;;) {
            if (m_state.stop.load()) return false;
            const int n = ::poll(fds, 2, -1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            const bool woken = (fds[1].revents & POLLIN) != 0;
            if (woken) drain_wake();
            if (m_state.stop.load()) return false;
            if (fds[0].revents != 0 || (woken && on_wake)) return true;
        }
    }

    void drain_wake() const
    {
        uint64_t count = 0;
        (void)!::read(m_state.wake_fd, &count, sizeof count);
    }

    std::string connect_tcp(const std::string& host, uint16_t port)
    {
        addrinfo hints {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        if (rc != 0) return std::string("name lookup failed: ") + gai_strerror(rc);
        std::string error = "no address";
        for (addrinfo* a = found; a != nullptr && !m_state.stop.load(); a = a->ai_next) {
            m_fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (m_fd < 0) continue;
            int done = ::connect(m_fd, a->ai_addr, a->ai_addrlen);
            if (done != 0 && errno == EINPROGRESS && wait(false, true)) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
                done = err == 0 ? 0 : -1;
                errno = err;
            }
            if (done == 0) {
                const int on = 1;
                ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                ::freeaddrinfo(found);
                return {};
            }
            error = std::strerror(errno);
            ::close(m_fd);
            m_fd = -1;
        }
        ::freeaddrinfo(found);
        return error;
    }

    static std::string tls_error_text()
    {
        const unsigned long code = ERR_get_error();
        ERR_clear_error();
        if (code == 0) return "the connection broke during the TLS handshake";
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        return text;
    }

    std::string start_tls(const std::string& host)
    {
        m_ctx = SSL_CTX_new(TLS_client_method());
        if (m_ctx == nullptr) return tls_error_text();
        SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
        SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
        const std::string bundle = tls::test_ca_bundle();
        const int loaded = bundle.empty() ? SSL_CTX_set_default_verify_paths(m_ctx)
                                          : SSL_CTX_load_verify_locations(m_ctx, bundle.c_str(), nullptr);
        if (loaded != 1) return "trust store: " + tls_error_text();
        m_ssl = SSL_new(m_ctx);
        if (m_ssl == nullptr) return tls_error_text();
        SSL_set_fd(m_ssl, m_fd);
        in6_addr probe {};
        const bool is_literal = ::inet_pton(AF_INET, host.c_str(), &probe) == 1 || ::inet_pton(AF_INET6, host.c_str(), &probe) == 1;
        // The name (or address) the certificate must carry.
        if (is_literal) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str());
        } else {
            SSL_set_tlsext_host_name(m_ssl, host.c_str());
            SSL_set1_host(m_ssl, host.c_str());
        }
        for (;;) {
            const int rc = SSL_connect(m_ssl);
            if (rc == 1) return {};
            const int why = SSL_get_error(m_ssl, rc);
            if (why == SSL_ERROR_WANT_READ && wait(true, false)) continue;
            if (why == SSL_ERROR_WANT_WRITE && wait(false, true)) continue;
            if (m_state.stop.load()) return "stopped";
            const long verify = SSL_get_verify_result(m_ssl);
            if (verify != X509_V_OK) return std::string("certificate: ") + X509_verify_cert_error_string(verify);
            return tls_error_text();
        }
    }

    Io read(uint8_t* into, size_t room, size_t& got)
    {
        got = 0;
        if (m_ssl == nullptr) {
            const ssize_t n = ::recv(m_fd, into, room, 0);
            if (n > 0) {
                got = static_cast<size_t>(n);
                return Io::Done;
            }
            if (n == 0) return Io::Closed;
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Io::WantRead : Io::Failed;
        }
        const int n = SSL_read_ex(m_ssl, into, room, &got) == 1 ? 1 : 0;
        if (n == 1) return Io::Done;
        return tls_status(0);
    }

    Io write(const uint8_t* bytes, size_t count, size_t& sent)
    {
        sent = 0;
        if (m_ssl == nullptr) {
            const ssize_t n = ::send(m_fd, bytes, count, MSG_NOSIGNAL);
            if (n >= 0) {
                sent = static_cast<size_t>(n);
                return Io::Done;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Io::WantWrite : Io::Failed;
        }
        if (SSL_write_ex(m_ssl, bytes, count, &sent) == 1) return Io::Done;
        return tls_status(0);
    }

    // Writes everything, waiting as needed; false when the connection failed or we stop.
    bool write_all(const uint8_t* bytes, size_t count)
    {
        while (count > 0) {
            size_t sent = 0;
            const Io io = write(bytes, count, sent);
            if (io == Io::Done) {
                bytes += sent;
                count -= sent;
            } else if (io == Io::WantRead || io == Io::WantWrite) {
                if (!wait(io == Io::WantRead, io == Io::WantWrite)) return false;
            } else {
                return false;
            }
        }
        return true;
    }

private:
    Io tls_status(int rc)
    {
        const int why = SSL_get_error(m_ssl, rc);
        switch (why) {
        case SSL_ERROR_WANT_READ: return Io::WantRead;
        case SSL_ERROR_WANT_WRITE: return Io::WantWrite;
        case SSL_ERROR_ZERO_RETURN: return Io::Closed;
        default: ERR_clear_error(); return Io::Failed;
        }
    }

    ClientState& m_state;
    int m_fd = -1;
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
};

// [SECTION] Opening

bool same_text(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool contains_token(std::string_view list, std::string_view token)
{
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (same_text(item, token)) return true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

std::string random_key()
{
    uint8_t raw[16] = {};
    size_t got = 0;
    while (got < sizeof raw) {
        const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n > 0) got += static_cast<size_t>(n);
    }
    return base64_encode(raw);
}

MaskKey random_mask()
{
    MaskKey key {};
    while (::getrandom(key.data(), key.size(), 0) != static_cast<ssize_t>(key.size())) {}
    return key;
}

// Checks the server's answer to the upgrade request; empty when it accepted.
std::string check_upgrade_answer(std::string_view head, const std::string& key)
{
    const size_t first_end = head.find("\r\n");
    const std::string_view status_line = head.substr(0, first_end);
    if (!status_line.starts_with("HTTP/1.1 101")) return "the server did not switch protocols (" + std::string(status_line) + ")";
    bool upgrade = false;
    bool connection = false;
    bool accepted = false;
    std::string_view rest = head.substr(first_end + 2);
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (same_text(name, "Upgrade")) upgrade = same_text(value, "websocket");
        else if (same_text(name, "Connection")) connection = contains_token(value, "upgrade");
        else if (same_text(name, "Sec-WebSocket-Accept")) accepted = value == accept_key(key);
    }
    if (!upgrade || !connection) return "the answer lacks the upgrade headers";
    if (!accepted) return "wrong Sec-WebSocket-Accept";
    return {};
}

// Sends the upgrade request and reads the answer; bytes after the answer's head are frames
// and stay in `in`.
std::string upgrade(ClientState& state, Transport& t, std::vector<uint8_t>& in)
{
    const ClientOptions& o = state.options;
    const std::string key = random_key();
    const bool default_port = o.port == (o.secure ? 443 : 80);
    std::string request = "GET " + o.path + " HTTP/1.1\r\nHost: " + o.host;
    if (!default_port) request += ":" + std::to_string(o.port);
    request += "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key
        + "\r\nSec-WebSocket-Version: 13\r\nUser-Agent: " + o.user_agent + "\r\n\r\n";
    if (!t.write_all(reinterpret_cast<const uint8_t*>(request.data()), request.size())) return "the request could not be sent";
    in.clear();
    for (;;) {
        const std::string_view seen(reinterpret_cast<const char*>(in.data()), in.size());
        const size_t end = seen.find("\r\n\r\n");
        if (end != std::string_view::npos) {
            std::string error = check_upgrade_answer(seen.substr(0, end + 2), key);
            in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(end + 4));
            return error;
        }
        if (in.size() >= MAX_UPGRADE_ANSWER) return "the answer's head is too long";
        uint8_t chunk[1024];
        size_t got = 0;
        const Io io = t.read(chunk, std::min(sizeof chunk, MAX_UPGRADE_ANSWER - in.size()), got);
        if (io == Io::Done) in.insert(in.end(), chunk, chunk + got);
        else if (io == Io::WantRead || io == Io::WantWrite) {
            if (!t.wait(io == Io::WantRead, io == Io::WantWrite)) return "stopped";
        } else {
            return "the server closed the connection before upgrading";
        }
    }
}

// [SECTION] Frames

struct Reader {
    std::vector<uint8_t> in;        // bytes read, from the first unparsed one
    std::vector<uint8_t> message;   // fragments so far
    bool assembling = false;
    bool text = false;
};

enum class Step { Going, Closed };

// Parses every whole frame in r.in; pongs and the close answer go to `out`.
Step parse_frames(ClientState& state, Reader& r, std::vector<uint8_t>& out)
{
    const ClientOptions& o = state.options;
    size_t at = 0;
    Step step = Step::Going;
    while (step == Step::Going) {
        Frame f;
        const Parse p = parse_frame(std::span<const uint8_t>(r.in).subspan(at), o.max_message, f);
        if (p == Parse::NeedMore) break;
        if (p == Parse::Error) {
            state.say("%s: bad frame from the server (%s), closing\n", o.log_name.c_str(), f.error);
            step = Step::Closed;
            break;
        }
        std::vector<uint8_t> payload(f.payload.size());
        if (f.masked) unmask(f, payload);
        else if (!payload.empty()) std::memcpy(payload.data(), f.payload.data(), payload.size());
        at += f.consumed;
        const bool data = f.opcode == Opcode::Text || f.opcode == Opcode::Binary;
        if (data || f.opcode == Opcode::Continuation) {
            if (data == r.assembling) {
                state.say("%s: bad frame from the server (fragments out of order), closing\n", o.log_name.c_str());
                step = Step::Closed;
                break;
            }
            if (data) {
                r.assembling = true;
                r.text = f.opcode == Opcode::Text;
                r.message.clear();
            }
            if (r.message.size() + payload.size() > o.max_message) {
                state.say("%s: message larger than allowed, closing\n", o.log_name.c_str());
                step = Step::Closed;
                break;
            }
            r.message.insert(r.message.end(), payload.begin(), payload.end());
            if (f.fin) {
                r.assembling = false;
                {
                    std::lock_guard lock(state.receive_mutex);
                    state.inbox_bytes += r.message.size();
                    state.inbox.push_back(Message { std::move(r.message), r.text });
                }
                state.receive_signal.notify_all();
                r.message = {};
            }
        } else if (f.opcode == Opcode::Ping) {
            const MaskKey key = random_mask();
            append_frame(out, Opcode::Pong, true, payload, &key);
        } else if (f.opcode == Opcode::Close) {
            state.say("%s - Lost connection to %s\n", o.log_name.c_str(), o.host.c_str());
            // The close is answered with its status code, as the protocol asks, or 1002 for a code
            // a server may not send.
            const MaskKey key = random_mask();
            append_frame(out, Opcode::Close, true, close_answer(payload).bytes(), &key);
            step = Step::Closed;
        }
    }
    r.in.erase(r.in.begin(), r.in.begin() + static_cast<std::ptrdiff_t>(at));
    return step;
}

// [SECTION] The I/O thread

// Frames queued messages while what waits for the socket is under the cap; false when the
// owner queued past the cap.
bool frame_outbox(ClientState& state, std::vector<uint8_t>& out, size_t out_at)
{
    std::lock_guard lock(state.send_mutex);
    while (!state.outbox.empty() && out.size() - out_at < MAX_QUEUED_BYTES) {
        const Message& m = state.outbox.front();
        const MaskKey key = random_mask();
        append_frame(out, m.text ? Opcode::Text : Opcode::Binary, true, m.bytes, &key);
        state.outbox_bytes -= m.bytes.size();
        state.outbox.pop_front();
    }
    return !state.overflowed;
}

void say_not_reading(ClientState& state)
{
    state.say("%s: the server does not read what is sent, closing\n", state.options.log_name.c_str());
}

bool inbox_full(const ClientState& state)
{
    std::lock_guard lock(state.receive_mutex);
    return state.inbox_bytes >= INBOX_HIGH_WATER;
}

// Open: frames in and out until the server closes or the owner stops us.
void exchange(ClientState& state, Transport& t, Reader& r)
{
    std::vector<uint8_t> out;
    size_t out_at = 0;
    bool want_read = false;   // TLS asked to read before it can go on
    bool want_write = false;  // ... or to write
    bool closing = false;
    if (parse_frames(state, r, out) == Step::Closed) closing = true;
    while (!state.stop.load()) {
        if (!closing && !frame_outbox(state, out, out_at)) {
            say_not_reading(state);
            return;
        }
        // Write what we can.
        while (out_at < out.size()) {
            size_t sent = 0;
            const Io io = t.write(out.data() + out_at, out.size() - out_at, sent);
            if (io == Io::Done) {
                out_at += sent;
                continue;
            }
            if (io == Io::WantRead || io == Io::WantWrite) {
                want_write = true;
                break;
            }
            if (!closing) state.say("%s - Lost connection to %s\n", state.options.log_name.c_str(), state.options.host.c_str());
            return;
        }
        if (out_at == out.size()) {
            out.clear();
            out_at = 0;
            want_write = false;
            if (closing) return;
        } else if (out_at > out.size() / 2) {
            out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out_at));
            out_at = 0;
        }
        // Read until nothing more is there, a turn's reads are done, or pongs pile up unsent.
        for (int reads = 0; reads < MAX_READS_PER_TURN && !closing && !state.stop.load() && !inbox_full(state); ++reads) {
            uint8_t chunk[READ_CHUNK];
            size_t got = 0;
            const Io io = t.read(chunk, sizeof chunk, got);
            if (io == Io::Done) {
                r.in.insert(r.in.end(), chunk, chunk + got);
                if (parse_frames(state, r, out) == Step::Closed) closing = true;
                continue;
            }
            if (io == Io::WantRead || io == Io::WantWrite) {
                want_read = io == Io::WantRead;
                want_write = want_write || io == Io::WantWrite;
                break;
            }
            state.say("%s - Lost connection to %s\n", state.options.log_name.c_str(), state.options.host.c_str());
            return;
        }
        if (out.size() - out_at > MAX_QUEUED_BYTES) {
            say_not_reading(state);
            return;
        }
        if (closing && out_at < out.size()) {
            if (!t.wait(false, true)) return;
            continue;
        }
        if (closing) return;
        if (!t.wait(want_read || !inbox_full(state), want_write || out_at < out.size(), true)) return;
        want_read = false;
    }
}

void run(ClientState& state)
{
    const ClientOptions& o = state.options;
    Transport t(state);
    std::string error = t.connect_tcp(o.host, o.port);
    if (error.empty() && o.secure) error = t.start_tls(o.host);
    Reader r;
    if (error.empty()) {
        error = upgrade(state, t, r.in);
        if (!error.empty()) state.say("%s: WebSocket upgrade failed (%s)\n", o.log_name.c_str(), error.c_str());
    } else if (!state.stop.load()) {
        state.say("%s: %s\n", o.log_name.c_str(), error.c_str());
    }
    if (!error.empty()) {
        if (!state.stop.load()) state.say("%s: WebSocket connection failed\n", o.log_name.c_str());
        state.set_status(ClientStatus::Failed);
        return;
    }
    state.say("%s: WebSocket connection established\n", o.log_name.c_str());
    state.set_status(ClientStatus::Open);
    exchange(state, t, r);
    state.set_closed();
}

}

// [SECTION] Client

Client::Client(ClientOptions options)
    : m_state(std::make_shared<ClientState>())
{
    m_state->options = std::move(options);
    if (m_state->options.log_name.empty()) m_state->options.log_name = "WebSocket";
    m_state->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_state->wake_fd < 0) {
        m_state->say("%s: WebSocket connection failed\n", m_state->options.log_name.c_str());
        m_state->set_status(ClientStatus::Failed);
        return;
    }
    ClientState* state = m_state.get();
    auto started = m_state->thread.start("ws-client", ThreadPriority::Normal, [state](const std::atomic<bool>&) { run(*state); });
    if (started.is_error()) {
        m_state->say("%s: WebSocket connection failed\n", m_state->options.log_name.c_str());
        m_state->set_status(ClientStatus::Failed);
    }
}

Client::~Client()
{
    m_state->stop.store(true);
    m_state->wake();
    m_state->thread.join();
    if (m_state->wake_fd >= 0) ::close(m_state->wake_fd);
}

ClientStatus Client::status() const
{
    std::lock_guard lock(m_state->state_mutex);
    return m_state->status;
}

ClientStatus Client::wait_open(int timeout_ms) const
{
    std::unique_lock lock(m_state->state_mutex);
    auto decided = [this] { return m_state->status != ClientStatus::Pending; };
    if (timeout_ms < 0) m_state->state_signal.wait(lock, decided);
    else m_state->state_signal.wait_for(lock, std::chrono::milliseconds(timeout_ms), decided);
    return m_state->status;
}

bool Client::send(std::span<const uint8_t> bytes, bool text)
{
    if (status() != ClientStatus::Open || is_closed()) return false;
    bool overflowed = false;
    {
        std::lock_guard lock(m_state->send_mutex);
        if (m_state->overflowed) return false;
        // One message of any size may wait; past the cap the server is taken not to read.
        overflowed = !m_state->outbox.empty() && m_state->outbox_bytes + bytes.size() > MAX_QUEUED_BYTES;
        if (overflowed) {
            m_state->overflowed = true;
        } else {
            m_state->outbox.push_back(Message { std::vector<uint8_t>(bytes.begin(), bytes.end()), text });
            m_state->outbox_bytes += bytes.size();
        }
    }
    if (overflowed) {
        m_state->wake();
        return false;
    }
    m_state->wake();
    return true;
}

bool Client::receive(std::vector<uint8_t>& out, bool& text)
{
    bool was_full = false;
    {
        std::lock_guard lock(m_state->receive_mutex);
        if (m_state->inbox.empty()) return false;
        was_full = m_state->inbox_bytes >= INBOX_HIGH_WATER;
        Message& m = m_state->inbox.front();
        m_state->inbox_bytes -= m.bytes.size();
        out.swap(m.bytes);
        text = m.text;
        m_state->inbox.pop_front();
    }
    if (was_full) m_state->wake();  // the I/O thread stopped reading; it may go on
    return true;
}

bool Client::wait_activity(int timeout_ms) const
{
    std::unique_lock lock(m_state->receive_mutex);
    return m_state->receive_signal.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                            [this] { return !m_state->inbox.empty() || m_state->closed; });
}

bool Client::is_closed() const
{
    std::lock_guard lock(m_state->receive_mutex);
    return m_state->closed;
}

void Client::take_log(std::string& out)
{
    std::lock_guard lock(m_state->log_mutex);
    out.swap(m_state->log);
    m_state->log.clear();
}

}
