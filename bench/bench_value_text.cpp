// Rendering values as text: the costs built-ins pay for string(), text
// arguments and debug output.
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include <benchmark/benchmark.h>

namespace {

// One buffer reused across iterations, as a caller that renders every frame would.
void render_loop(benchmark::State& state, const RValue& v) {
    size_t capacity = 256;
    char* start = static_cast<char*>(ScratchAlloc(capacity));
    for (auto _ : state) {
        char* cursor = start;
        *cursor = '\0';
        ValueToString(&cursor, &start, &capacity, &v);
        benchmark::DoNotOptimize(start);
    }
    ScratchFree(start);
}

void BM_ValueToString_Number(benchmark::State& state) {
    const Value v = Value::real(1234.5678);
    render_loop(state, v.raw());
}
BENCHMARK(BM_ValueToString_Number);

void BM_ValueToString_WholeNumber(benchmark::State& state) {
    const Value v = Value::real(1234567);
    render_loop(state, v.raw());
}
BENCHMARK(BM_ValueToString_WholeNumber);

void BM_ValueToString_String(benchmark::State& state) {
    const Value v = Value::string("the quick brown fox jumps over the lazy dog");
    render_loop(state, v.raw());
}
BENCHMARK(BM_ValueToString_String);

void BM_ValueToString_Array100(benchmark::State& state) {
    Value v;
    RefDynamicArrayOfRValue* a = SetArrayValue(v.out(), 100);
    for (int32_t i = 0; i < 100; ++i) {
        if (i % 2 == 0)
            a->elements[i] = MakeReal(i * 1.25);
        else
            SetStringValue(&a->elements[i], "item");
    }
    render_loop(state, v.raw());
    v = Value();
    GCFreeAllObjects();
}
BENCHMARK(BM_ValueToString_Array100);

void BM_ArgString_Number(benchmark::State& state) {
    const RValue args[1] = {MakeReal(2.5)};
    FrameArenaReset();
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArgString(args, 0));
        // A frame's worth of texts, then the frame starts over.
        if (++n % 1024 == 0) FrameArenaReset();
    }
    FrameArenaReset();
}
BENCHMARK(BM_ArgString_Number);

}  // namespace
