#include "engine/Files/Code/Code_GC.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GCInternal.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_RunSteps.h"
#include "host/clock.h"
#include "host/verify.h"

#include <algorithm>
#include <cstring>

// [SECTION] Index
// - State
// - Registration and the object table
// - Write barrier, roots and the mark queue
// - The global struct and container
// - Switches and statistics
// - Reset, detach and freeing everything

// [SECTION] State

GCState& gc() {
    // Never destroyed: objects may still be released during static destruction.
    static GCState* state = [] {
        auto* s = new GCState();
        for (int32_t g = 0; g < GC_GENERATIONS; ++g) s->gens[g].number = g;
        return s;
    }();
    return *state;
}

int64_t gc_now_us() { return host::clock().now_us(); }

void GCGeneration::ResetRecord() {
    remembered.Clear();
    roots.clear();
    lowIndex = INT32_MAX;
    highIndex = -1;
    gcFrame = -1;
    hasBaseline = false;
    baselineMarked = baselineFreed = 0;
    marked = freed = 0;
    survival = 4096.0;
    baselineAge = greatestAge = 0;
    baselineGeneration = -1;
    timeUs = 0;
}

// [SECTION] Registration and the object table

namespace {

constexpr int32_t FIRST_TABLE_CAPACITY = 1024;

void grow_table(GCState& g, int32_t swept) {
    const int32_t oldCapacity = g.capacity;
    int32_t capacity = (oldCapacity + swept) * 3 / 2;
    if (capacity < FIRST_TABLE_CAPACITY) capacity = FIRST_TABLE_CAPACITY;
    g.table = static_cast<ZBObjectBase**>(MEM_REALLOC(g.table, sizeof(ZBObjectBase*) * static_cast<size_t>(capacity)));
    VERIFY(g.table != nullptr);
    std::memset(static_cast<void*>(g.table + oldCapacity), 0, sizeof(ZBObjectBase*) * (capacity - oldCapacity));
    g.capacity = capacity;
    // Highest first, so that the lowest new index is taken first.
    for (int32_t i = capacity - 1; i >= oldCapacity; --i) g.freeIndices.push_back(i);
}

int32_t take_free_index(GCState& g) {
    while (!g.freeIndices.empty()) {
        const int32_t i = g.freeIndices.back();
        g.freeIndices.pop_back();
        if (!g.InSweepRange(i) && g.table[i] == nullptr) return i;
    }
    // Any empty entry outside the range being swept, from the lowest free index on.
    for (int32_t n = 0; n < g.capacity; ++n) {
        const int32_t i = (g.lowestFree + n) % g.capacity;
        if (g.table[i] == nullptr && !g.InSweepRange(i)) return i;
    }
    return -1;
}

void allocation_step(GCState& g) {
    struct Guard {
        GCState& g;
        ~Guard() { g.inAllocationStep = false; }
    } guard{g};
    g.inAllocationStep = true;
    RunGarbageCollector(GC_SCHEDULED_GENERATION);
}

}  // namespace

int32_t GCRegisterObject(ZBObjectBase* obj) {
    GCState& g = gc();
    if (g.everyAllocation && !g.inAllocationStep && g.collectorOn) allocation_step(g);
    const int32_t swept = g.inProgress ? g.sweepEnd - g.sweepLow : 0;
    if (g.live >= g.capacity - swept) grow_table(g, swept);
    int32_t index = take_free_index(g);
    if (index < 0) {
        grow_table(g, swept);
        index = take_free_index(g);
    }
    g.table[index] = obj;
    ++g.live;
    ++g.madeSinceStep;
    g.lowestFree = index;
    obj->tableIndex = index;
    if (g.collectorOn) obj->generation = g.allocGeneration;
    obj->creationStamp = g.collectionNumber;
    g.gens[obj->generation].Widen(index);
    return index;
}

void gc_unregister(ZBObjectBase* obj) {
    GCState& g = gc();
    const int32_t i = obj->tableIndex;
    if (i < 0 || i >= g.capacity || g.table[i] != obj) {
        obj->tableIndex = -1;
        return;
    }
    g.table[i] = nullptr;
    g.freeIndices.push_back(i);
    --g.live;
    if (i < g.lowestFree) g.lowestFree = i;
    obj->tableIndex = -1;
}

void gc_remove_from_sets(ZBObjectBase* obj, int32_t upTo) {
    GCState& g = gc();
    if (upTo >= GC_GENERATIONS) upTo = GC_GENERATIONS - 1;
    for (int32_t k = 0; k <= upTo; ++k) g.gens[k].remembered.Remove(obj);
}

void GCForgetObject(ZBObjectBase* obj) {
    GCState& g = gc();
    gc_remove_from_sets(obj, g.SettledGeneration(obj));
    if (obj->objectFlags & OBJECT_FLAG_QUEUED) {
        for (size_t i = g.queueHead; i < g.queue.size(); ++i)
            if (g.queue[i].obj == obj) g.queue[i].obj = nullptr;
        obj->objectFlags &= ~OBJECT_FLAG_QUEUED;
    }
    if (g.globalStruct == obj) g.globalStruct = nullptr;
    if (g.container == obj) g.container = nullptr;
    gc_unregister(obj);
}

int64_t GCObjectCount() { return gc().live; }

uint32_t GCCollectionNumber() { return gc().collectionNumber; }

// [SECTION] Write barrier, roots and the mark queue

void GCWriteBarrier(ZBObjectBase* container, ZBObjectBase* stored) {
    GCState& g = gc();
    if (!g.collectorOn || container == nullptr || stored == nullptr || container == stored) return;
    if (g.inProgress && g.InSweepRange(stored->tableIndex) && stored->lastMarked != g.collectionNumber &&
        stored->generation <= g.collecting &&
        (container->lastMarked == g.collectionNumber || !g.InSweepRange(container->tableIndex)))
        GCQueueForMark(stored, false);
    const int32_t gs = g.SettledGeneration(stored);
    const int32_t gcont = g.SettledGeneration(container);
    if (gs >= gcont) return;
    g.gens[gs].remembered.Add(stored);
    for (int32_t k = gs + 1; k < gcont; ++k) g.gens[k].remembered.Add(container);
}

void GCRemoveFromRememberedSets(ZBObjectBase* obj) {
    if (obj != nullptr) gc_remove_from_sets(obj, gc().SettledGeneration(obj));
}

GCRootScope::GCRootScope(ZBObjectBase* obj) : m_depth(gc().rootStack.size()) { gc().rootStack.push_back(obj); }

GCRootScope::~GCRootScope() {
    auto& r = gc().rootStack;
    if (r.size() > m_depth) r.resize(m_depth);
}

size_t GCRootDepth() { return gc().rootStack.size(); }

ZBObjectBase* PeekGCRoot() {
    const auto& r = gc().rootStack;
    return r.empty() ? nullptr : r.back();
}

void GCQueueForMark(ZBObjectBase* obj, bool force) {
    if (obj == nullptr || (obj->objectFlags & OBJECT_FLAG_QUEUED)) return;
    GCState& g = gc();
    if (obj->lastMarked == g.collectionNumber) return;  // marked already in this collection
    if (!force && obj->generation > g.markCeiling) return;  // its marking would skip it
    obj->objectFlags |= OBJECT_FLAG_QUEUED;
    g.queue.push_back({obj, force});
}

void GCMarkValue(const RValue* value) { gc_mark_value(*value); }

// [SECTION] The global struct and container

namespace {

// Global struct and container live in the oldest generation and count as
// roots of its collections.
void make_permanent_root(ZBObjectBase* obj) {
    GCState& g = gc();
    obj->generation = GC_GENERATIONS - 1;
    if (obj->tableIndex >= 0) g.gens[GC_GENERATIONS - 1].Widen(obj->tableIndex);
    g.gens[GC_GENERATIONS - 1].remembered.Add(obj);
}

GCObjectContainer* ensure_container() {
    GCState& g = gc();
    if (g.container == nullptr) {
        auto* container = new GCObjectContainer();
        make_permanent_root(container);
        g.container = container;
        if (g.globalStruct != nullptr) ObjectSetMemberObject(g.globalStruct, "ObjectContainer", container, 0);
    }
    return g.container;
}

}  // namespace

void GCContainerAdd(ZBObjectBase* obj) {
    if (obj != nullptr) ensure_container()->Add(obj);
}

void GCContainerRemove(ZBObjectBase* obj) {
    if (GCObjectContainer* container = gc().container) container->Remove(obj);
}

GCObjectContainer* GCGetObjectContainer() { return gc().container; }

void GCAttachGlobals(ZBObjectBase* globalStruct) {
    GCState& g = gc();
    if (g.globalStruct != nullptr && g.globalStruct != globalStruct)
        gc_remove_from_sets(g.globalStruct, g.globalStruct->generation);  // no longer a root
    g.globalStruct = globalStruct;
    make_permanent_root(globalStruct);
    GCObjectContainer* container = ensure_container();
    ObjectSetMemberObject(globalStruct, "ObjectContainer", container, 0);
}

ZBObjectBase* GCGlobalStruct() { return gc().globalStruct; }

// [SECTION] Switches and statistics

void GCSetCollectorOn(bool on) {
    if (!on) gc_abandon_collection();
    gc().collectorOn = on;
}
bool GCCollectorOn() { return gc().collectorOn; }
void GCEnable(bool on) { gc().perFrame = on; }
bool GCIsEnabled() { return gc().perFrame; }

void GCSetHeadless(bool on) {
    gc().headless = on;
    if (on) gc().perFrame = false;
}

void GCRequestCollect() {
    gc().forceRequest = true;
    gc().nextGeneration = 3;
}

void GCSetTargetFrameTime(int64_t microseconds) { gc().budgetUs = microseconds < 0 ? 0 : microseconds; }
int64_t GCGetTargetFrameTime() { return gc().budgetUs; }

void GCSetAllocationGeneration(int32_t generation) {
    gc().allocGeneration = std::clamp(generation, 0, GC_GENERATIONS - 1);
}

void GCSetMainLoopRunning(bool running) { gc().mainLoopRunning = running; }
bool GCMainLoopRunning() { return gc().mainLoopRunning; }
void GCSetCollectOnEveryAllocation(bool on) { gc().everyAllocation = on; }

GCStats GCGetStats() {
    const GCState& g = gc();
    GCStats s{};
    s.numGenerations = GC_GENERATIONS;
    s.gcFrame = g.gcFrame;
    s.generationCollected = g.lastCollected;
    s.collectionTime = GCThreadCollectionTime();
    if (g.lastCollected >= 0 && !g.inProgress) {
        const GCGeneration& r = g.gens[g.lastCollected];
        s.objectsTouched = r.marked;
        s.objectsCollected = r.freed;
        s.traversalTime = r.timeUs;
    }
    for (int32_t i = 0; i < g.capacity; ++i)
        if (const ZBObjectBase* obj = g.table[i]) ++s.numObjectsInGeneration[obj->generation];
    return s;
}

bool GCCollectionInProgress() { return gc().inProgress; }
int32_t GCNextGeneration() { return gc().nextGeneration; }
bool GCLastStepFinished() { return gc().finished; }

bool GCIsInRememberedSet(int32_t generation, const ZBObjectBase* obj) {
    if (generation < 0 || generation >= GC_GENERATIONS) return false;
    return gc().gens[generation].remembered.Contains(const_cast<ZBObjectBase*>(obj));
}

int32_t GCRememberedSetSize(int32_t generation) {
    return generation >= 0 && generation < GC_GENERATIONS ? gc().gens[generation].remembered.Used() : 0;
}

int32_t GCRememberedSetCapacity(int32_t generation) {
    return generation >= 0 && generation < GC_GENERATIONS ? gc().gens[generation].remembered.Capacity() : 0;
}

// [SECTION] Reset, detach and freeing everything

void gc_reset_generations() {
    GCState& g = gc();
    for (GCGeneration& gen : g.gens) gen.ResetRecord();
}

void GCReset() {
    gc_wait_and_process();
    GCState& g = gc();
    gc_abandon_collection();
    g.nextGeneration = 0;
    g.gcFrame = 0;
    gc_reset_generations();
    // With the remembered sets gone, no older object may hold a younger
    // one: every survivor starts again in generation 0, and what is still
    // attached counts as a root of every collection.
    for (int32_t i = 0; i < g.capacity; ++i) {
        if (ZBObjectBase* obj = g.table[i]) {
            obj->generation = 0;
            g.gens[0].Widen(i);
        }
    }
    for (ZBObjectBase* root : {g.globalStruct, static_cast<ZBObjectBase*>(g.container)})
        if (root != nullptr)
            for (GCGeneration& gen : g.gens) gen.remembered.Add(root);
}

void GCDetachGlobals() {
    gc_wait_and_process();
    GCState& g = gc();
    for (ZBObjectBase* root : {g.globalStruct, static_cast<ZBObjectBase*>(g.container)})
        if (root != nullptr) gc_remove_from_sets(root, root->generation);
    g.globalStruct = nullptr;
    g.container = nullptr;
}

namespace {

// References between collected objects hold no count the destructors could
// honour once their targets are gone: forget them first, then free.
void forget_reference(RValue* v) {
    const uint32_t kind = KindOf(*v);
    if (kind == VALUE_ARRAY || kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) ResetValue(v);
}

void forget_references(ZBObjectBase* obj) {
    if (obj->objectKind == OBJECT_KIND_ARRAY) {
        auto* arr = static_cast<RefDynamicArrayOfRValue*>(obj);
        for (int32_t i = 0; i < arr->length; ++i) forget_reference(&arr->elements[i]);
    }
    for (uint32_t i = 0; obj->slots != nullptr && i < obj->slotCount; ++i) forget_reference(&obj->slots[i]);
    if (obj->members != nullptr) obj->members->ForEach([](MemberMap::Entry& e) { forget_reference(e.value); });
    if (obj->objectKind == OBJECT_KIND_WEAKREF) static_cast<CWeakRef*>(obj)->ClearTarget();
    obj->weakRefCount = 0;
    obj->prototype = nullptr;
}

}  // namespace

void GCFreeAllObjects() {
    gc_wait_and_process();
    GCState& g = gc();
    gc_abandon_collection();
    std::vector<ZBObjectBase*> all;
    all.reserve(static_cast<size_t>(g.live));
    for (int32_t i = 0; i < g.capacity; ++i)
        if (g.table[i] != nullptr) all.push_back(g.table[i]);
    MemFree(g.table);
    g.table = nullptr;
    g.capacity = g.live = g.lowestFree = 0;
    g.freeIndices.clear();
    g.markBits.clear();
    for (ZBObjectBase* obj : all) forget_references(obj);
    for (ZBObjectBase* obj : all) {
        obj->tableIndex = -1;
        delete obj;
    }
    FreeAllPooledObjects();
    DrainQuickChain();
    for (GCGeneration& gen : g.gens) {
        gen.ResetRecord();
        gen.remembered.Release();
    }
    g.rootStack.clear();
    g.globalStruct = nullptr;
    g.container = nullptr;
    g.nextGeneration = 0;
    g.gcFrame = 0;
    g.minWork = 0.0;
    g.previousLive = -1;
    g.lastCollected = -1;
    g.forceRequest = false;
    g.finished = false;
    g_LastArrayContainer = nullptr;
    g_ArrayMemberContainer = nullptr;
}

// The shell's steps this area acts on.
namespace {

const RunStepAction DETACH_GLOBALS(RunStep::GCDetachGlobals, GCDetachGlobals);
const RunStepAction FORGET_GLOBALS(RunStep::GCForgetGlobals, GCDetachGlobals);
const RunStepAction COLLECT_ALL(RunStep::CollectAllGenerations, CollectAllGenerations);
const RunStepAction RESET_COLLECTOR(RunStep::GCReset, GCReset);

}  // namespace
