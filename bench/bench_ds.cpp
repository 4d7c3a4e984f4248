// Maps and lists against std::unordered_map and std::vector on the same
// keys and values: map insert, find and delete, list append and iteration,
// at the sizes of one button (10), one deck (1,000), a large account
// catalogue (100,000) and beyond (1,000,000): items per second should stay
// level as the size grows. Maps use the default 256 buckets; the "Sized"
// rows give the map as many buckets as keys for comparison.
// Also: a script's walk with ds_map_find_first/ds_map_find_next, creating a
// map with many containers alive, and the bytes a small map holds.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Support/Support_DsBuiltins.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The same keys as engine strings and as std::strings.
struct Keys {
    std::vector<Value> values;
    std::vector<std::string> texts;
};

const Keys& keys(int64_t n) {
    static std::unordered_map<int64_t, std::unique_ptr<Keys>> cache;
    auto& slot = cache[n];
    if (!slot) {
        slot = std::make_unique<Keys>();
        for (int64_t i = 0; i < n; ++i) {
            slot->texts.push_back("button_" + std::to_string(i * 7919));
            slot->values.push_back(Value::string(slot->texts.back()));
        }
    }
    return *slot;
}

int32_t buckets_for(int64_t n, bool sized) {
    if (!sized) return DS_MAP_DEFAULT_BUCKETS;
    int32_t b = 1;
    while (b < n) b <<= 1;
    return b;
}

void fill(CDS_Map& map, const Keys& k) {
    const RValue one = MakeReal(1.0);
    for (const Value& key : k.values) map.Add(&key.raw(), &one);
}

void ds_map_insert(benchmark::State& state, bool sized) {
    MemEnablePools();
    const Keys& k = keys(state.range(0));
    for (auto _ : state) {
        CDS_Map map(buckets_for(state.range(0), sized));
        fill(map, k);
        benchmark::DoNotOptimize(map.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_DsMapInsert(benchmark::State& state) { ds_map_insert(state, false); }
void BM_DsMapInsertSized(benchmark::State& state) { ds_map_insert(state, true); }

void BM_StdMapInsert(benchmark::State& state) {
    const Keys& k = keys(state.range(0));
    for (auto _ : state) {
        std::unordered_map<std::string, double> map;
        for (const std::string& key : k.texts) map.emplace(key, 1.0);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ds_map_find(benchmark::State& state, bool sized) {
    MemEnablePools();
    const Keys& k = keys(state.range(0));
    CDS_Map map(buckets_for(state.range(0), sized));
    fill(map, k);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Find(&k.values[i].raw()));
        if (++i == k.values.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_DsMapFind(benchmark::State& state) { ds_map_find(state, false); }
void BM_DsMapFindSized(benchmark::State& state) { ds_map_find(state, true); }

void BM_StdMapFind(benchmark::State& state) {
    const Keys& k = keys(state.range(0));
    std::unordered_map<std::string, double> map;
    for (const std::string& key : k.texts) map.emplace(key, 1.0);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(k.texts[i]));
        if (++i == k.texts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Deleting every key of a full map; filling it again is not timed.
void BM_DsMapDelete(benchmark::State& state) {
    MemEnablePools();
    const Keys& k = keys(state.range(0));
    CDS_Map map;
    for (auto _ : state) {
        state.PauseTiming();
        fill(map, k);
        state.ResumeTiming();
        for (const Value& key : k.values) map.Delete(&key.raw());
        benchmark::DoNotOptimize(map.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMapDelete(benchmark::State& state) {
    const Keys& k = keys(state.range(0));
    std::unordered_map<std::string, double> map;
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& key : k.texts) map.emplace(key, 1.0);
        state.ResumeTiming();
        for (const std::string& key : k.texts) map.erase(key);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DsListAppend(benchmark::State& state) {
    MemEnablePools();
    const int64_t n = state.range(0);
    for (auto _ : state) {
        CDS_List list;
        for (int64_t i = 0; i < n; ++i) {
            const RValue v = MakeReal(static_cast<double>(i));
            list.Add(&v);
        }
        benchmark::DoNotOptimize(list.Size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdVectorAppend(benchmark::State& state) {
    const int64_t n = state.range(0);
    for (auto _ : state) {
        std::vector<double> list;
        for (int64_t i = 0; i < n; ++i) list.push_back(static_cast<double>(i));
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DsListIterate(benchmark::State& state) {
    MemEnablePools();
    const int64_t n = state.range(0);
    CDS_List list;
    for (int64_t i = 0; i < n; ++i) {
        const RValue v = MakeReal(static_cast<double>(i));
        list.Add(&v);
    }
    for (auto _ : state) {
        double sum = 0;
        for (int32_t i = 0; i < list.Size(); ++i) sum += list.ItemAt(i)->real;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdVectorIterate(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<double> list;
    for (int64_t i = 0; i < n; ++i) list.push_back(static_cast<double>(i));
    for (auto _ : state) {
        double sum = 0;
        for (double d : list) sum += d;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A script's walk: ds_map_find_first, then ds_map_find_next until undefined.
void BM_DsMapWalk(benchmark::State& state) {
    MemEnablePools();
    const Keys& k = keys(state.range(0));
    RValue args[2] = {MakeReal(DsMapCreate(0)), MakeReal(0)};
    fill(*DsMapAt(static_cast<int32_t>(args[0].real)), k);
    int64_t steps = 0;
    for (auto _ : state) {
        Value key;
        F_ds_map_find_first(*key.out(), nullptr, nullptr, 1, args);
        while (KindOf(key.raw()) != VALUE_UNDEFINED) {
            args[1] = key.raw();
            Value next;
            F_ds_map_find_next(*next.out(), nullptr, nullptr, 2, args);
            key = std::move(next);
            ++steps;
        }
    }
    DsMapDestroyByIndex(static_cast<int32_t>(args[0].real));
    state.SetItemsProcessed(steps);
}

// One map created and destroyed while range(0) maps stay alive.
void BM_DsMapCreateAmongAlive(benchmark::State& state) {
    MemEnablePools();
    std::vector<int32_t> alive;
    for (int64_t i = 0; i < state.range(0); ++i) alive.push_back(DsMapCreate(0));
    for (auto _ : state) {
        const int32_t index = DsMapCreate(0);
        benchmark::DoNotOptimize(index);
        DsMapDestroyByIndex(index);
    }
    for (int32_t index : alive) DsMapDestroyByIndex(index);
    state.SetItemsProcessed(state.iterations());
}

// range(0) maps created into an empty table (it grows as they come), then destroyed.
void BM_DsMapTableFill(benchmark::State& state) {
    MemEnablePools();
    std::vector<int32_t> maps(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseDataStructureTables();
        state.ResumeTiming();
        for (int32_t& m : maps) m = DsMapCreate(0);
        for (int32_t m : maps) DsMapDestroyByIndex(m);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The memory manager's bytes in use, without its console line.
int64_t quiet_usage() {
    tagIConsole* const console = g_MainConsole;
    g_MainConsole = nullptr;
    const int64_t used = MemReportUsage(nullptr, nullptr);
    g_MainConsole = console;
    return used;
}

// Bytes the engine holds per map of three keys ("a", "b", "c" -> reals),
// over 10,000 such maps.
void BM_DsMapSmallBytes(benchmark::State& state) {
    MemEnablePools();
    constexpr int MAPS = 10000;
    const Value names[3] = {Value::string("a"), Value::string("b"), Value::string("c")};
    std::vector<int32_t> maps(MAPS);
    int64_t held = 0;
    for (auto _ : state) {
        const int64_t before = quiet_usage();
        for (int32_t& m : maps) {
            m = DsMapCreate(0);
            for (const Value& name : names) {
                const RValue one = MakeReal(1.0);
                DsMapAt(m)->Add(&name.raw(), &one);
            }
        }
        held = quiet_usage() - before;
        for (int32_t m : maps) DsMapDestroyByIndex(m);
    }
    state.counters["bytes_per_map"] = static_cast<double>(held) / MAPS;
    state.SetItemsProcessed(state.iterations() * MAPS);
}

#define DS_SIZES ->Arg(10)->Arg(1000)->Arg(100000)
#define DS_GROWTH ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)

BENCHMARK(BM_DsMapInsert) DS_SIZES->Arg(1000000);
BENCHMARK(BM_DsMapInsertSized) DS_SIZES;
BENCHMARK(BM_StdMapInsert) DS_SIZES->Arg(1000000);
BENCHMARK(BM_DsMapFind) DS_SIZES->Arg(1000000);
BENCHMARK(BM_DsMapFindSized) DS_SIZES;
BENCHMARK(BM_StdMapFind) DS_SIZES->Arg(1000000);
BENCHMARK(BM_DsMapDelete) DS_SIZES->Arg(1000000);
BENCHMARK(BM_StdMapDelete) DS_SIZES->Arg(1000000);
BENCHMARK(BM_DsMapWalk) DS_GROWTH;
BENCHMARK(BM_DsMapCreateAmongAlive)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DsMapTableFill)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DsMapSmallBytes)->Iterations(3);
BENCHMARK(BM_DsListAppend) DS_SIZES;
BENCHMARK(BM_StdVectorAppend) DS_SIZES;
BENCHMARK(BM_DsListIterate) DS_SIZES;
BENCHMARK(BM_StdVectorIterate) DS_SIZES;

}  // namespace
