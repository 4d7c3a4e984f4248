#include "engine/Files/Networking/Networking_WsClient.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Events.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "host/clock.h"
#include "host/net/ws_client.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

// [SECTION] URLs
// [SECTION] The client
// [SECTION] Socket operations

namespace {

void debug_text(const std::string& text) {
    if (g_DebugConsole != nullptr && !text.empty()) g_DebugConsole->Output("%s", text.c_str());
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// [SECTION] URLs

bool ParseWebSocketURL(std::string_view text, bool secureByDefault, WebSocketURL& out, std::string* outError) {
    auto fail = [&] {
        if (outError != nullptr) *outError = "Invalid WebSocket URL '" + std::string(text) + "'";
        return false;
    };
    WebSocketURL url;
    url.secure = secureByDefault ? 1 : 0;
    size_t host_start = 0;
    if (text.size() >= 3) {
        const size_t marker = text.find("://");
        if (marker != std::string_view::npos) {
            const std::string_view scheme = text.substr(0, marker);
            if (scheme == "ws") url.secure = 0;
            else if (scheme == "wss") url.secure = 1;
            else return fail();
            host_start = marker + 1;
            while (host_start < text.size() && text[host_start] == '/') ++host_start;
        }
    }
    const size_t host_end = std::min(text.find_first_of(":/", host_start), text.size());
    if (host_end == host_start) return fail();
    url.host = std::string(text.substr(host_start, host_end - host_start));
    size_t at = host_end;
    url.port = url.secure != 0 ? 443 : 80;
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (at >= text.size() || !is_digit(text[at])) return fail();
        int64_t port = 0;
        while (at < text.size() && is_digit(text[at])) {
            port = std::min<int64_t>(port * 10 + (text[at] - '0'), 1000000);
            ++at;
        }
        if (port > 65535) return fail();
        url.port = static_cast<int32_t>(port);
    }
    if (at == text.size()) url.path = "/";
    else if (text[at] == '/') url.path = std::string(text.substr(at));
    else return fail();
    out = std::move(url);
    return true;
}

// [SECTION] The client

namespace {

class HostWebSocketClient final : public WebSocketClient {
public:
    HostWebSocketClient(int32_t slot, const WebSocketURL& url) : m_client(options(slot, url)) {}
    ~HostWebSocketClient() override { flush_log(); }

    int32_t Status() override {
        flush_log();
        return code(m_client.status());
    }
    int32_t WaitOpen(int32_t milliseconds) override {
        const int32_t status = code(m_client.wait_open(milliseconds));
        flush_log();
        return status;
    }
    bool Send(const uint8_t* bytes, size_t count, bool text) override {
        flush_log();
        if (m_client.is_closed()) {
            if (g_DebugConsole != nullptr) g_DebugConsole->Output("Attempted to send packet on closed WebSocket\n");
            return false;
        }
        return m_client.send(std::span<const uint8_t>(bytes, count), text);
    }
    bool Receive(const uint8_t** outBytes, size_t* outCount, bool* outText) override {
        flush_log();
        if (!m_client.receive(m_current, *outText)) return false;
        *outBytes = m_current.data();
        *outCount = m_current.size();
        return true;
    }
    bool IsClosed() override { return m_client.is_closed(); }
    bool WaitActivity(int32_t milliseconds) override { return m_client.wait_activity(milliseconds); }

private:
    static host::ws::ClientOptions options(int32_t slot, const WebSocketURL& url) {
        host::ws::ClientOptions o;
        o.host = url.host;
        o.port = static_cast<uint16_t>(url.port);
        o.path = url.path;
        o.secure = url.secure != 0;
        o.user_agent = "Vantorel";
        o.max_message = MAX_WS_SERVER_MESSAGE;
        o.log_name = "Socket(" + std::to_string(slot) + ")";
        return o;
    }
    static int32_t code(host::ws::ClientStatus status) {
        switch (status) {
        case host::ws::ClientStatus::Pending: return WS_PENDING;
        case host::ws::ClientStatus::Open: return WS_OPEN;
        case host::ws::ClientStatus::Failed: return WS_FAILED;
        }
        return WS_FAILED;
    }
    // The I/O thread's lines reach the console here, on the main thread.
    void flush_log() {
        m_log.clear();
        m_client.take_log(m_log);
        debug_text(m_log);
    }

    host::ws::Client m_client;
    std::vector<uint8_t> m_current;  // the message last handed over
    std::string m_log;
};

bool timed_out(const zbSocket* socket, int64_t now) {
    return now - socket->start_time > int64_t{g_network_connect_timeout_ms} * 1000;
}

}  // namespace

std::unique_ptr<WebSocketClient> CreateWebSocketClient(int32_t slot, const WebSocketURL& url) {
    return std::make_unique<HostWebSocketClient>(slot, url);
}

// [SECTION] Socket operations

namespace {

// The engine handshake over the open client; a server of this same program
// must get to answer, so the servers are polled between the steps.
bool wait_for_handshake(zbSocket* socket) {
    socket->handshake_state = HANDSHAKE_START;
    for (;;) {
        const int32_t step = ProcessVTSHandshake(socket);
        if (step == HANDSHAKE_COMPLETED) return true;
        if (step == HANDSHAKE_FAILED) return false;
        PollServers();
        socket->ws_client->WaitActivity(5);
    }
}

}  // namespace

int32_t ConnectWebSocket(zbSocket* socket, const char* address, int32_t port, bool handshake) {
    const char* text = address != nullptr ? address : "";
    WebSocketURL url;
    if (!ParseWebSocketURL(text, socket->kind == eSocketType_wss, url)) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("Unable to parse WebSocket URL '%s'\n", text);
        return -1;
    }
    if (socket->kind == eSocketType_wss && url.secure == 0) {
        if (g_DebugConsole != nullptr)
            g_DebugConsole->Output("Socket type is eSocketType_wss, but URL (%s) is insecure - upgrading to wss://\n", text);
        url.secure = 1;
        if (url.port == 80) url.port = 443;
    }
    if (port != 0) url.port = port;
    if (url.port < 0 || url.port > 65535) return -1;
    socket->handshake_wanted = handshake;
    socket->start_time = host::clock().now_us();
    // The client holds no address text: its events carry "" and port 0.
    socket->ip.clear();
    socket->port = 0;
    socket->ws_client = CreateWebSocketClient(socket->slot, url);
    socket->opening = true;

    if (g_network_async_connect) {
        if (g_DebugConsole != nullptr)
            g_DebugConsole->Output("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n",
                                   handshake ? 1 : 0, socket->slot);
        return 0;
    }
    if (g_DebugConsole != nullptr)
        g_DebugConsole->Output("Socket(%d): Waiting for synchronous connection to %s to complete...\n", socket->slot,
                               url.host.c_str());
    int32_t status = WS_PENDING;
    while (status == WS_PENDING && !timed_out(socket, host::clock().now_us())) {
        status = socket->ws_client->WaitOpen(50);
        PollServers();
    }
    socket->opening = false;
    if (status != WS_OPEN) {
        socket->ws_client.reset();
        return -1;
    }
    if (handshake && !wait_for_handshake(socket)) {
        socket->ws_client.reset();
        return -1;
    }
    if (g_DebugConsole != nullptr) g_DebugConsole->Output("Socket(%d): Synchronous connection completed\n", socket->slot);
    return 0;
}

void StepWebSocketOpening(zbSocket* socket) {
    if (!socket->opening || socket->ws_client == nullptr) return;
    const int32_t status = socket->ws_client->Status();
    if (status == WS_PENDING) {
        const int64_t now = host::clock().now_us();
        if (!timed_out(socket, now)) return;
        if (g_DebugConsole != nullptr)
            g_DebugConsole->Output("Socket(%d): WebSocket connection timed out (start=%lld, now=%lld)\n", socket->slot,
                                   static_cast<long long>(socket->start_time), static_cast<long long>(now));
    }
    socket->opening = false;
    if (status == WS_OPEN && socket->handshake_wanted) {
        // The poll's handshake step takes over from the next frame.
        socket->handshake_state = HANDSHAKE_START;
        socket->handshaking = true;
        return;
    }
    if (status != WS_OPEN) socket->ws_client.reset();
    PostConnectResult(socket->slot, status == WS_OPEN);
}

int32_t ReadWebSocketExact(zbSocket* socket, uint8_t* out, size_t n) {
    if (socket->ws_client == nullptr) return 0;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    bool text = false;
    if (!socket->ws_client->Receive(&bytes, &count, &text)) return 1;
    if (count != n) return 0;
    std::memcpy(out, bytes, n);
    return 2;
}

bool ReceiveWebSocketMessages(zbSocket* socket) {
    if (socket->ws_client == nullptr) return false;
    bool any = false;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    bool text = false;
    while (socket->ws_client->Receive(&bytes, &count, &text)) {
        any = true;
        if (count == 0) {
            if (g_DebugConsole != nullptr)
                g_DebugConsole->Output("Got a WebSocket message, but UnpackVTS() didn't like it, dropping!\n");
            continue;
        }
        PostDataEvent(socket, count, bytes, text ? 2 : 1);
    }
    return any;
}

int32_t SendWebSocketMessage(zbSocket* socket, const uint8_t* bytes, size_t count, bool text) {
    if (socket->ws_client == nullptr) return -1;
    return socket->ws_client->Send(bytes, count, text) ? static_cast<int32_t>(count) : -1;
}
