// A blocking dialog holds the frame loop, not the network: while it is open
// a WebSocket client connects to one of the program's servers, is upgraded,
// and exchanges pings and messages with it, and the messages are waiting as
// events when the dialog closes.
#include "base/ws_frame.h"
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Function/Function_Interaction.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/Platform/Platform_Dialogs.h"
#include "host/desktop/dialogs.h"
#include "host/net/net_socket.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace buffer_test;

namespace {

constexpr int EXCHANGES = 5;
constexpr auto CLIENT_DEADLINE = std::chrono::seconds(10);

// Open until the client thread says it is done.
class FlagRunner final : public host::DialogRunner {
public:
    std::atomic<bool> done{false};
    std::unique_ptr<host::OpenDialog> open(const host::DialogRequest&) override { return std::make_unique<Dialog>(done); }

private:
    class Dialog final : public host::OpenDialog {
    public:
        explicit Dialog(std::atomic<bool>& done) : m_done(done) {}
        std::optional<host::DialogReply> poll() override {
            if (!m_done.load()) return std::nullopt;
            return host::DialogReply{host::DialogStatus::Ok, {}, {}};
        }

    private:
        std::atomic<bool>& m_done;
    };
};

const char* UPGRADE =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

std::vector<uint8_t> client_frame(base::ws::Opcode op, const std::string& payload) {
    std::vector<uint8_t> out;
    const base::ws::MaskKey key{0x11, 0x22, 0x33, 0x44};
    base::ws::append_frame(out, op, true, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), &key);
    return out;
}

// The client's side, on its own thread: every wait bounded by the deadline.
struct Client {
    uint16_t port = 0;
    int pongs = 0;
    bool upgraded = false;
    std::string error;
    std::string in;
    host::net::Socket socket;
    std::chrono::steady_clock::time_point deadline;

    bool read_more() {
        host::net::Socket* one[] = {&socket};
        host::net::Readiness ready[1];
        (void)host::net::poll_sockets(one, ready, 10);
        uint8_t buf[4096];
        auto got = socket.receive(buf);
        if (got.is_error() || got.value().closed) return false;
        in.append(reinterpret_cast<const char*>(buf), got.value().size);
        return std::chrono::steady_clock::now() < deadline;
    }

    void run() {
        deadline = std::chrono::steady_clock::now() + CLIENT_DEADLINE;
        auto connected = host::net::Socket::connect_tcp(host::net::Address::loopback_v4(port));
        if (connected.is_error()) return void(error = "connect");
        socket = std::move(connected.value());
        (void)socket.set_no_delay(true);
        while (true) {
            auto s = socket.connect_state();
            if (!s.is_error() && s.value() == host::net::ConnectState::Connected) break;
            if (s.is_error() || std::chrono::steady_clock::now() > deadline) return void(error = "connect state");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (socket.send(std::string(UPGRADE)).is_error()) return void(error = "send upgrade");
        while (in.find("\r\n\r\n") == std::string::npos)
            if (!read_more()) return void(error = "no upgrade answer");
        upgraded = in.rfind("HTTP/1.1 101", 0) == 0;
        in.erase(0, in.find("\r\n\r\n") + 4);
        for (int i = 0; i < EXCHANGES; ++i) {
            const std::string tag = "p" + std::to_string(i);
            if (socket.send(client_frame(base::ws::Opcode::Ping, tag)).is_error()) return void(error = "send ping");
            if (socket.send(client_frame(base::ws::Opcode::Text, "m" + std::to_string(i))).is_error())
                return void(error = "send text");
            base::ws::Frame frame;
            for (;;) {
                const auto* p = reinterpret_cast<const uint8_t*>(in.data());
                if (base::ws::parse_frame(std::span<const uint8_t>(p, in.size()), 1 << 16, frame) == base::ws::Parse::Done)
                    break;
                if (!read_more()) return void(error = "no pong");
            }
            const std::string payload(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
            in.erase(0, frame.consumed);
            if (frame.opcode == base::ws::Opcode::Pong && payload == tag) ++pongs;
        }
    }
};

std::vector<std::string>* g_messages = nullptr;

// Runs as the Networking event's handler: the buffer lives only that long.
void keep_message(PumpState& state) {
    const FiredEvent& e = state.fired.back();
    if (e.entries.count("type") == 0 || e.number("type") != 3) return;
    if (const IBuffer* b = GetBuffer(static_cast<int32_t>(e.number("buffer"))))
        g_messages->emplace_back(reinterpret_cast<const char*>(b->data), static_cast<size_t>(b->size));
}

}  // namespace

class DialogsNetwork : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
        host::set_dialog_runner(&runner);
    }
    void TearDown() override {
        host::set_dialog_runner(nullptr);
        FreeAllSockets();
        BufferTest::TearDown();
    }
    FlagRunner runner;
};

TEST_F(DialogsNetwork, ABlockingQuestionKeepsTheServerTalking) {
    const int32_t server = static_cast<int32_t>(num(call(F_NetworkCreateServerRaw, {real(6), real(0), real(8)})));
    ASSERT_GE(server, 0);
    Client client;
    client.port = static_cast<uint16_t>(SocketAt(server)->port);
    std::thread peer([&] {
        client.run();
        runner.done.store(true);
    });
    // Returns only when the client is done: everything it saw happened while
    // the question was open.
    const double answer = num(call(F_show_question, {str("Still there?")}));
    peer.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(client.error, "");
    EXPECT_TRUE(client.upgraded);
    EXPECT_EQ(client.pongs, EXCHANGES);

    // The messages were read during the dialog and wait as events.
    std::vector<std::string> messages;
    g_messages = &messages;
    PumpState state;
    state.onEvent = keep_message;
    pump(state);
    g_messages = nullptr;
    EXPECT_EQ(messages, (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4"}));
}
