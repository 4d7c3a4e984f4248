// A built-in called through the call gate (by row index, as compiled code
// does), through the typed facade, and as a direct C++ call of its handler:
// the gate's cost is the argument copy, the result reset and the current
// built-in bookkeeping.
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/vsl/vsl.h"

#include <benchmark/benchmark.h>

namespace vsl {
VSL_BUILTIN_LINK(bench_point_distance);
}  // namespace vsl

namespace {

void h_point_distance(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double dx = ArgReal(args, 2) - ArgReal(args, 0);
    const double dy = ArgReal(args, 3) - ArgReal(args, 1);
    result = MakeReal(dx * dx + dy * dy);
}

// The table holds enough rows that the built-in sits at a realistic index.
int32_t setup_table() {
    MemEnablePools();
    FreeBuiltinFunctionTable();
    for (int i = 0; i < 1000; ++i) RegisterBuiltinFunction("bench_filler", h_point_distance, 4, false);
    RegisterBuiltinFunction("bench_point_distance", h_point_distance, 4, false);
    if (vsl::ResolveBuiltinLinks().is_error()) return -1;
    return g_BuiltinFunctionCount - 1;
}

void BM_DirectHandlerCall(benchmark::State& state) {
    RValue args[4] = {MakeReal(1), MakeReal(2), MakeReal(4), MakeReal(6)};
    RValue result = MakeUndefined();
    for (auto _ : state) {
        benchmark::DoNotOptimize(args);
        h_point_distance(result, nullptr, nullptr, 4, args);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DirectHandlerCall);

void BM_CallBuiltinByIndex(benchmark::State& state) {
    const int32_t index = setup_table();
    RValue args[4] = {MakeReal(1), MakeReal(2), MakeReal(4), MakeReal(6)};
    RValue* pointers[4] = {&args[0], &args[1], &args[2], &args[3]};
    RValue result = MakeUndefined();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pointers);
        CallBuiltinByIndex(nullptr, nullptr, &result, 4, index, pointers);
        benchmark::DoNotOptimize(result);
    }
    FreeBuiltinFunctionTable();
}
BENCHMARK(BM_CallBuiltinByIndex);

void BM_FacadeCall(benchmark::State& state) {
    setup_table();
    double x = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        Value result = vsl::call(vsl::link_bench_point_distance, x, 2.0, 4.0, 6.0);
        benchmark::DoNotOptimize(result.as_real());
    }
    FreeBuiltinFunctionTable();
}
BENCHMARK(BM_FacadeCall);

}  // namespace
