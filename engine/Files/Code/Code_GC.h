#pragma once
// The collector: a generational, incremental mark-and-sweep collector over
// an object table, with a write barrier and per-generation remembered sets,
// a time budget per step, weak references and dispose methods.
//
// [SECTION] Registration and the object table
// [SECTION] Write barrier, roots and marking
// [SECTION] The global struct and container
// [SECTION] Collector steps
// [SECTION] Switches
// [SECTION] Statistics

#include <cstddef>
#include <cstdint>

class ZBObjectBase;
class GCObjectContainer;
struct RValue;

constexpr int32_t GC_GENERATIONS = 5;
constexpr int32_t GC_SCHEDULED_GENERATION = -1;

// [SECTION] Registration and the object table
// Every constructor of a collected object calls it; the object takes the
// current allocation generation. Returns the table index.
int32_t GCRegisterObject(ZBObjectBase* obj);
// For an object freed outside a sweep: out of the table, the remembered
// sets and the mark queue.
void GCForgetObject(ZBObjectBase* obj);
// Objects currently registered.
int64_t GCObjectCount();
// Incremented at the start of every collection.
uint32_t GCCollectionNumber();

// [SECTION] Write barrier, roots and marking
// Every store of an object reference into another object goes through here.
void GCWriteBarrier(ZBObjectBase* container, ZBObjectBase* stored);
// Takes obj out of the remembered sets of generations 0 up to its own.
void GCRemoveFromRememberedSets(ZBObjectBase* obj);

// The current-container stack: the object about to receive values is on
// top while values are copied into it. It is not scanned for marking (the
// collector runs between frames), except in the test mode that collects on
// every allocation. Entries are pushed only through GCRootScope, so a
// runtime error thrown inside never leaves a stale entry behind.
class GCRootScope {
public:
    explicit GCRootScope(ZBObjectBase* obj);
    // Back to the depth at entry, whatever ran in between.
    ~GCRootScope();
    GCRootScope(const GCRootScope&) = delete;
    GCRootScope& operator=(const GCRootScope&) = delete;

private:
    size_t m_depth;
};
// Top of the stack, or null when empty.
ZBObjectBase* PeekGCRoot();
// Entries on the stack.
size_t GCRootDepth();

// Queues an object for marking (once per collection).
void GCQueueForMark(ZBObjectBase* obj, bool force);
// Queues what an array, struct, method or accessor value holds.
void GCMarkValue(const RValue* value);

// [SECTION] The global struct and container
// Engine-held objects stay alive in the global container without a script
// reference. The container is made on first need.
void GCContainerAdd(ZBObjectBase* obj);
void GCContainerRemove(ZBObjectBase* obj);
GCObjectContainer* GCGetObjectContainer();
// Makes globalStruct the root of everything: it joins generation 4, holds
// the container as "ObjectContainer" and enters generation 4's remembered set.
void GCAttachGlobals(ZBObjectBase* globalStruct);
// Null before GCAttachGlobals and after GCDetachGlobals.
ZBObjectBase* GCGlobalStruct();

// [SECTION] Collector steps
// One step: the scheduled generations (-1) or 0..generation, sliced to the
// time budget unless forced or given a generation.
void RunGarbageCollector(int32_t generation);
// A forced collection of every generation run to its end; then the
// collector thread's batch is freed and its release list processed.
void CollectAllGenerations();
// Waits for the collector thread, then resets the generation records.
void GCReset();
// Waits for the collector thread, then forgets the global struct and container.
void GCDetachGlobals();
// Frees every registered and pooled object and resets the collector (end
// of a run, and between tests).
void GCFreeAllObjects();

// [SECTION] Switches
// The master switch; off: no collection, no barrier.
void GCSetCollectorOn(bool on);
bool GCCollectorOn();
// Per-frame collection (gc_enable / gc_is_enabled).
void GCEnable(bool on);
bool GCIsEnabled();
// "-headless": per-frame collection off and full collections do nothing.
void GCSetHeadless(bool on);
// gc_collect: the next step is a forced, unsliced collection of 0..3.
void GCRequestCollect();
// gc_target_frame_time: microseconds per step; negative becomes 0.
void GCSetTargetFrameTime(int64_t microseconds);
int64_t GCGetTargetFrameTime();
// The generation new objects start in (4 while the game data loads).
void GCSetAllocationGeneration(int32_t generation);
// Dispose methods run only while the main loop runs.
void GCSetMainLoopRunning(bool running);
bool GCMainLoopRunning();
// Test mode: a collector step before every registration, the root stack
// counting as roots.
void GCSetCollectOnEveryAllocation(bool on);

// [SECTION] Statistics
struct GCStats {
    int64_t objectsTouched;    // of the generation collected last, once finished
    int64_t objectsCollected;
    int64_t traversalTime;     // microseconds
    int64_t collectionTime;    // microseconds the collector thread took for its last batch
    int64_t gcFrame;
    int32_t generationCollected;
    int32_t numGenerations;    // always 5
    int64_t numObjectsInGeneration[GC_GENERATIONS];
};
GCStats GCGetStats();
bool GCCollectionInProgress();
// The generation the next scheduled step collects up to.
int32_t GCNextGeneration();
// True when the last step finished a collection.
bool GCLastStepFinished();
bool GCIsInRememberedSet(int32_t generation, const ZBObjectBase* obj);
int32_t GCRememberedSetSize(int32_t generation);
int32_t GCRememberedSetCapacity(int32_t generation);
// 16 bytes for every free value cell (pool and quick chain).
int64_t GCCellBytes();
