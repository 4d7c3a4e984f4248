#include "engine/Files/Code/Code_GCThread.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_GCInternal.h"
#include "engine/Platform/MemoryManager.h"
#include "host/clock.h"
#include "host/thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// [SECTION] Index
// - Release list
// - Thread record and hand-over
// - The thread's loop and GCFreeBatch
// - The main thread's half

// [SECTION] Release list

namespace {

template <class T>
void append(T*& items, int32_t& count, int32_t& capacity, const T& item) {
    if (count == capacity) {
        capacity = capacity == 0 ? 1 : capacity * 2;
        items = static_cast<T*>(MEM_REALLOC(items, sizeof(T) * static_cast<size_t>(capacity)));
    }
    items[count++] = item;
}

}  // namespace

void ReleaseListAddValue(ReleaseList* list, RValue* cell, bool returnCell) {
    append(list->values, list->valueCount, list->valueCapacity, ReleaseList::PendingValue{cell, returnCell});
}

void ReleaseListAddCell(ReleaseList* list, RValue* cell) {
    cell->ptr = nullptr;
    if (list->cellLast != nullptr)
        list->cellLast->ptr = cell;
    else
        list->cellFirst = cell;
    list->cellLast = cell;
    ++list->cellCount;
}

void ReleaseListAddArray(ReleaseList* list, RefDynamicArrayOfRValue* array) {
    append(list->arrays, list->arrayCount, list->arrayCapacity, array);
}

// [SECTION] Thread record and hand-over

namespace {

struct BatchEntry {
    ZBObjectBase* obj;
    bool pooled;  // decided on the main thread, which owns the pooling switch
};

struct GCThreadRecord {
    host::Thread thread;
    std::mutex termMutex;  // "TermMutex": guards the counters' hand-over
    std::condition_variable wake;
    std::condition_variable done;
    uint32_t requestedBatches = 0;  // raised by the main thread
    uint32_t finishedBatches = 0;   // raised by the thread
    bool stop = false;
    bool started = false;
    bool requestedSetting = true;  // on by default
    bool inUse = false;            // the setting a collection took over
    std::vector<BatchEntry> batch;
    ReleaseList list;
    std::atomic<int64_t> collectionTime{0};
};

GCThreadRecord& record() {
    static GCThreadRecord* r = new GCThreadRecord();  // never destroyed: the thread may outlive statics
    return *r;
}

bool batch_waiting(GCThreadRecord& r) {
    std::lock_guard<std::mutex> lock(r.termMutex);
    return r.finishedBatches != r.requestedBatches;
}

void thread_main(const std::atomic<bool>& hostStop) {
    GCThreadRecord& r = record();
    std::unique_lock<std::mutex> lock(r.termMutex);
    for (;;) {
        // Woken by a published batch or a stop; the timeout only guards
        // against a stop requested through the host thread alone.
        r.wake.wait_for(lock, std::chrono::milliseconds(40),
                        [&] { return r.stop || hostStop.load() || r.finishedBatches != r.requestedBatches; });
        if (r.finishedBatches != r.requestedBatches) {
            lock.unlock();
            const int64_t start = host::monotonic_us();
            for (const BatchEntry& e : r.batch) GCFreeBatch(e.obj, &r.list, e.pooled);
            r.collectionTime.store(host::monotonic_us() - start);
            lock.lock();
            ++r.finishedBatches;
            r.done.notify_all();
            continue;
        }
        if (r.stop || hostStop.load()) return;
    }
}

}  // namespace

void StartGCThread() {
    GCThreadRecord& r = record();
    if (r.started) return;
    r.stop = false;
    r.started = !r.thread.start("GC Thread", host::ThreadPriority::Normal, thread_main).is_error();
    if (r.started) r.inUse = r.requestedSetting;
}

void StopGCThread() {
    GCThreadRecord& r = record();
    if (!r.started) return;
    gc_complete_sweep();  // its objects may be promised to the thread
    gc_wait_and_process();
    {
        std::lock_guard<std::mutex> lock(r.termMutex);
        r.stop = true;
    }
    r.wake.notify_all();
    r.thread.join();
    r.started = false;
    r.inUse = false;
}

bool GCThreadRunning() { return record().started; }
void GCSetThreadRequested(bool on) { record().requestedSetting = on; }
bool GCThreadRequested() { return record().requestedSetting; }
int64_t GCThreadCollectionTime() { return record().collectionTime.load(); }

bool gc_thread_in_use() {
    const GCThreadRecord& r = record();
    return r.started && r.inUse;
}

bool gc_batch_waiting() {
    GCThreadRecord& r = record();
    return r.started && batch_waiting(r);
}

void gc_take_thread_request() {
    GCThreadRecord& r = record();
    r.inUse = r.started && r.requestedSetting;
}

void gc_hand_to_thread(ZBObjectBase* obj) { record().batch.push_back({obj, IsPooledKind(obj)}); }

void gc_publish_batch() {
    GCThreadRecord& r = record();
    if (r.batch.empty()) {
        r.collectionTime.store(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(r.termMutex);
        ++r.requestedBatches;
    }
    r.wake.notify_all();
}

void gc_wait_and_process() {
    GCThreadRecord& r = record();
    if (r.started) {
        std::unique_lock<std::mutex> lock(r.termMutex);
        r.done.wait(lock, [&] { return r.finishedBatches == r.requestedBatches; });
    }
    GCProcessReleaseLists();
}

// [SECTION] The thread's loop and GCFreeBatch

void GCFreeBatch(ZBObjectBase* obj, ReleaseList* list, bool pooled) {
    if (obj->FreeDeferred(pooled, list)) return;  // an array: deleted on the main thread
    if (!pooled) {
        delete obj;
        return;
    }
    const int32_t kind = obj->objectKind;
    obj->freeNext = nullptr;
    obj->freePrev = list->kindLast[kind];
    if (list->kindLast[kind] != nullptr)
        list->kindLast[kind]->freeNext = obj;
    else
        list->kindFirst[kind] = obj;
    list->kindLast[kind] = obj;
    ++list->kindCount[kind];
}

// [SECTION] The main thread's half

void GCProcessReleaseLists() {
    GCThreadRecord& r = record();
    ReleaseList& list = r.list;
    for (int32_t kind = 0; kind < OBJECT_KIND_LISTS; ++kind) {
        SpliceFreeList(kind, list.kindFirst[kind], list.kindLast[kind], list.kindCount[kind]);
        list.kindFirst[kind] = list.kindLast[kind] = nullptr;
        list.kindCount[kind] = 0;
    }
    for (int32_t i = list.valueCount - 1; i >= 0; --i) {
        RValue* cell = list.values[i].cell;
        switch (KindOf(*cell)) {
        case VALUE_ARRAY:
            if (cell->arr != nullptr) ArrayRelease(cell->arr);  // the array itself is the collector's
            break;
        case VALUE_STRING:
            ReleaseValue(cell);
            break;
        default:
            g_DebugConsole->Output("Invalid rval found in decref list\n");
            break;
        }
        *cell = MakeUnset();
        if (list.values[i].returnCell) ReleaseListAddCell(&list, cell);
    }
    for (int32_t i = list.arrayCount - 1; i >= 0; --i) {
        if (list.arrays[i] == nullptr) {
            g_DebugConsole->Output("NULL array found in free list\n");
            continue;
        }
        delete list.arrays[i];
    }
    SpliceIntoQuickChain(list.cellFirst, list.cellLast, list.cellCount);
    list.cellFirst = list.cellLast = nullptr;
    list.cellCount = 0;
    list.valueCount = 0;
    list.arrayCount = 0;
    r.batch.clear();
}
