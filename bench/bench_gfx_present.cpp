// The display idling: a 1280x720 screen target cleared once at start-up,
// then every frame opened, closed, copied to the back buffer and presented
// to a hidden window (the offscreen driver when there is no display), with
// nothing drawn. Process CPU time per frame counts the render threads too.
// "Paced" sleeps a 60 fps frame between presents, as the frame loop does,
// so work the threads do after a frame shows up.
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "host/desktop/window.h"
#include "host/gfx/present.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr int32_t WIDTH = 1280;
constexpr int32_t HEIGHT = 720;

void run_idle(benchmark::State& state, bool paced)
{
    host::WindowOptions options;
    options.title = "bench";
    options.client_width = WIDTH;
    options.client_height = HEIGHT;
    if (host::create_window(options).is_error()) {
        state.SkipWithError("no window");
        return;
    }
    ResetPacingSettings();
    SleepTiming = true; // no vsync wait: the frame's own cost only
    SwapInterval = 0;
    if (!GR_D3D_Init(WIDTH, HEIGHT, 0, 0)) {
        state.SkipWithError("no device");
        host::destroy_window();
        return;
    }
    {
        host::gfx::Presenter presenter;
        SetDisplayPresenter(&presenter);
        for (int32_t i = 0; i < 3; ++i) { // warm-up: renderer and texture made
            GraphicsBeginScene();
            GraphicsEndFrame(true);
        }
        for (auto _ : state) {
            GraphicsBeginScene();
            GraphicsEndFrame(true);
            if (paced)
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        state.counters["shown"] = static_cast<double>(presenter.frames_shown());
        SetDisplayPresenter(nullptr);
    }
    GraphicsShutdown();
    host::destroy_window();
}

void BM_IdlePresent(benchmark::State& state) { run_idle(state, false); }
void BM_IdlePresentPaced(benchmark::State& state) { run_idle(state, true); }

}

BENCHMARK(BM_IdlePresent)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePresentPaced)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond)->Iterations(120);
