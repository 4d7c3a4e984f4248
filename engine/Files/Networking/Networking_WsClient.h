#pragma once
// WebSocket client sockets (kinds 6 ws and 7 wss): each holds a client whose
// own I/O thread connects, upgrades and collects whole messages; that
// thread only changes the client's state. The main thread, holding
// "SocketMutex", asks for the state and pulls the messages from the
// per-frame poll and from the waiting connect.
//
// [SECTION] URLs
// [SECTION] The client
// [SECTION] Socket operations

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct zbSocket;

// [SECTION] URLs
struct WebSocketURL {
    int32_t secure = 0;
    std::string host;
    int32_t port = 80;
    std::string path = "/";
};

// False for a bad URL; outError (optional) then holds
// "Invalid WebSocket URL '<text>'".
bool ParseWebSocketURL(std::string_view text, bool secureByDefault, WebSocketURL& out, std::string* outError = nullptr);

// [SECTION] The client
enum WebSocketStatus : int32_t { WS_PENDING = 0, WS_OPEN = 1, WS_FAILED = 2 };

class WebSocketClient {
public:
    virtual ~WebSocketClient() = default;
    virtual int32_t Status() = 0;
    // Waits for open or failed, at most milliseconds (negative: no limit).
    virtual int32_t WaitOpen(int32_t milliseconds) = 0;
    // Queues one message; false when not open or closed.
    virtual bool Send(const uint8_t* bytes, size_t count, bool text) = 0;
    // One complete message, if any; the bytes stay valid until the next call.
    virtual bool Receive(const uint8_t** outBytes, size_t* outCount, bool* outText) = 0;
    virtual bool IsClosed() = 0;
    // Blocks until a message waits or the server closed, at most
    // milliseconds; for callers that must wait without spinning (tests).
    virtual bool WaitActivity(int32_t milliseconds) = 0;
};

// Starts opening at once; log lines carry the slot.
std::unique_ptr<WebSocketClient> CreateWebSocketClient(int32_t slot, const WebSocketURL& url);

// Frames or messages a server may announce before it is cut off.
constexpr uint64_t MAX_WS_SERVER_MESSAGE = 16u * 1024u * 1024u;

// [SECTION] Socket operations
// All with "SocketMutex" held, on the main thread.

// The connect of a kind 6 or 7 socket: 0 connected (or, with the async
// setting, started), -1 failed.
int32_t ConnectWebSocket(zbSocket* socket, const char* address, int32_t port, bool handshake);
// The poll's step for a socket whose client is opening: posts the type-4
// result once it is open, failed or out of time.
void StepWebSocketOpening(zbSocket* socket);
// Posts every complete message as a type-3 event; true when one came.
bool ReceiveWebSocketMessages(zbSocket* socket);
// The engine handshake's read: 2 when the next message was exactly n bytes
// (copied to out), 1 while none has come, 0 for a message of another length.
int32_t ReadWebSocketExact(zbSocket* socket, uint8_t* out, size_t n);
// One message from a buffer's bytes: the count, or -1.
int32_t SendWebSocketMessage(zbSocket* socket, const uint8_t* bytes, size_t count, bool text);
