// WebSocket echo: round trips per second of one C++ client (its own
// thread; see ws_echo_client.h) against the engine's WebSocket server and
// against node's `ws` package on the same machine, at 1 and 32 connections
// with 1 and 16 messages in flight each. The engine runs as the program
// does: frames back to back, each waiting on the sockets, the echo sent
// from the Networking event's handler with network_send_raw. Counters:
// trips per second of both (the median of five alternating runs), their
// ratio (engine / node, above 1 is faster) and the median and 99th
// percentile latencies. A last benchmark times one idle frame's socket poll.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "host/clock.h"
#include "peers/echo_driver.h"
#include "peers/peer_process.h"
#include "ws_echo_client.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double RUN_SECONDS = 1.0;
constexpr int ROUNDS = 5;  // runs of each server per configuration; the median counts
constexpr int FRAME_WAIT_MS = 1;
constexpr int64_t PEER_TIME_LIMIT_US = 60'000'000;

ws_bench::EchoResult run_against_engine(int connections, int inFlight) {
    RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
    tagIConsole* const console = g_DebugConsole;
    g_DebugConsole = nullptr;  // per-client lines would time the terminal
    ws_bench::EchoResult result;
    const int32_t slot = CreateServer(eSocketType_ws, 0, 64, true);
    if (slot < 0) {
        result.error = "no engine server";
        g_DebugConsole = console;
        return result;
    }
    const auto port = static_cast<uint16_t>(SocketAt(slot)->port);
    std::atomic<bool> done{false};
    std::thread client([&] {
        result = ws_bench::EchoClient(port, connections, inFlight, RUN_SECONDS).run();
        done = true;
    });
    peers::EchoDriver driver;
    driver.keep_events = false;
    const int64_t deadline = host::clock().now_us() + PEER_TIME_LIMIT_US;
    while (!done && host::clock().now_us() < deadline) driver.frame(FRAME_WAIT_MS);
    client.join();
    // The closes the client left behind, before the table goes.
    for (int i = 0; i < 3; ++i) driver.frame(0);
    FreeAllSockets();
    g_DebugConsole = console;
    return result;
}

// node with ws, started once and kept for every configuration.
class NodeServer {
public:
    NodeServer() {
        const std::string modules = std::string(KOVLA_SOURCE_DIR) + "/build/node/node_modules";
        m_process = std::make_unique<peers::PeerProcess>(std::vector<std::string>{
            "/usr/bin/node", std::string(KOVLA_SOURCE_DIR) + "/bench/peers/ws_echo_server.js", modules});
        const int64_t deadline = host::clock().now_us() + 20'000'000;
        while (m_process->read_output() && m_process->lines().empty() && host::clock().now_us() < deadline)
            peers::PeerProcess::wait_readable(*m_process);
        if (!m_process->lines().empty()) m_port = static_cast<uint16_t>(std::stoi(m_process->lines()[0]));
    }
    ~NodeServer() { m_process->close_input(); }
    uint16_t port() const { return m_port; }

private:
    std::unique_ptr<peers::PeerProcess> m_process;
    uint16_t m_port = 0;
};

NodeServer& node_server() {
    static NodeServer server;
    return server;
}

// The middle of the runs, by rate.
ws_bench::EchoResult median(std::vector<ws_bench::EchoResult> runs) {
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.per_second < b.per_second; });
    return runs[runs.size() / 2];
}

void WsEchoVersusNode(benchmark::State& state) {
    const auto connections = static_cast<int>(state.range(0));
    const auto inFlight = static_cast<int>(state.range(1));
    if (node_server().port() == 0) {
        state.SkipWithError("node's ws server did not start (make bench installs it: tools/setup --bench)");
        return;
    }
    for (auto _ : state) {
        // Turn about, so a busy moment of the machine falls on both alike.
        std::vector<ws_bench::EchoResult> engineRuns, nodeRuns;
        for (int round = 0; round < ROUNDS; ++round) {
            engineRuns.push_back(run_against_engine(connections, inFlight));
            nodeRuns.push_back(ws_bench::EchoClient(node_server().port(), connections, inFlight, RUN_SECONDS).run());
            if (!engineRuns.back().ok || !nodeRuns.back().ok) {
                state.SkipWithError(("engine: " + engineRuns.back().error + "; node: " + nodeRuns.back().error).c_str());
                return;
            }
        }
        const ws_bench::EchoResult engine = median(engineRuns);
        const ws_bench::EchoResult node = median(nodeRuns);
        state.counters["engine_per_s"] = engine.per_second;
        state.counters["node_per_s"] = node.per_second;
        state.counters["ratio"] = engine.per_second / node.per_second;
        state.counters["engine_p50_us"] = static_cast<double>(engine.p50_us);
        state.counters["engine_p99_us"] = static_cast<double>(engine.p99_us);
        state.counters["node_p50_us"] = static_cast<double>(node.p50_us);
        state.counters["node_p99_us"] = static_cast<double>(node.p99_us);
    }
}

// One frame's socket poll with a WebSocket server and idle upgraded
// clients: the cost every frame pays when nothing arrives.
void socket_poll_idle(benchmark::State& state) {
    RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
    tagIConsole* const console = g_DebugConsole;
    g_DebugConsole = nullptr;
    const int32_t slot = CreateServer(eSocketType_ws, 0, 1014, true);
    const auto to = host::net::Address::loopback_v4(static_cast<uint16_t>(SocketAt(slot)->port));
    std::vector<host::net::Socket> clients;
    for (int64_t i = 0; i < state.range(0); ++i) {
        clients.push_back(std::move(host::net::Socket::connect_tcp(to).value()));
        (void)clients.back().send(std::string_view("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
    }
    peers::EchoDriver driver;
    const int64_t deadline = host::clock().now_us() + PEER_TIME_LIMIT_US;
    while (driver.count(1) < clients.size() && host::clock().now_us() < deadline) {
        for (host::net::Socket& c : clients)
            if (c.queued() > 0) (void)c.flush();  // requests queued while the connect ran
        driver.frame(FRAME_WAIT_MS);
    }
    if (driver.count(1) < clients.size()) state.SkipWithError("clients did not connect");
    for (auto _ : state) PollSockets();
    FreeAllSockets();
    g_DebugConsole = console;
}

}  // namespace

BENCHMARK(socket_poll_idle)->ArgName("clients")->Arg(0)->Arg(32);
BENCHMARK(WsEchoVersusNode)
    ->ArgNames({"connections", "in_flight"})
    ->Args({1, 1})
    ->Args({1, 16})
    ->Args({32, 1})
    ->Args({32, 16})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
