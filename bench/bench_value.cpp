// Value copy, assignment and release, and string making: the operations
// compiled code performs for nearly every statement.
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Platform/MemoryManager.h"

#include <benchmark/benchmark.h>

namespace {

void pools_on() { MemEnablePools(); }

void BM_CopyReleaseNumber(benchmark::State& state) {
    RValue src = MakeReal(3.5);
    RValue dst = MakeUndefined();
    for (auto _ : state) {
        CopyValue(&dst, &src);
        benchmark::DoNotOptimize(dst);
        FreeValue(&dst);
    }
}
BENCHMARK(BM_CopyReleaseNumber);

void BM_CopyReleaseString(benchmark::State& state) {
    pools_on();
    RValue src = MakeUndefined();
    SetStringValue(&src, "a string value");
    RValue dst = MakeUndefined();
    for (auto _ : state) {
        CopyValue(&dst, &src);
        benchmark::DoNotOptimize(dst);
        FreeValue(&dst);
    }
    FreeValue(&src);
}
BENCHMARK(BM_CopyReleaseString);

void BM_AssignAlternatingStrings(benchmark::State& state) {
    pools_on();
    RValue a = MakeUndefined();
    RValue b = MakeUndefined();
    SetStringValue(&a, "first");
    SetStringValue(&b, "second");
    RValue dst = MakeUndefined();
    for (auto _ : state) {
        AssignValue(&dst, &a);
        AssignValue(&dst, &b);
        benchmark::DoNotOptimize(dst);
    }
    FreeValue(&dst);
    FreeValue(&a);
    FreeValue(&b);
}
BENCHMARK(BM_AssignAlternatingStrings);

void BM_MakeString(benchmark::State& state) {
    pools_on();
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    RValue v = MakeUndefined();
    for (auto _ : state) {
        SetStringValueN(&v, text.data(), text.size());
        benchmark::DoNotOptimize(v);
    }
    FreeValue(&v);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeString)->Arg(8)->Arg(64)->Arg(1000);

void BM_WrapperCopyMove(benchmark::State& state) {
    pools_on();
    Value s = Value::string("wrapped");
    for (auto _ : state) {
        Value copy = s;
        Value moved = std::move(copy);
        benchmark::DoNotOptimize(moved);
    }
}
BENCHMARK(BM_WrapperCopyMove);

}  // namespace
