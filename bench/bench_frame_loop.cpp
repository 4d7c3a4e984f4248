// The frame loop idling at 60 frames per second in a room with nothing in
// it, on the real clock, with a present that does not wait for the display
// (as when there is no graphics device). It must sleep, not spin: the
// benchmark fails when the loop takes 5% of one core or more.
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Run.h"
#include "host/clock.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int FRAMES = 180;
constexpr double MAX_CPU_PERCENT = 5.0;

class EmptyRoom final : public RunServices {
public:
    bool HasCurrentRoom() override { return true; }
    int32_t RoomSpeed() override { return 60; }
};

int64_t cpu_time_us() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

void BM_IdleFrameLoop60(benchmark::State& state) {
    EmptyRoom services;
    SetRunServices(&services);
    RecordMainThread();
    SetSchedulerResolution(1);  // as start-up does
    VsyncTimingUnsupported = true;
    GameRunning = true;

    double cpuPercent = 0.0;
    double fps = 0.0;
    for (auto _ : state) {
        const int64_t wallStart = host::clock().now_us();
        const int64_t cpuStart = cpu_time_us();
        FrameStartTime = wallStart;
        for (int i = 0; i < FRAMES; ++i) FrameStep();
        const int64_t wall = host::clock().now_us() - wallStart;
        cpuPercent = 100.0 * static_cast<double>(cpu_time_us() - cpuStart) / static_cast<double>(wall);
        fps = FRAMES * 1e6 / static_cast<double>(wall);
    }
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["fps"] = fps;
    if (cpuPercent >= MAX_CPU_PERCENT) state.SkipWithError("the idle frame loop uses 5% of a core or more");

    GameRunning = false;
    SetSchedulerResolution(0);
    SetRunServices(nullptr);
}
BENCHMARK(BM_IdleFrameLoop60)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
