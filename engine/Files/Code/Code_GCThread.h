#pragma once
// The collector thread ("GC Thread") and deferred release: a sweep hands
// pre-freed objects over in a batch, the thread frees them, and whatever
// that would do to state the main thread owns (string and array counts,
// the free lists of pooled objects, the quick chain of value cells) waits
// on the release list until the main thread works it off.

#include "engine/Files/Code/Code_Object.h"

#include <cstdint>

class RefDynamicArrayOfRValue;

struct ReleaseList {
    struct PendingValue {
        RValue* cell;     // holds a string or array value
        bool returnCell;  // the cell goes back to the quick chain afterwards
    };
    // Returned value cells, linked through their payload word.
    RValue* cellFirst = nullptr;
    RValue* cellLast = nullptr;
    int32_t cellCount = 0;
    PendingValue* values = nullptr;
    int32_t valueCount = 0;
    int32_t valueCapacity = 0;
    RefDynamicArrayOfRValue** arrays = nullptr;  // deleted on the main thread
    int32_t arrayCount = 0;
    int32_t arrayCapacity = 0;
    // Objects freed by the thread for pooling, per kind (linked through freeNext).
    ZBObjectBase* kindFirst[OBJECT_KIND_LISTS] = {};
    ZBObjectBase* kindLast[OBJECT_KIND_LISTS] = {};
    int32_t kindCount[OBJECT_KIND_LISTS] = {};
};

void ReleaseListAddValue(ReleaseList* list, RValue* cell, bool returnCell);
void ReleaseListAddCell(ReleaseList* list, RValue* cell);
void ReleaseListAddArray(ReleaseList* list, RefDynamicArrayOfRValue* array);

// Starts the thread once; a second call does nothing.
void StartGCThread();
// Waits for the batch in hand, then stops and joins the thread.
void StopGCThread();
bool GCThreadRunning();
// "MultithreadGCOn" / "MultithreadGCOff": taken over at a collection's hand-over.
void GCSetThreadRequested(bool on);
bool GCThreadRequested();

// Frees one handed-over object on the collector thread.
void GCFreeBatch(ZBObjectBase* obj, ReleaseList* list, bool pooled);
// The main thread's half of deferred freeing.
void GCProcessReleaseLists();
// Microseconds the thread spent on its last batch ("collection_time").
int64_t GCThreadCollectionTime();
