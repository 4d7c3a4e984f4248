// Simultaneous connects: N clients (1 to 256) connect to the engine's
// WebSocket server at once and send their upgrade requests; the time runs
// until every one has its 101 answer. The server's poll and the event pump
// run back to back as frames. Flat per client means no connect waits on the
// kernel's SYN retries.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "host/clock.h"
#include "host/net/net_socket.h"
#include "peers/echo_driver.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t TIME_LIMIT_US = 60'000'000;
constexpr const char* REQUEST =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

struct Client {
    host::net::Socket os;
    bool asked = false;
    bool upgraded = false;
    std::string answer;
};

// Sends the request once connected and reads the answer; true once upgraded.
bool step(Client& c) {
    if (c.upgraded) return true;
    if (!c.asked) {
        auto state = c.os.connect_state();
        if (state.is_error() || state.value() != host::net::ConnectState::Connected) return false;
        c.asked = !c.os.send(std::string_view(REQUEST)).is_error();
        return false;
    }
    if (c.os.queued() > 0) (void)c.os.flush();
    uint8_t buf[512];
    auto got = c.os.receive(buf);
    if (got.is_error() || got.value().size == 0) return false;
    c.answer.append(reinterpret_cast<const char*>(buf), got.value().size);
    c.upgraded = c.answer.find("\r\n\r\n") != std::string::npos;
    return c.upgraded;
}

size_t server_clients() {
    size_t n = 0;
    for (int32_t i = 0; i < SOCKET_SLOTS; ++i) {
        const SocketSlot& slot = SocketSlotAt(i);
        n += slot.in_use && slot.server_owned && slot.socket != nullptr && !slot.socket->listening;
    }
    return n;
}

void simultaneous_upgrades(benchmark::State& state) {
    RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
    tagIConsole* const console = g_DebugConsole;
    g_DebugConsole = nullptr;  // per-client lines would time the terminal
    const int32_t slot = CreateServer(eSocketType_ws, 0, MAX_SERVER_CLIENTS, true);
    if (slot < 0) {
        state.SkipWithError("no server");
        g_DebugConsole = console;
        return;
    }
    const auto to = host::net::Address::loopback_v4(static_cast<uint16_t>(SocketAt(slot)->port));
    const size_t count = static_cast<size_t>(state.range(0));
    peers::EchoDriver driver;
    driver.echo = false;
    driver.keep_events = false;
    for (auto _ : state) {
        std::vector<Client> clients(count);
        for (Client& c : clients) c.os = std::move(host::net::Socket::connect_tcp(to).value());
        const int64_t deadline = host::clock().now_us() + TIME_LIMIT_US;
        size_t upgraded = 0;
        while (upgraded < count && host::clock().now_us() < deadline) {
            driver.frame(1);
            upgraded = 0;
            for (Client& c : clients) upgraded += step(c);
        }
        if (upgraded < count) {
            state.SkipWithError("not every client was upgraded in time");
            break;
        }
        state.PauseTiming();
        clients.clear();
        while (server_clients() > 0 && host::clock().now_us() < deadline) driver.frame(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    FreeAllSockets();
    g_DebugConsole = console;
}

}  // namespace

BENCHMARK(simultaneous_upgrades)->RangeMultiplier(4)->Range(1, 256)->Unit(benchmark::kMillisecond)->UseRealTime();
