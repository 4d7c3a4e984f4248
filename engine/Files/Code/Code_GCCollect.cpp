// One collection of generations 0..c: roots, the time-sliced mark loop,
// the dispose pass, the sweep, remembered sets moving up, promotion with
// compaction, and the statistics that choose the next generation.
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_GCInternal.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_VariableNames.h"

#include <algorithm>
#include <exception>

// [SECTION] Index
// - Steps and scheduling (RunGarbageCollector, CollectAllGenerations)
// - Start, roots and the mark loop
// - Dispose pass
// - Sweep
// - Remembered sets, promotion and compaction
// - Statistics

namespace {

// [SECTION] Steps and scheduling

void shrink_sets_below(GCState& g, int32_t generation) {
    for (int32_t k = 0; k < generation; ++k) {
        ObjectPointerSet& set = g.gens[k].remembered;
        if (set.Capacity() > 16 && set.Used() < set.Capacity() / 16) set.Rebuild(set.CompactCapacity(16));
    }
}

bool should_promote(GCState& g, int32_t c) {
    GCGeneration& r = g.gens[c];
    const double divisor = static_cast<double>(r.baselineMarked - r.baselineFreed);
    const double growth = divisor > 0 ? static_cast<double>(r.marked - r.freed) / divisor : 0.0;
    if (growth > 2.0) return true;
    if (c < 3 && r.marked > 0) {
        if (r.survival == 0.0) return true;
        if (r.survival > 0.0) {
            const double before = r.survival;
            r.survival *= 1.1;
            const double freedPerMarked = static_cast<double>(r.freed) / static_cast<double>(r.marked);
            if (freedPerMarked < 4.0 && freedPerMarked / before < 0.5) return true;
        }
    }
    if (c == 1 || c == 2) {
        const int64_t younger = g.gens[c - 1].timeUs;
        if (younger > 0 && static_cast<double>(r.timeUs) > 2.0 * static_cast<double>(younger)) return true;
    }
    return false;
}

void choose_next_generation(GCState& g, int32_t c) {
    const GCGeneration& r = g.gens[c];
    int32_t next = 0;
    if (r.hasBaseline && !(r.marked <= 200 && r.timeUs <= 500) && should_promote(g, c)) next = c + 1;
    if (next > 3) {
        next = 3;
        g.gens[3].baselineMarked = g.gens[3].marked;
    }
    g.nextGeneration = next;
}

}  // namespace

void gc_complete_sweep() {
    GCState& g = gc();
    const bool begun = g.phase == GCPhase::Release || g.phase == GCPhase::Finish || g.phase == GCPhase::Promote;
    if (g.inProgress && begun) gc_collect(g.collecting, true);
}

void gc_abandon_collection() {
    GCState& g = gc();
    // Objects already out of the table cannot go back: that sweep ends now.
    gc_complete_sweep();
    for (GCPendingDispose& p : g.pendingDispose) {
        p.obj->objectFlags &= ~OBJECT_FLAG_DISPOSED;
        FreeValue(&p.method);
    }
    g.pendingDispose.clear();
    g.phase = GCPhase::Mark;
    for (size_t i = g.queueHead; i < g.queue.size(); ++i)
        if (g.queue[i].obj != nullptr) g.queue[i].obj->objectFlags &= ~OBJECT_FLAG_QUEUED;
    g.queue.clear();
    g.queueHead = 0;
    g.inProgress = false;
    g.sweepLow = g.sweepEnd = 0;
    g.markCeiling = GC_GENERATIONS;
}

void RunGarbageCollector(int32_t requested) {
    GCState& g = gc();
    g.finished = false;
    if (!g.collectorOn || (!g.perFrame && !g.forceRequest) || requested >= GC_GENERATIONS) return;
    const bool unsliced = g.forceRequest || requested >= 0;
    if (unsliced && g.inProgress) gc_abandon_collection();
    // Between collections, a frame that made no object starts none: an idle
    // program does not mark its whole heap sixty times a second. What it let
    // go of is found by the next collection.
    if (!unsliced && !g.inProgress && g.madeSinceStep == 0) return;
    g.forceRequest = false;
    int32_t generation = g.collecting;
    if (!g.inProgress) {
        generation = requested >= 0 ? requested : g.nextGeneration;
        g.nextGeneration = generation;
        shrink_sets_below(g, generation);
    }
    gc_collect(generation, unsliced);
    if (!g.finished) return;
    choose_next_generation(g, generation);
    ++g.gcFrame;
}

void CollectAllGenerations() {
    GCState& g = gc();
    if (!g.collectorOn || g.headless) return;
    g.forceRequest = true;
    RunGarbageCollector(GC_GENERATIONS - 1);
    gc_wait_and_process();
}

namespace {

// [SECTION] Start, roots and the mark loop

void fit_mark_bits(GCState& g, bool clearAll) {
    const size_t words = (static_cast<size_t>(g.capacity) + 31) / 32;
    if (clearAll) {
        g.markBits.assign(words, 0);
    } else if (g.markBits.size() < words) {
        g.markBits.resize(words, 0);  // only the added words start clear
    }
}

void start_collection(GCState& g, int32_t c, int64_t now) {
    ++g.collectionNumber;
    g.collecting = c;
    g.gens[c].timeUs = 0;
    g.startUs = now;
    int32_t low = INT32_MAX;
    int32_t high = -1;
    for (int32_t k = 0; k <= c; ++k) {
        low = std::min(low, g.gens[k].lowIndex);
        high = std::max(high, g.gens[k].highIndex);
    }
    g.sweepLow = high >= 0 ? low : 0;
    g.sweepEnd = high >= 0 ? high + 1 : 0;
    for (size_t i = g.queueHead; i < g.queue.size(); ++i)
        if (g.queue[i].obj != nullptr) g.queue[i].obj->objectFlags &= ~OBJECT_FLAG_QUEUED;
    g.queue.clear();
    g.queueHead = 0;
    g.inProgress = true;
    g.phase = GCPhase::Mark;
    g.markCeiling = c;
    g.markedCount = 0;
    fit_mark_bits(g, true);

    GCGeneration& gen = g.gens[c];
    uint32_t greatestAge = 0;
    gen.remembered.ForEach([&](const ObjectPointerSet::Entry& e) {
        GCQueueForMark(e.key, true);
        if (e.key->generation == c) greatestAge = std::max(greatestAge, g.collectionNumber - e.key->creationStamp);
    });
    gen.greatestAge = greatestAge;
    // TODO(lead): while a room is current, its engine-held dummy instances
    // (the selves of code run outside instances) go into the root list here.
    gen.roots.clear();
}

void queue_root_stack(GCState& g) {
    for (ZBObjectBase* obj : g.rootStack) {
        // Marked already: its entry, if any, is the rest of a long array.
        if (obj == nullptr || obj->lastMarked == g.collectionNumber) continue;
        obj->objectFlags &= ~OBJECT_FLAG_QUEUED;  // requeue with force, even if queued unforced
        GCQueueForMark(obj, true);
    }
}

void update_work_estimate(GCState& g) {
    if (g.previousLive >= 0)
        g.minWork = g.minWork * (1.0 - 0.02) + static_cast<double>(std::max<int64_t>(0, g.live - g.previousLive)) * 3.0 * 0.02;
    g.previousLive = g.live;
}

// Checked every `every` entries of a sliced walk: true once the step's
// budget is spent and its quota of objects visited, so that collections
// keep pace with allocation on a slow machine too. Empty entries cost
// next to nothing and do not count.
bool out_of_time(GCState& g, bool unsliced, int64_t done, int64_t every, int64_t stepStart, bool visited) {
    if (visited) ++g.stepWork;
    if (unsliced || g.stepWork < g.stepQuota || done % every != 0) return false;
    const int64_t now = gc_now_us();
    if (now < g.deadlineUs) return false;
    g.gens[g.collecting].timeUs += now - stepStart;
    return true;
}

// False when the step ran out of time with entries left.
bool mark_loop(GCState& g, bool unsliced, int64_t stepStart) {
    const int64_t minimum = std::max(static_cast<int64_t>(g.minWork), g.stepQuota / SWEEP_PACE * MARK_PACE);
    int64_t processed = 0;
    while (g.queueHead < g.queue.size()) {
        const GCMarkEntry entry = g.queue[g.queueHead++];
        if (entry.obj == nullptr) continue;
        entry.obj->objectFlags &= ~OBJECT_FLAG_QUEUED;
        g.markForced = entry.force;
        if (entry.from > 0)
            gc_mark_elements(static_cast<RefDynamicArrayOfRValue*>(entry.obj), entry.from);
        else
            entry.obj->Mark(g.markBits.data(), static_cast<int32_t>(g.markBits.size() * 32));
        g.markForced = false;
        // A slice of a long array costs as much as a batch of objects.
        processed += entry.from > 0 ? 32 - (processed & 31) : 1;
        if (unsliced || processed < minimum || (processed & 31) != 0) continue;
        const int64_t now = gc_now_us();
        if (now >= g.deadlineUs) {
            g.gens[g.collecting].timeUs += now - stepStart;
            return false;
        }
    }
    g.queue.clear();
    g.queueHead = 0;
    return true;
}

// [SECTION] Dispose pass

bool is_method_value(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_METHOD;
}

// A plain struct's own "dispose" method, through its get-property hook when
// it has one.
RValue plain_dispose_method(ZBObjectBase* obj, int32_t disposeId) {
    RValue found = MakeUnset();
    if (obj->objectKind != OBJECT_KIND_STRUCT || obj->slots != nullptr) return found;
    if (obj->getPropertyHook != nullptr) {
        obj->getPropertyHook(obj, &found, "dispose");
    } else if (disposeId >= 0) {
        if (const RValue* member = GetMemberById(obj, disposeId)) CopyValue(&found, member);
    }
    if (is_method_value(found)) return found;
    FreeValue(&found);
    return MakeUnset();
}

bool unmarked_in_collection(const GCState& g, int32_t i, const ZBObjectBase* obj) {
    return obj != nullptr && !g.IsMarked(i) && obj->generation <= g.collecting;
}

void start_dispose_pass(GCState& g) {
    g.phase = GCPhase::Dispose;
    g.cursor = g.sweepLow;
    g.disposeAtId = GCMainLoopRunning() ? FindVariableId("@@Dispose@@") : -1;
    g.disposeId = FindVariableId("dispose");
    if (g.disposeAtId < 0 && g.disposeId < 0) g.cursor = g.sweepEnd;
}

// Flags every unreachable object that has a dispose method still to run;
// the methods are called once the collection is closed, so that no object
// they touch can go meanwhile. False when the budget ran out first.
bool find_dispose_methods(GCState& g, bool unsliced, int64_t stepStart) {
    for (int64_t done = 1; g.cursor < g.sweepEnd; ++done) {
        const int32_t i = g.cursor++;
        ZBObjectBase* obj = g.table[i];
        if (unmarked_in_collection(g, i, obj) && !(obj->objectFlags & OBJECT_FLAG_DISPOSED)) {
            RValue method = MakeUnset();
            if (g.disposeAtId >= 0) {
                const RValue* member = GetMemberById(obj, g.disposeAtId);
                if (member != nullptr && is_method_value(*member)) CopyValue(&method, member);
            }
            if (KindOf(method) == VALUE_UNSET) method = plain_dispose_method(obj, g.disposeId);
            if (KindOf(method) != VALUE_UNSET) {
                obj->objectFlags |= OBJECT_FLAG_DISPOSED;
                g.pendingDispose.push_back({obj, method});
            }
        }
        if (g.cursor < g.sweepEnd && out_of_time(g, unsliced, done, 256, stepStart, obj != nullptr)) return false;
    }
    return true;
}

void run_dispose_methods(GCState& g, std::vector<GCPendingDispose>& pending) {
    std::exception_ptr first;
    const bool nested = g.inAllocationStep;
    g.inAllocationStep = true;  // no collection while the methods run
    for (GCPendingDispose& p : pending) {
        auto* self = reinterpret_cast<CInstance*>(p.obj);
        RValue result = MakeUndefined();
        try {
            CallMethodValue(self, self, &result, 0, p.method, nullptr);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
        FreeValue(&result);
        FreeValue(&p.method);
    }
    g.inAllocationStep = nested;
    if (first) std::rethrow_exception(first);
}

// [SECTION] Sweep

void start_sweep(GCState& g) {
    g.phase = GCPhase::Release;
    g.cursor = g.sweepLow;
    g.sweepThreaded = gc_thread_in_use();
    g.doomed.clear();
}

// Takes the unreachable objects out of the table and releases their
// members. Nothing is freed yet: a dead struct may still hold a dead array
// that a later slice releases. False when the budget ran out first.
bool release_unreachable(GCState& g, int32_t c, bool unsliced, int64_t stepStart) {
    for (int64_t done = 1; g.cursor < g.sweepEnd; ++done) {
        const int32_t i = g.cursor++;
        ZBObjectBase* obj = g.table[i];
        if (unmarked_in_collection(g, i, obj)) {
            if (obj->tableIndex != i)
                g_DebugConsole->Output("Entry in wrong slot - entry = %d, actual = %d\n", i, obj->tableIndex);
            gc_remove_from_sets(obj, c);
            g.table[i] = nullptr;
            g.freeIndices.push_back(i);
            --g.live;
            if (i < g.lowestFree) g.lowestFree = i;
            obj->tableIndex = -1;
            g.doomed.push_back(obj);
            if (g.sweepThreaded && obj->objectKind != OBJECT_KIND_METHOD)
                obj->PreFree();
            else
                FreeObjectRelease(obj);
        }
        if (g.cursor < g.sweepEnd && out_of_time(g, unsliced, done, 64, stepStart, obj != nullptr)) return false;
    }
    g.phase = GCPhase::Finish;
    g.cursor = 0;
    return true;
}

// Frees what the sweep released, or hands it to the collector thread.
bool free_released(GCState& g, bool unsliced, int64_t stepStart) {
    const auto count = static_cast<int32_t>(g.doomed.size());
    for (int64_t done = 1; g.cursor < count; ++done) {
        ZBObjectBase* obj = g.doomed[static_cast<size_t>(g.cursor++)];
        if (g.sweepThreaded && obj->objectKind != OBJECT_KIND_METHOD)
            gc_hand_to_thread(obj);
        else
            FreeObjectFinish(obj);
        if (g.cursor < count && out_of_time(g, unsliced, done, 64, stepStart, true)) return false;
    }
    if (g.sweepThreaded) gc_publish_batch();
    return true;
}

// [SECTION] Remembered sets, promotion and compaction

void move_sets_up(GCState& g, int32_t c) {
    for (int32_t n = c - 2; n >= 0; --n) {
        ObjectPointerSet& from = g.gens[n].remembered;
        ObjectPointerSet& to = g.gens[n + 1].remembered;
        from.ForEach([&to](const ObjectPointerSet::Entry& e) { to.Add(e.key); });
        from.Clear();
    }
}

// The span of generations 0..c becomes the range no allocation may take
// until the walk is over, so that compaction never meets a newcomer.
void start_promotion(GCState& g, int32_t c) {
    int32_t low = INT32_MAX;
    int32_t high = -1;
    for (int32_t k = 0; k <= c; ++k) {
        low = std::min(low, g.gens[k].lowIndex);
        high = std::max(high, g.gens[k].highIndex);
        g.gens[k].lowIndex = INT32_MAX;
        g.gens[k].highIndex = -1;
    }
    high = std::min(high, g.capacity - 1);
    g.phase = GCPhase::Promote;
    g.sweepLow = high >= 0 ? low : 0;
    g.sweepEnd = high >= 0 ? high + 1 : 0;
    g.cursor = g.sweepLow;
    g.compactNext = g.sweepLow;
}

// False when the budget ran out first.
bool promote_and_compact(GCState& g, int32_t c, bool unsliced, int64_t stepStart) {
    for (int64_t done = 1; g.cursor < g.sweepEnd; ++done) {
        const int32_t i = g.cursor++;
        ZBObjectBase* obj = g.table[i];
        if (obj != nullptr) {
            if (obj->generation < c - 1) ++obj->generation;
            const int32_t next = g.compactNext++;
            if (next < i) {
                g.table[next] = obj;
                g.table[i] = nullptr;
                obj->tableIndex = next;
            }
            g.gens[obj->generation].Widen(next);
        }
        if (g.cursor < g.sweepEnd && out_of_time(g, unsliced, done, 256, stepStart, obj != nullptr)) return false;
    }
    g.freeIndices.clear();
    g.lowestFree = std::min(g.lowestFree, g.compactNext);
    return true;
}

// [SECTION] Statistics

void write_statistics(GCState& g, int32_t c, int64_t freed) {
    GCGeneration& r = g.gens[c];
    const int64_t marked = g.markedCount;
    if (!r.hasBaseline) {
        r.hasBaseline = true;
        r.baselineMarked = marked;
        r.baselineFreed = freed;
        r.baselineGeneration = c;
    } else if (r.gcFrame != g.gcFrame - 1) {
        bool higherSince = false;
        for (int32_t k = c + 1; k < GC_GENERATIONS; ++k) higherSince = higherSince || g.gens[k].gcFrame > r.gcFrame;
        if (higherSince) {
            r.baselineMarked = marked;
            r.survival = marked > 0 ? static_cast<double>(freed) / static_cast<double>(marked) : 4096.0;
            r.baselineGeneration = c;
        }
    }
    r.gcFrame = g.gcFrame;
    r.marked = marked;
    r.freed = freed;
    g.inProgress = false;
    g.phase = GCPhase::Mark;
    g.sweepLow = g.sweepEnd = 0;
    g.lastCollected = c;
    g.finished = true;
}

}  // namespace

void gc_collect(int32_t c, bool unsliced) {
    GCState& g = gc();
    const int64_t stepStart = gc_now_us();
    if (!g.inProgress) {
        start_collection(g, c, stepStart);
    } else {
        fit_mark_bits(g, false);
    }
    g.deadlineUs = stepStart + g.budgetUs;
    g.stepQuota = std::min(g.madeSinceStep * SWEEP_PACE, MAX_STEP_QUOTA);
    g.stepWork = 0;
    g.madeSinceStep = 0;
    if (g.everyAllocation) queue_root_stack(g);
    update_work_estimate(g);
    if (!mark_loop(g, unsliced, stepStart)) return;

    if (g.phase == GCPhase::Mark) {
        // Hand-over: the previous batch must be freed before this sweep
        // fills the next one.
        if (gc_thread_in_use() || gc_batch_waiting()) {
            if (!unsliced && gc_batch_waiting()) {
                g.gens[c].timeUs += gc_now_us() - stepStart;
                return;
            }
            gc_wait_and_process();
        }
        gc_take_thread_request();
        g.markCeiling = GC_GENERATIONS;
        start_dispose_pass(g);
    }
    if (g.phase == GCPhase::Dispose) {
        if (!find_dispose_methods(g, unsliced, stepStart)) return;
        if (!g.pendingDispose.empty()) {
            std::vector<GCPendingDispose> pending = std::move(g.pendingDispose);
            g.pendingDispose.clear();
            gc_abandon_collection();
            run_dispose_methods(g, pending);
            return;
        }
        start_sweep(g);
    }
    if (g.phase == GCPhase::Release && !release_unreachable(g, c, unsliced, stepStart)) return;
    if (g.phase == GCPhase::Finish) {
        if (!free_released(g, unsliced, stepStart)) return;
        g.freedCount = static_cast<int64_t>(g.doomed.size());
        g.doomed.clear();
        // Before any object moves up: the sets move up with them.
        move_sets_up(g, c);
        if (c >= 2) start_promotion(g, c);
    }
    if (g.phase == GCPhase::Promote && !promote_and_compact(g, c, unsliced, stepStart)) return;
    g.gens[c].timeUs += gc_now_us() - stepStart;
    write_statistics(g, c, g.freedCount);
}
