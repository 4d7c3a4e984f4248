#pragma once
// The collector's state, shared by its files only.

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_Object.h"

#include <climits>
#include <cstdint>
#include <vector>

struct GCGeneration {
    ObjectPointerSet remembered{16};
    std::vector<ZBObjectBase*> roots;  // engine-held selves of code run outside instances
    int32_t number = 0;
    int32_t lowIndex = INT32_MAX;  // table index range of the generation's objects
    int32_t highIndex = -1;

    // Statistics of its last collection.
    int64_t gcFrame = -1;
    bool hasBaseline = false;
    int64_t baselineMarked = 0;
    int64_t baselineFreed = 0;
    int64_t marked = 0;  // "objects_touched"
    int64_t freed = 0;   // "objects_collected"
    double survival = 4096.0;
    uint32_t baselineAge = 0;
    uint32_t greatestAge = 0;
    int32_t baselineGeneration = -1;
    int64_t timeUs = 0;  // "traversal_time"

    void ResetRecord();
    void Widen(int32_t index) {
        if (index < lowIndex) lowIndex = index;
        if (index > highIndex) highIndex = index;
    }
};

struct GCMarkEntry {
    ZBObjectBase* obj;
    bool force;
};

struct GCState {
    // Object table.
    ZBObjectBase** table = nullptr;
    int32_t capacity = 0;
    int32_t live = 0;
    int32_t lowestFree = 0;
    std::vector<int32_t> freeIndices;

    // Marking.
    std::vector<uint32_t> markBits;
    std::vector<GCMarkEntry> queue;
    size_t queueHead = 0;
    bool markForced = false;  // force flag of the entry being processed
    int64_t markedCount = 0;  // objects marked in the current collection

    GCGeneration gens[GC_GENERATIONS];

    // Switches and schedule.
    bool collectorOn = true;
    bool perFrame = true;
    bool headless = false;
    bool forceRequest = false;
    bool mainLoopRunning = false;
    bool everyAllocation = false;
    bool inAllocationStep = false;
    int32_t nextGeneration = 0;
    int64_t gcFrame = 0;
    int32_t allocGeneration = 0;
    uint32_t collectionNumber = 0;
    int64_t budgetUs = 100;
    double minWork = 0.0;
    int64_t previousLive = -1;

    // The collection in progress.
    bool inProgress = false;
    bool finished = false;
    bool unsliced = false;
    int32_t collecting = -1;  // highest generation of the collection
    int32_t sweepLow = 0;     // index range being swept: [sweepLow, sweepEnd)
    int32_t sweepEnd = 0;
    int32_t markCeiling = GC_GENERATIONS;  // highest generation marking may enter
    int32_t lastCollected = -1;
    int64_t startUs = 0;
    int64_t deadlineUs = 0;

    std::vector<ZBObjectBase*> rootStack;
    std::vector<ZBObjectBase*> doomed;  // scratch of the sweep

    ZBObjectBase* globalStruct = nullptr;
    GCObjectContainer* container = nullptr;

    bool InSweepRange(int32_t index) const { return inProgress && index >= sweepLow && index < sweepEnd; }
    bool IsMarked(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) / 32 < markBits.size() &&
               (markBits[static_cast<size_t>(index) / 32] >> (index & 31) & 1u) != 0;
    }
};

GCState& gc();

// Arrays, structs and methods, accessors: the kinds whose values hold a
// collected object.
inline void gc_mark_value(const RValue& v) {
    const uint32_t kind = KindOf(v);
    if (kind <= VALUE_ACCESSOR && ((0x844u >> kind) & 1u) != 0) GCQueueForMark(v.obj, false);
}

// Code_GC.cpp
void gc_unregister(ZBObjectBase* obj);
void gc_remove_from_sets(ZBObjectBase* obj, int32_t upTo);
void gc_abandon_collection();
void gc_reset_generations();
int64_t gc_now_us();
// Code_GCCollect.cpp
void gc_collect(int32_t generation, bool unsliced);
// Code_GCThread.cpp
bool gc_thread_in_use();
bool gc_batch_waiting();
void gc_wait_and_process();
void gc_hand_to_thread(ZBObjectBase* obj);
void gc_publish_batch();
void gc_take_thread_request();
