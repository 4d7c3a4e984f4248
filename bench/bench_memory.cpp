// The memory manager against the C runtime: single alloc/free pairs, batches
// (which exercise the page-table search on free) and a buffer grown by
// reallocation.
#include "engine/Platform/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int BATCH = 1024;

void BM_MemAllocFree(benchmark::State& state) {
    MemEnablePools();
    const auto size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* p = MemAlloc(size, __FILE__, __LINE__, false);
        benchmark::DoNotOptimize(p);
        MemFree(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemAllocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(65536);

void BM_MallocFree(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* p = malloc(size);
        benchmark::DoNotOptimize(p);
        free(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(65536);

void BM_MemAllocFreeBatch(benchmark::State& state) {
    MemEnablePools();
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(BATCH);
    for (auto _ : state) {
        for (void*& p : blocks) p = MemAlloc(size, __FILE__, __LINE__, false);
        benchmark::DoNotOptimize(blocks.data());
        for (void* p : blocks) MemFree(p);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_MemAllocFreeBatch)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

void BM_MallocFreeBatch(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(BATCH);
    for (auto _ : state) {
        for (void*& p : blocks) p = malloc(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* p : blocks) free(p);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_MallocFreeBatch)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

// Grows a buffer by half each step from 16 bytes to the given size.
void BM_MemReallocGrowth(benchmark::State& state) {
    MemEnablePools();
    const auto limit = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* p = nullptr;
        for (size_t size = 16; size <= limit; size += size / 2) p = MemRealloc(p, size, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        MemFree(p);
    }
}
BENCHMARK(BM_MemReallocGrowth)->Arg(4096)->Arg(1 << 20);

void BM_ReallocGrowth(benchmark::State& state) {
    const auto limit = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* p = nullptr;
        for (size_t size = 16; size <= limit; size += size / 2) p = realloc(p, size);
        benchmark::DoNotOptimize(p);
        free(p);
    }
}
BENCHMARK(BM_ReallocGrowth)->Arg(4096)->Arg(1 << 20);

}  // namespace
