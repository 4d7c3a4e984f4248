// Posting an asynchronous event while `queued` others wait to be fired, as
// a busy socket server does between two frames. Each iteration posts one
// event (timed) and fires the oldest (not timed), so the queue stays at its
// size. A post should cost the same at every size.
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_DsTables.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

constexpr int32_t SUBTYPE = 68;

void fire_oldest(int32_t& asyncLoad) {
    RequestListLock lock;
    if (HTTP_REQ_CONTEXT* context = TakeNextFinishedRequest(nullptr, nullptr))
        FireTakenRequest(context, &asyncLoad, nullptr, nullptr);
}

void BM_PostAsyncEvent(benchmark::State& state) {
    const int64_t queued = state.range(0);
    for (int64_t i = 0; i < queued; ++i) PostAsyncEvent(DsMapCreate(0), SUBTYPE);
    int32_t asyncLoad = -1;
    for (auto _ : state) {
        const int32_t map = DsMapCreate(0);
        const auto start = std::chrono::steady_clock::now();
        PostAsyncEvent(map, SUBTYPE);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        fire_oldest(asyncLoad);
    }
    state.counters["queued"] = static_cast<double>(CountRequests());
    FreeAllRequests();
}
BENCHMARK(BM_PostAsyncEvent)
    ->ArgName("queued")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
