#pragma once
// The collector's state, shared by its files only.

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_Object.h"

class RefDynamicArrayOfRValue;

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
    int32_t from = 0;  // above 0: the rest of a long array, from this element
};

// Elements of an array one mark entry queues; a longer array queues its
// rest as another entry, so one step never walks a huge array whole.
constexpr int32_t MARK_ELEMENTS_PER_ENTRY = 1024;

// An unreachable object whose dispose method runs before it may be swept.
struct GCPendingDispose {
    ZBObjectBase* obj;
    RValue method;
};

// What a collection in progress does next; every phase is sliced to the
// step's budget and resumes where the last step stopped.
enum class GCPhase : int32_t {
    Mark,     // the mark queue
    Dispose,  // unreachable objects with a dispose method still to run
    Release,  // unreachable objects leave the table and release their members
    Finish,   // the released objects are freed (or handed to the thread)
    Promote,  // from generation 2 up: survivors move up a generation and together
};

// Objects the phases after marking visit at least for each object made
// between two steps, so that a collection ends before the heap has grown
// by an eighth, whatever the budget.
constexpr int64_t SWEEP_PACE = 8;
// Objects marking processes at least for each object made between two
// steps (or the older work estimate, when larger).
constexpr int64_t MARK_PACE = 4;
// A burst of allocation (a deck loading) spreads its catching up over
// several steps instead of making one step long.
constexpr int64_t MAX_STEP_QUOTA = 65536;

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

    // The phases after marking walk [sweepLow, sweepEnd) from `cursor`.
    GCPhase phase = GCPhase::Mark;
    int32_t cursor = 0;
    int32_t disposeAtId = -1;  // variable ids looked up once per dispose pass
    int32_t disposeId = -1;
    bool sweepThreaded = false;  // the collector thread frees this sweep's objects
    int64_t freedCount = 0;      // objects the sweep freed
    int32_t compactNext = 0;     // promotion: every entry below it in the walked span is filled
    // Pacing of the phases after marking: a step visits at least `stepQuota`
    // objects, SWEEP_PACE for each object made since the step before.
    int64_t madeSinceStep = 0;
    int64_t stepQuota = 0;
    int64_t stepWork = 0;
    std::vector<GCPendingDispose> pendingDispose;

    std::vector<ZBObjectBase*> rootStack;
    std::vector<ZBObjectBase*> doomed;  // released by the sweep, not yet freed

    ZBObjectBase* globalStruct = nullptr;
    GCObjectContainer* container = nullptr;

    bool InSweepRange(int32_t index) const { return inProgress && index >= sweepLow && index < sweepEnd; }
    // The generation an object has once the promotion in progress has
    // walked past it; the write barrier files references by it.
    int32_t SettledGeneration(const ZBObjectBase* obj) const {
        const bool ahead = phase == GCPhase::Promote && obj->tableIndex >= cursor && obj->tableIndex < sweepEnd;
        return ahead && obj->generation < collecting - 1 ? obj->generation + 1 : obj->generation;
    }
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

// Code_GCMark.cpp
// Queues the array's elements from `from` on, a slice at a time.
void gc_mark_elements(RefDynamicArrayOfRValue* array, int32_t from);

// Code_GC.cpp
void gc_unregister(ZBObjectBase* obj);
void gc_remove_from_sets(ZBObjectBase* obj, int32_t upTo);
void gc_abandon_collection();
void gc_reset_generations();
int64_t gc_now_us();
// Code_GCCollect.cpp
void gc_collect(int32_t generation, bool unsliced);
// Runs a sweep already begun to its end, unsliced.
void gc_complete_sweep();
// Code_GCThread.cpp
bool gc_thread_in_use();
bool gc_batch_waiting();
void gc_wait_and_process();
void gc_hand_to_thread(ZBObjectBase* obj);
void gc_publish_batch();
void gc_take_thread_request();
