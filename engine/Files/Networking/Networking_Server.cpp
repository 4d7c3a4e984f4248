#include "engine/Files/Networking/Networking_Server.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Networking/Networking_Events.h"
#include "engine/Files/Networking/Networking_Handshake.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/Files/Networking/Networking_WsUpgrade.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/Platform_Lock.h"
#include "host/clock.h"

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

bool g_network_server_all_interfaces = false;
int32_t g_network_handshake_timeout_ms = 10000;

namespace {

enum class ClientState { AwaitingLogin = 1, Connected = 2, Closed = 3, AwaitingUpgrade = 4 };

// Every connection waiting is taken each poll; no server holds more than the table.
constexpr int32_t MAX_ACCEPTS_PER_POLL = SOCKET_SLOTS;
// Simultaneous connects must not overflow the queue: the kernel drops the SYN and the
// client only retries seconds later.
constexpr int SERVER_BACKLOG = SOCKET_SLOTS;
constexpr int32_t MAX_READS_PER_POLL = 64;
constexpr size_t READ_CHUNK = 16384;
constexpr size_t FEW_CLIENTS = 2;
constexpr size_t DATAGRAM_BUFFER = 65536;

struct ServerClient {
    int32_t slot = -1;
    zbSocket* socket = nullptr;  // owned by its slot
    ClientState state = ClientState::Connected;
    int32_t other_port = 0;
    int64_t accepted_us = 0;        // an upgrade or login must finish within the handshake time
    std::vector<uint8_t> inbox;     // bytes not yet parsed
    std::vector<uint8_t> assembly;  // fragments of one message
    std::vector<uint8_t> frame_out; // reused for pongs and close answers
    std::vector<uint8_t> packet_out; // header and payload of a packet sent as one message
    bool is_text = false;
    bool batched = false;  // has messages waiting for the send batch to end
};

struct zbServer {
    int32_t slot = -1;
    int32_t kind = eSocketType_tcp;
    int32_t max_clients = MAX_SERVER_CLIENTS;
    bool raw = true;
    zbSocket* listener = nullptr;  // owned by the server's slot
    std::vector<ServerClient> clients;
    std::vector<uint8_t> chunk;    // one client's read, reused every poll
    std::vector<host::net::Socket*> polled;  // the clients' sockets, for one readiness poll
    std::vector<host::net::Readiness> ready;
};

// Open WebSocketSendBatch scopes, and the slots whose messages wait for
// the last one to close.
int32_t g_sendBatchDepth = 0;
std::vector<int32_t> g_batchedSlots;

std::map<int32_t, std::unique_ptr<zbServer>>& servers() {
    static std::map<int32_t, std::unique_ptr<zbServer>> all;
    return all;
}

void print(const char* format, int32_t n, const char* text) {
    if (g_DebugConsole != nullptr) g_DebugConsole->Output(format, n, text);
}

// Callers hold SocketMutex.
void post_server_event(const zbServer& server, int32_t client, int32_t otherPort, const std::string& ip, bool connected) {
    const DsMapPair pairs[] = {
        {"type", connected ? 1.0 : 2.0, nullptr},      {"id", double(server.slot), nullptr},
        {"socket", double(client), nullptr},           {"port", double(server.listener->port), nullptr},
        {"other_port", double(otherPort), nullptr},    {"ip", 0, ip.c_str()},
    };
    PostAsyncEvent(CreateDsMapFromPairs(6, pairs), NETWORKING_SUBTYPE);
}

void refuse(host::net::Socket& os, const host::net::Address& from) {
    if (g_DebugConsole != nullptr) g_DebugConsole->Output("Client Refused: %s\n", from.text().c_str());
    if (os.send(std::string_view("VT:BYE")).is_error() && g_DebugConsole != nullptr) g_DebugConsole->Output("send error");
    os.close();
}

// Takes the client off the server and frees its slot; `announce` posts type 2.
void remove_client(zbServer& server, size_t index, bool announce) {
    ServerClient client = std::move(server.clients[index]);
    server.clients.erase(server.clients.begin() + static_cast<std::ptrdiff_t>(index));
    const std::string ip = client.socket->ip;
    client.socket->os.close();
    FreeSocket(client.slot);
    if (announce) post_server_event(server, client.slot, client.other_port, ip, false);
}

// An accept that finds nobody waiting still makes and frees a socket in the
// kernel, several times the cost of asking the listener first.
bool nobody_waiting(zbServer& server) {
    host::net::Socket* const listener[] = {&server.listener->os};
    host::net::Readiness ready[1];
    if (host::net::poll_sockets(listener, ready, 0, host::net::PollInterest::ReadsAndPendingWrites).is_error()) return false;
    return !ready[0].readable && !ready[0].error && !ready[0].hang_up;
}

void accept_clients(zbServer& server) {
    if (nobody_waiting(server)) return;
    for (int32_t n = 0; n < MAX_ACCEPTS_PER_POLL; ++n) {
        auto got = server.listener->os.accept();
        if (got.is_error() || !got.value().has_value()) return;
        auto& [os, from] = *got.value();
        if (static_cast<int32_t>(server.clients.size()) >= server.max_clients) { refuse(os, from); continue; }
        const int32_t slot = AllocSocketSlot();
        if (slot < 0) { refuse(os, from); continue; }
        auto* socket = new zbSocket;
        socket->kind = server.kind;
        socket->slot = slot;
        socket->server_slot = server.slot;
        socket->os = std::move(os);
        // Small answers (pong, close) must not wait on the peer's delayed ACK.
        (void)socket->os.set_no_delay(true);
        socket->ip = from.text();
        socket->port = server.listener->port;
        SocketSlot& entry = SocketSlotAt(slot);
        entry.server_owned = true;
        entry.socket = socket;
        ServerClient client;
        client.slot = slot;
        client.socket = socket;
        client.other_port = from.port();
        client.accepted_us = host::clock().now_us();
        print("Client(%d) Connected: %s\n", slot, socket->ip.c_str());
        if (server.kind == eSocketType_ws) {
            client.state = ClientState::AwaitingUpgrade;
        } else if (!server.raw) {
            // The client proves itself with its reply before it is announced.
            client.state = ClientState::AwaitingLogin;
            if (socket->os.send(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(VTS_GREETING), VTS_GREETING_SIZE))
                    .is_error()) {
                if (g_DebugConsole != nullptr) g_DebugConsole->Output("%s", "send error");
                FreeSocket(slot);
                continue;
            }
        } else {
            client.state = ClientState::Connected;
            post_server_event(server, slot, client.other_port, socket->ip, true);
        }
        server.clients.push_back(std::move(client));
    }
}

enum class Step { Keep, Drop, Leave };

void send_frame(ServerClient& client, base::ws::Opcode opcode, std::span<const uint8_t> payload) {
    client.frame_out.clear();
    base::ws::append_frame(client.frame_out, opcode, true, payload);
    (void)client.socket->os.send(client.frame_out);
}

// The client's reply to the greeting: a good one is answered and the
// client announced; anything else ends it without an event.
Step handle_login(zbServer& server, ServerClient& client, std::span<const uint8_t> reply) {
    if (!IsHandshakeReply(reply)) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("%s", "ERROR: login failed\n");
        return Step::Drop;
    }
    const auto answer = HandshakeAnswer();
    if (server.kind == eSocketType_ws) send_frame(client, base::ws::Opcode::Binary, answer);
    else (void)client.socket->os.send(answer);
    client.state = ClientState::Connected;
    post_server_event(server, client.slot, client.other_port, client.socket->ip, true);
    return Step::Keep;
}

// One whole message from a WebSocket client.
Step deliver_message(zbServer& server, ServerClient& client, std::span<const uint8_t> message) {
    if (client.state == ClientState::AwaitingLogin) return handle_login(server, client, message);
    SplitPackets(client.socket, message, client.is_text ? 2 : 1);
    return Step::Keep;
}

// Answers the upgrade; leftover bytes stay in the inbox for the frames.
Step handle_upgrade(zbServer& server, ServerClient& client) {
    const std::string_view in(reinterpret_cast<const char*>(client.inbox.data()), client.inbox.size());
    UpgradeRequest request;
    const base::ws::Parse parsed = parse_upgrade_request(in, request);
    if (parsed == base::ws::Parse::NeedMore) return Step::Keep;
    if (parsed == base::ws::Parse::Done && !is_allowed_origin(request)) {
        request.error = "foreign 'Origin' refused";
        (void)client.socket->os.send(std::string_view("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"));
    }
    if (parsed == base::ws::Parse::Error || request.error != nullptr) {
        print("Socket(%d): WS handshake failed (%s).\n", client.slot, request.error);
        return Step::Drop;
    }
    client.socket->upgrade_target = request.target;
    client.socket->upgrade_origin = request.origin;
    client.socket->upgrade_has_origin = request.has_origin;
    (void)client.socket->os.send(upgrade_reply(request.key));
    print("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", client.slot, "");
    client.inbox.erase(client.inbox.begin(), client.inbox.begin() + static_cast<std::ptrdiff_t>(request.consumed));
    if (server.raw) {
        client.state = ClientState::Connected;
        post_server_event(server, client.slot, client.other_port, client.socket->ip, true);
    } else {
        client.state = ClientState::AwaitingLogin;
        send_frame(client, base::ws::Opcode::Binary,
                   std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(VTS_GREETING), VTS_GREETING_SIZE));
    }
    return Step::Keep;
}

// Every whole frame in the inbox: data posted, pings answered, close ends.
Step handle_frames(zbServer& server, ServerClient& client) {
    size_t pos = 0;
    Step step = Step::Keep;
    while (pos < client.inbox.size()) {
        base::ws::Frame frame;
        const std::span<const uint8_t> rest(client.inbox.data() + pos, client.inbox.size() - pos);
        const base::ws::Parse parsed = base::ws::parse_frame(rest, MAX_WS_CLIENT_MESSAGE, frame);
        if (parsed == base::ws::Parse::NeedMore) break;
        if (parsed == base::ws::Parse::Error) {
            print("Socket(%d): bad WebSocket frame (%s), disconnecting\n", client.slot, frame.error ? frame.error : "");
            return Step::Leave;
        }
        // Unmasked in place: the inbox is ours and the frame is consumed here.
        std::span<uint8_t> payload(client.inbox.data() + pos + frame.header_length, frame.payload.size());
        if (frame.masked) base::ws::apply_mask(payload, frame.mask);
        pos += frame.consumed;
        using base::ws::Opcode;
        if (frame.opcode == Opcode::Ping) { send_frame(client, Opcode::Pong, payload); continue; }
        if (frame.opcode == Opcode::Pong) continue;
        if (frame.opcode == Opcode::Close) {
            // The status code only, as RFC 6455 asks of the answer; a code a peer may not send is a protocol error.
            send_frame(client, Opcode::Close, base::ws::close_answer(payload).bytes());
            step = Step::Leave;
            break;
        }
        if (frame.opcode != Opcode::Continuation) {
            client.is_text = frame.opcode == Opcode::Text;
            client.assembly.clear();
        }
        if (frame.fin && frame.opcode != Opcode::Continuation) {
            if (deliver_message(server, client, payload) == Step::Drop) return Step::Drop;
            continue;
        }
        if (client.assembly.size() + payload.size() > MAX_WS_CLIENT_MESSAGE) {
            print("Socket(%d): WebSocket message over the limit, disconnecting%s\n", client.slot, "");
            return Step::Leave;
        }
        client.assembly.insert(client.assembly.end(), payload.begin(), payload.end());
        if (frame.fin) {
            const Step delivered = deliver_message(server, client, client.assembly);
            client.assembly.clear();
            if (delivered == Step::Drop) return Step::Drop;
        }
    }
    client.inbox.erase(client.inbox.begin(), client.inbox.begin() + static_cast<std::ptrdiff_t>(pos));
    return step;
}

// Reads what came; false when the peer closed.
bool read_client(ServerClient& client, std::vector<uint8_t>& into) {
    into.clear();
    for (int32_t reads = 0; reads < MAX_READS_PER_POLL; ++reads) {
        const size_t at = into.size();
        into.resize(at + READ_CHUNK);
        auto got = client.socket->os.receive(std::span<uint8_t>(into.data() + at, READ_CHUNK));
        const size_t size = got.is_error() ? 0 : got.value().size;
        into.resize(at + size);
        if (got.is_error() || got.value().closed) return false;
        // A short read took all the OS had: asking again would only say so.
        if (size < READ_CHUNK) break;
    }
    return true;
}

Step serve_client(zbServer& server, ServerClient& client, std::vector<uint8_t>& chunk) {
    if (client.socket->os.queued() > 0) (void)client.socket->os.flush();
    const bool open = read_client(client, chunk);
    if (server.kind != eSocketType_ws) {
        if (client.state == ClientState::AwaitingLogin) {
            client.inbox.insert(client.inbox.end(), chunk.begin(), chunk.end());
            // The reply may come in pieces; twelve bytes already tell a stranger.
            const bool known = client.inbox.size() >= 12 && IsHandshakeReply(client.inbox);
            if (client.inbox.size() >= 12 && !known) return handle_login(server, client, client.inbox);
            if (client.inbox.size() < VTS_REPLY_SIZE) return open ? Step::Keep : Step::Leave;
            (void)handle_login(server, client, client.inbox);
            chunk.assign(client.inbox.begin() + VTS_REPLY_SIZE, client.inbox.end());
            client.inbox.clear();
        }
        if (!chunk.empty()) SplitPackets(client.socket, chunk, -1);
        return open ? Step::Keep : Step::Leave;
    }
    client.inbox.insert(client.inbox.end(), chunk.begin(), chunk.end());
    Step step = Step::Keep;
    if (client.state == ClientState::AwaitingUpgrade) step = handle_upgrade(server, client);
    if (step == Step::Keep && client.state != ClientState::AwaitingUpgrade) step = handle_frames(server, client);
    if (step == Step::Keep && !open) step = Step::Leave;
    return step;
}

// A connection that holds a place without finishing its upgrade or login is let go, unannounced
// like a failed one. Run after serving, so bytes that came in time still count.
Step check_handshake_time(const ServerClient& client, Step step) {
    const bool pending = client.state == ClientState::AwaitingUpgrade || client.state == ClientState::AwaitingLogin;
    if (step != Step::Keep || !pending) return step;
    if (host::clock().now_us() - client.accepted_us <= int64_t{g_network_handshake_timeout_ms} * 1000) return step;
    print("Socket(%d): handshake not finished in time (%s), closing\n", client.slot, client.socket->ip.c_str());
    return Step::Drop;
}

// Every datagram that reached a UDP server, reported under the server's slot.
void read_datagrams(zbServer& server) {
    zbSocket* listener = server.listener;
    server.chunk.resize(DATAGRAM_BUFFER);
    for (int32_t reads = 0; reads < MAX_READS_PER_POLL; ++reads) {
        auto got = listener->os.receive_from(server.chunk);
        if (got.is_error() || !got.value().has_value()) return;
        listener->ip = got.value()->from.text();
        listener->port = got.value()->from.port();
        PostDataEvent(listener, got.value()->size, server.chunk.data(), -1);
    }
}

void poll_server(zbServer& server) {
    if (server.kind == eSocketType_udp) {
        read_datagrams(server);
        return;
    }
    accept_clients(server);
    // One poll says which clients have something to read, so the quiet
    // ones cost no read each frame; for one or two clients the reads
    // themselves cost no more than the poll.
    server.polled.clear();
    for (const ServerClient& client : server.clients) server.polled.push_back(&client.socket->os);
    server.ready.resize(server.polled.size());
    const bool known = server.polled.size() > FEW_CLIENTS &&
                       !host::net::poll_sockets(server.polled, server.ready, 0, host::net::PollInterest::ReadsAndPendingWrites)
                            .is_error();
    for (size_t i = 0, k = 0; i < server.clients.size(); ++k) {
        ServerClient& client = server.clients[i];
        const host::net::Readiness& r = server.ready[k];
        const bool quiet = known && !r.readable && !r.hang_up && !r.error && client.socket->os.is_open() &&
                           client.socket->os.queued() == 0;
        // A quiet client still runs out of time for its handshake.
        Step step = check_handshake_time(client, quiet ? Step::Keep : serve_client(server, client, server.chunk));
        // A send closed the socket: the client let more pile up than it may.
        if (step == Step::Keep && !client.socket->os.is_open()) {
            print("Client(%d): does not read what is sent (%s), disconnecting\n", client.slot, client.socket->ip.c_str());
            step = Step::Leave;
        }
        if (step == Step::Keep) { ++i; continue; }
        if (step == Step::Leave) print("Client(%d) Disconnected: %s\n", client.slot, client.socket->ip.c_str());
        // Leaving is announced for connected clients and for those still
        // before their upgrade; a client refused at login or upgrade is not.
        const bool announce = step == Step::Leave && (client.state == ClientState::Connected ||
                                                      client.state == ClientState::AwaitingUpgrade);
        remove_client(server, i, announce);
    }
}

}  // namespace

int32_t CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw) {
    SocketLockGuard lock;
    if (kind != eSocketType_tcp && kind != eSocketType_ws && kind != eSocketType_udp) return -1;
    if (port < 0 || port > 65535) return -1;
    const auto at = g_network_server_all_interfaces ? host::net::Address::any_v4(static_cast<uint16_t>(port))
                                                    : host::net::Address::loopback_v4(static_cast<uint16_t>(port));
    auto listening = kind == eSocketType_udp ? host::net::Socket::bind_udp(at) : host::net::Socket::listen_tcp(at, SERVER_BACKLOG);
    if (listening.is_error()) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("cannot bind port %d\n", port);
        return -1;
    }
    const int32_t slot = AllocSocketSlot();
    if (slot < 0) return -1;
    auto* listener = new zbSocket;
    listener->kind = kind;
    listener->slot = slot;
    listener->listening = true;
    listener->os = std::move(listening.value());
    const auto local = listener->os.local_address();
    listener->port = local.is_error() ? port : local.value().port();
    SocketSlot& entry = SocketSlotAt(slot);
    entry.server_owned = true;
    entry.socket = listener;
    auto server = std::make_unique<zbServer>();
    server->slot = slot;
    server->kind = kind;
    server->max_clients = maxClients;
    server->raw = raw;
    server->listener = listener;
    servers()[slot] = std::move(server);
    return slot;
}

int32_t SendToWebSocketClient(zbSocket* socket, std::span<const uint8_t> bytes, bool text, bool header) {
    SocketLockGuard lock;
    auto found = servers().find(socket->server_slot);
    if (found == servers().end() || found->second->kind != eSocketType_ws) return -1;
    for (ServerClient& client : found->second->clients) {
        if (client.socket != socket) continue;
        if (client.state != ClientState::Connected) return -1;
        std::span<const uint8_t> message = bytes;
        if (header) {
            client.packet_out.clear();
            AppendEnginePacket(client.packet_out, bytes);
            message = client.packet_out;
        }
        client.frame_out.clear();
        base::ws::append_frame(client.frame_out, text ? base::ws::Opcode::Text : base::ws::Opcode::Binary, true, message);
        if (g_sendBatchDepth > 0) {
            if (!client.batched) g_batchedSlots.push_back(client.slot);
            client.batched = true;
            return socket->os.enqueue(client.frame_out).is_error() ? -1 : static_cast<int32_t>(bytes.size());
        }
        return socket->os.send(client.frame_out).is_error() ? -1 : static_cast<int32_t>(bytes.size());
    }
    return -1;
}

WebSocketSendBatch::WebSocketSendBatch() { ++g_sendBatchDepth; }

WebSocketSendBatch::~WebSocketSendBatch() {
    if (--g_sendBatchDepth > 0) return;
    SocketLockGuard lock;
    // A slot freed meanwhile sent its queue as it closed; one taken again
    // since holds only what its new socket queued.
    if (g_batchedSlots.empty()) return;
    for (const int32_t slot : g_batchedSlots)
        if (zbSocket* socket = SocketAt(slot); socket != nullptr && socket->os.queued() > 0) (void)socket->os.flush();
    g_batchedSlots.clear();
    for (auto& [slot, server] : servers())
        for (ServerClient& client : server->clients) client.batched = false;
}

void PollServers() {
    SocketLockGuard lock;
    for (auto& [slot, server] : servers()) poll_server(*server);
}

void ServerSlotFreed(int32_t slot) {
    auto& all = servers();
    if (auto found = all.find(slot); found != all.end()) {
        std::unique_ptr<zbServer> server = std::move(found->second);
        all.erase(found);
        // Its clients go with it, unannounced: the script destroyed it.
        while (!server->clients.empty()) remove_client(*server, server->clients.size() - 1, false);
        return;
    }
    for (auto& [index, server] : all) {
        auto& list = server->clients;
        list.erase(std::remove_if(list.begin(), list.end(), [slot](const ServerClient& c) { return c.slot == slot; }),
                   list.end());
    }
}

namespace {

int32_t create_server(const RValue* args, bool raw) {
    const int32_t kind = ArgInt32(args, 0);
    const int32_t maxClients = ArgInt32(args, 2);
    if (maxClients > MAX_SERVER_CLIENTS) {
        ReportRuntimeErrorText("Maximum number of clients for server must be less than 1014 on this platform");
        return -1;
    }
    if (maxClients < 1) {
        ReportRuntimeErrorText("Maximum number of clients for server cannot be less than 1");
        return -1;
    }
    if (kind == eSocketType_bluetooth) { ReportRuntimeErrorText("Error: Bluetooth not yet implemented"); return -1; }
    if (kind == eSocketType_wss) { ReportRuntimeErrorText("Error: WSS not yet implemented"); return -1; }
    return CreateServer(kind, ArgInt32(args, 1), maxClients, raw);
}

}  // namespace

void F_NetworkCreateServer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    result = MakeReal(create_server(args, false));
}

void F_NetworkCreateServerRaw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    result = MakeReal(create_server(args, true));
}

void RegisterServerBuiltins(BuiltinRegistrar reg) {
    static constexpr BuiltinRow ROWS[] = {
        {"network_create_server", F_NetworkCreateServer, 3},
        {"network_create_server_raw", F_NetworkCreateServerRaw, 3},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
