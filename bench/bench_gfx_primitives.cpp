// A window-like frame drawn through the engine's draw colour and shape
// primitives (panels, outlines, buttons, circles, dividers) at 1280x720:
// frame time, and allocations per frame after warm-up (should be none).
// Also 1,000 filled rectangles of different colours, and as many round
// rectangles: frame time and device draws per frame.
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/device.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> g_allocations;

namespace {

constexpr int32_t WIDTH = 1280, HEIGHT = 720;

void draw_window_frame()
{
    GraphicsBeginScene();
    DrawClear(0xFF202020u);
    for (int32_t row = 0; row < 6; ++row) {
        for (int32_t column = 0; column < 8; ++column) {
            const float x = 10.0f + float(column) * 158.0f, y = 40.0f + float(row) * 112.0f;
            SetDrawAlpha(1.0);
            SetDrawColour(0x403020 + uint32_t(column) * 0x000810);
            DrawRectangle(x, y, x + 148.0f, y + 102.0f, false);
            SetDrawColour(0xFFFFFF);
            DrawRectangle(x, y, x + 148.0f, y + 102.0f, true);
            SetDrawColour(0x30A030);
            DrawRoundRect(x + 8.0f, y + 60.0f, x + 70.0f, y + 92.0f, 10.0f, 10.0f, false);
            SetDrawColour(0x2020C0);
            DrawCircle(x + 112.0f, y + 30.0f, 18.0f, false);
            SetDrawAlpha(0.5);
            DrawLineWidth(x + 6.0f, y + 54.0f, x + 142.0f, y + 54.0f, 2.0f);
            DrawTriangle(x + 90.0f, y + 70.0f, x + 130.0f, y + 70.0f, x + 110.0f, y + 92.0f, false);
        }
    }
    SetDrawAlpha(1.0);
    SetDrawColour(0xC08040);
    DrawRectangle(0, 0, WIDTH - 1, 30, false);
    GraphicsEndScene();
    GetGraphicsDevice()->flush();
}

void BM_GfxPrimitiveWindowFrame(benchmark::State& state)
{
    if (!GR_D3D_Init(WIDTH, HEIGHT, 0, int32_t(state.range(0)))) {
        state.SkipWithError("no device");
        return;
    }
    ResetDrawColourState(false);
    for (int32_t i = 0; i < 10; ++i)
        draw_window_frame();
    const uint64_t allocations = g_allocations.load();
    const uint64_t draws = GetGraphicsDevice()->stats().draw_calls;
    for (auto _ : state)
        draw_window_frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - allocations) / frames;
    state.counters["draw_calls_per_frame"] = static_cast<double>(GetGraphicsDevice()->stats().draw_calls - draws) / frames;
    GraphicsShutdown();
}
BENCHMARK(BM_GfxPrimitiveWindowFrame)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Tiles of 30x16 pixels in a 40x25 grid, each its own colour.
void draw_many_panels(bool round)
{
    GraphicsBeginScene();
    DrawClear(0xFF000000u);
    SetDrawAlpha(1.0);
    for (int32_t i = 0; i < 1000; ++i) {
        const float x = float(i % 40) * 32.0f, y = float(i / 40) * 18.0f;
        SetDrawColour(0x102030u + uint32_t(i) * 0x010305u);
        if (round)
            DrawRoundRect(x, y, x + 29.0f, y + 15.0f, 6.0f, 6.0f, false);
        else
            DrawRectangle(x, y, x + 29.0f, y + 15.0f, false);
    }
    GraphicsEndScene();
    GetGraphicsDevice()->flush();
}

void BM_GfxThousandFilledPanels(benchmark::State& state)
{
    if (!GR_D3D_Init(WIDTH, HEIGHT, 0, 1)) {
        state.SkipWithError("no device");
        return;
    }
    ResetDrawColourState(false);
    const bool round = state.range(0) != 0;
    for (int32_t i = 0; i < 10; ++i)
        draw_many_panels(round);
    const uint64_t draws = GetGraphicsDevice()->stats().draw_calls;
    for (auto _ : state)
        draw_many_panels(round);
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] = static_cast<double>(GetGraphicsDevice()->stats().draw_calls - draws) / frames;
    GraphicsShutdown();
}
BENCHMARK(BM_GfxThousandFilledPanels)->ArgName("round")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}
