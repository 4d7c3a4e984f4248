// WebSocket echo: round trips per second and latency seen by one Python
// websockets client program running 1 or 32 connections, against the
// engine's WebSocket server (its poll run back to back, each frame waiting
// on the sockets, the echo sent from the data event with network_send_raw)
// and, for comparison, against an echo server written with the same Python
// library on the same machine. The numbers come from the client program and
// are reported as counters; wall time is the fixed run length. A last
// benchmark times one idle frame's socket poll.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "host/clock.h"
#include "peers/echo_driver.h"
#include "peers/peer_process.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>
#include <string>

namespace {

constexpr const char* RUN_SECONDS = "3";
constexpr int FRAME_WAIT_MS = 1;
constexpr int64_t PEER_TIME_LIMIT_US = 60'000'000;

void report(benchmark::State& state, const peers::PeerProcess& client) {
    long clients = 0, trips = 0, per_second = 0, p50 = 0, p99 = 0;
    if (std::sscanf(client.output().c_str(), "clients=%ld trips=%ld per_second=%ld p50_us=%ld p99_us=%ld", &clients, &trips,
                    &per_second, &p50, &p99) != 5) {
        state.SkipWithError(("client said: " + client.output()).c_str());
        return;
    }
    state.counters["trips_per_s"] = double(per_second);
    state.counters["p50_us"] = double(p50);
    state.counters["p99_us"] = double(p99);
    state.counters["trips"] = double(trips);
}

peers::PeerProcess* start_client(const std::string& url, int64_t clients) {
    return new peers::PeerProcess(
        {"/usr/bin/python3", peers::script("ws_peer.py"), "bench", url, std::to_string(clients), RUN_SECONDS});
}

void engine_server(benchmark::State& state) {
    RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
    tagIConsole* const console = g_DebugConsole;
    g_DebugConsole = nullptr;  // per-client lines would time the terminal
    const int32_t slot = CreateServer(eSocketType_ws, 0, 64, true);
    if (slot < 0) {
        state.SkipWithError("no server");
        return;
    }
    const std::string url = "ws://127.0.0.1:" + std::to_string(SocketAt(slot)->port) + "/";
    for (auto _ : state) {
        peers::EchoDriver driver;
        driver.keep_events = false;
        std::unique_ptr<peers::PeerProcess> client(start_client(url, state.range(0)));
        const int64_t deadline = host::clock().now_us() + PEER_TIME_LIMIT_US;
        while (client->read_output() && host::clock().now_us() < deadline) driver.frame(FRAME_WAIT_MS);
        client->wait();
        report(state, *client);
    }
    FreeAllSockets();
    g_DebugConsole = console;
}

void python_server(benchmark::State& state) {
    peers::PeerProcess server({"/usr/bin/python3", peers::script("ws_peer.py"), "echo-server"});
    while (server.read_output() && server.lines().empty()) {
        // The port line comes once the server listens; the pipe read waits for it.
        peers::PeerProcess::wait_readable(server);
    }
    if (server.lines().empty()) {
        state.SkipWithError("no Python server");
        return;
    }
    const std::string url = "ws://127.0.0.1:" + server.lines()[0] + "/";
    for (auto _ : state) {
        std::unique_ptr<peers::PeerProcess> client(start_client(url, state.range(0)));
        while (client->read_output()) peers::PeerProcess::wait_readable(*client);
        client->wait();
        report(state, *client);
    }
    server.close_input();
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
BENCHMARK(engine_server)->ArgName("clients")->Arg(1)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(python_server)->ArgName("clients")->Arg(1)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
