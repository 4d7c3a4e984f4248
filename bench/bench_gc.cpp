// The collector under a realistic mix: many small structs (a number, a text
// and a reference each) and a few large arrays. Allocation throughput, full
// collection throughput and the pause of one time-sliced step per frame.
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Files/Code/Code_Object.h"
#include "host/clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

RValue object_value(ZBObjectBase* obj) {
    RValue v = MakeUndefined();
    v.obj = obj;
    v.kind = VALUE_OBJECT;
    return v;
}

void store(RefDynamicArrayOfRValue* arr, int32_t i, const RValue& v) {
    const GCRootScope root(arr);
    CopyValue(&arr->elements[i], &v);
}

// A fresh heap: a global struct holding a ring of `ring` slots and `large`
// arrays of 10,000 numbers and texts.
struct Heap {
    ZBObjectBase* global;
    RefDynamicArrayOfRValue* ring;
    RValue text;

    Heap(int32_t ringSize, int large) : text(MakeUndefined()) {
        GCFreeAllObjects();
        global = NewStructObject();
        GCAttachGlobals(global);
        SetStringValue(&text, "member text");
        ring = add_array(ringSize);
        for (int k = 0; k < large; ++k) {
            RefDynamicArrayOfRValue* a = add_array(10000);
            for (int32_t i = 0; i < a->length; ++i) {
                if (i % 4 == 0)
                    CopyValue(&a->elements[i], &text);
                else
                    a->elements[i] = MakeReal(i);
            }
        }
    }
    ~Heap() {
        FreeValue(&text);
        GCFreeAllObjects();
    }

    RefDynamicArrayOfRValue* add_array(int32_t length) {
        static int n = 0;
        RValue v = MakeUndefined();
        RefDynamicArrayOfRValue* a = SetArrayValue(&v, length);
        char name[32];
        snprintf(name, sizeof name, "array%d", n++);
        ObjectSetMemberValue(global, name, &v, 0);
        FreeValue(&v);
        return a;
    }

    // One small struct: {n, text, next -> the ring entry it replaces}.
    ZBObjectBase* small_struct(int64_t i) {
        ZBObjectBase* s = NewStructObject();
        ObjectSetMemberReal(s, "n", static_cast<double>(i), 0);
        ObjectSetMemberValue(s, "text", &text, 0);
        const RValue& previous = ring->elements[i % ring->length];
        if (KindOf(previous) == VALUE_OBJECT && i % 4 == 0) ObjectSetMemberValue(s, "next", &previous, 0);
        return s;
    }
};

void BM_GC_AllocateSmallStructs(benchmark::State& state) {
    Heap heap(4096, 4);
    int64_t i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k, ++i) store(heap.ring, static_cast<int32_t>(i % 4096), object_value(heap.small_struct(i)));
        RunGarbageCollector(GC_SCHEDULED_GENERATION);  // one frame's step
    }
    state.SetItemsProcessed(i);
    state.counters["objects_per_second"] = benchmark::Counter(static_cast<double>(i), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GC_AllocateSmallStructs)->Unit(benchmark::kMicrosecond);

// Marks the whole live heap and sweeps a frame's worth of garbage.
void BM_GC_FullCollection(benchmark::State& state) {
    const auto live = static_cast<int32_t>(state.range(0));
    Heap heap(live, 4);
    for (int64_t i = 0; i < live; ++i) store(heap.ring, static_cast<int32_t>(i), object_value(heap.small_struct(i)));
    RunGarbageCollector(4);
    int64_t marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < 1000; ++k) heap.small_struct(k);  // garbage
        state.ResumeTiming();
        RunGarbageCollector(4);
        marked += GCGetStats().objectsTouched;
    }
    state.counters["objects_per_second"] = benchmark::Counter(static_cast<double>(marked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GC_FullCollection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Frames of a running program: 500 small structs, a tenth of them kept in
// the ring, then one step within the default budget, with the collector
// thread freeing (argument 1) or not. Reports the pauses.
void BM_GC_FrameStepPause(benchmark::State& state) {
    Heap heap(20000, 4);
    GCSetTargetFrameTime(100);
    if (state.range(0) != 0) StartGCThread();
    for (int64_t i = 0; i < 20000; ++i) store(heap.ring, static_cast<int32_t>(i), object_value(heap.small_struct(i)));
    int64_t i = 0;
    int64_t steps = 0;
    int64_t total = 0;
    int64_t longest = 0;
    for (auto _ : state) {
        for (int k = 0; k < 500; ++k, ++i) {
            ZBObjectBase* s = heap.small_struct(i);
            if (k % 10 == 0) store(heap.ring, static_cast<int32_t>(i % 20000), object_value(s));
        }
        const int64_t start = host::monotonic_us();
        RunGarbageCollector(GC_SCHEDULED_GENERATION);
        const int64_t pause = host::monotonic_us() - start;
        total += pause;
        longest = std::max(longest, pause);
        ++steps;
    }
    state.SetItemsProcessed(i);
    state.counters["pause_us_mean"] = static_cast<double>(total) / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["pause_us_max"] = static_cast<double>(longest);
    state.counters["live_objects"] = static_cast<double>(GCObjectCount());
    StopGCThread();
}
BENCHMARK(BM_GC_FrameStepPause)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Frames over a heap of `live` long-lived small structs: each frame makes
// 500 new ones, keeps one in ten in place of an old one, then takes one
// collector step within the default budget. The longest step should stay
// near the budget however large the heap is.
void BM_GC_FrameStepPauseByHeap(benchmark::State& state) {
    const auto live = static_cast<int32_t>(state.range(0));
    Heap heap(live, 0);
    GCSetTargetFrameTime(100);
    for (int64_t i = 0; i < live; ++i) store(heap.ring, static_cast<int32_t>(i), object_value(heap.small_struct(i)));
    CollectAllGenerations();
    int64_t i = live;
    int64_t steps = 0;
    int64_t total = 0;
    int64_t longest = 0;
    std::vector<int64_t> pauses;
    for (auto _ : state) {
        for (int k = 0; k < 500; ++k, ++i) {
            ZBObjectBase* s = heap.small_struct(i);
            if (k % 10 == 0) store(heap.ring, static_cast<int32_t>(i % live), object_value(s));
        }
        const int64_t start = host::monotonic_us();
        RunGarbageCollector(GC_SCHEDULED_GENERATION);
        const int64_t pause = host::monotonic_us() - start;
        pauses.push_back(pause);
        total += pause;
        longest = std::max(longest, pause);
        ++steps;
    }
    std::sort(pauses.begin(), pauses.end());
    state.counters["pause_us_mean"] = static_cast<double>(total) / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["pause_us_p99"] = pauses.empty() ? 0.0 : static_cast<double>(pauses[pauses.size() * 99 / 100]);
    state.counters["pause_us_max"] = static_cast<double>(longest);
    state.counters["live_objects"] = static_cast<double>(GCObjectCount());
}
BENCHMARK(BM_GC_FrameStepPauseByHeap)
    ->ArgName("live")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
