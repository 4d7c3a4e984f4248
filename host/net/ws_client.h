#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A WebSocket client (RFC 6455) over a TCP socket, with TLS for wss. Each client runs one I/O
// thread that connects, upgrades, answers pings, masks what it sends and collects whole messages;
// the owner's thread only queues messages and takes complete ones, so it never blocks on the
// network. Certificate and host-name verification are always on (see host/net/tls_trust.h).
namespace host::ws {

struct ClientOptions {
    std::string host;
    uint16_t port = 80;
    std::string path = "/";
    bool secure = false;
    std::string user_agent = "Vantorel";
    // A frame or message from the server announcing more than this ends the connection.
    uint64_t max_message = 16u * 1024u * 1024u;
    // Prefix of the log lines, e.g. "Socket(3)".
    std::string log_name;
};

// What may wait to be sent (the owner's messages, and separately the answers to the server's
// pings); a server that lets more pile up is taken not to read and the connection is closed.
constexpr size_t MAX_QUEUED_BYTES = 8u * 1024u * 1024u;

enum class ClientStatus { Pending, Open, Failed };

struct ClientState;

class Client {
public:
    // Starts the I/O thread and returns at once; a thread that cannot start leaves the client
    // failed.
    explicit Client(ClientOptions options);
    // Stops the I/O thread (a connect, handshake or read in progress is abandoned) and closes;
    // returns at once whatever the server sends (only a name lookup runs to its end).
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    ClientStatus status() const;
    // Waits until open or failed, at most timeout_ms (negative: without limit).
    ClientStatus wait_open(int timeout_ms) const;

    // Queues one message; false when not open or closed (nothing is queued then), or when it
    // would pass MAX_QUEUED_BYTES (the connection is closed then).
    bool send(std::span<const uint8_t> bytes, bool text);
    // Moves the oldest complete message into `out` (its old contents are dropped); false when
    // none is waiting.
    bool receive(std::vector<uint8_t>& out, bool& text);
    // Waits until a message is waiting or the connection closed, at most timeout_ms; true when
    // either holds. For owners that block (tests); the engine pulls once per frame instead.
    bool wait_activity(int timeout_ms) const;
    // The server closed the connection (close frame, end of stream or a protocol error).
    bool is_closed() const;
    // Log lines written by the I/O thread since the last call, each ending in '\n'. The owner
    // prints them on its own thread.
    void take_log(std::string& out);

private:
    std::shared_ptr<ClientState> m_state;
};

}
