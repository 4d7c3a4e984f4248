#include "engine/Files/Support/Support_DsTables.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Support/Support_DsBits.h"
#include "engine/Files/Support/Support_DsGrid.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsQueues.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"
#include "host/verify.h"

#include <climits>
#include <cstring>

namespace {

// One table per kind: slots in use (empty ones included) and capacity. The
// empty slots below the length are kept in a bit index, so the lowest one is
// found in a few steps however many containers are alive.
template <class T>
struct DsTable {
    T** slots = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
    int32_t emptyCount = 0;
    DsBitIndex empty;

    T* at(int32_t index) const { return (index >= 0 && index < length) ? slots[index] : nullptr; }

    // The lowest empty slot, else a new one at the end. A slot handed out
    // stays empty until something is stored in it, as a scan would find it.
    int32_t new_slot() {
        const int64_t lowest = empty.First();
        if (lowest >= 0) return static_cast<int32_t>(lowest);
        if (length >= capacity) grow();
        empty.Set(static_cast<uint32_t>(length));
        ++emptyCount;
        return length++;
    }

    void store(int32_t index, T* item) {
        const bool wasEmpty = slots[index] == nullptr;
        slots[index] = item;
        if (wasEmpty == (item == nullptr)) return;
        if (item == nullptr) {
            empty.Set(static_cast<uint32_t>(index));
            ++emptyCount;
        } else {
            empty.Reset(static_cast<uint32_t>(index));
            --emptyCount;
        }
    }

    int32_t occupied() const { return length - emptyCount; }

    T* take(int32_t index) {
        T* item = at(index);
        if (item != nullptr) store(index, nullptr);
        return item;
    }

    // Only for empty tables: the slot array goes, the length starts over.
    void release() {
        MemFree(slots);
        MemFree(empty.Words());
        slots = nullptr;
        empty = DsBitIndex();
        length = 0;
        capacity = 0;
        emptyCount = 0;
    }

private:
    // Doubling from 16, so a create costs the same at any table size.
    void grow() {
        VERIFY(capacity < INT32_MAX);
        const int32_t grown = capacity == 0 ? 16 : (capacity > INT32_MAX / 2 ? INT32_MAX : capacity * 2);
        slots = static_cast<T**>(MEM_REALLOC(slots, sizeof(T*) * static_cast<size_t>(grown)));
        VERIFY(slots != nullptr);
        std::memset(slots + capacity, 0, sizeof(T*) * static_cast<size_t>(grown - capacity));
        const auto bound = static_cast<uint32_t>(grown);
        auto* words = static_cast<uint64_t*>(MEM_ALLOC_ZERO(sizeof(uint64_t) * DsBitIndex::WordsFor(bound)));
        VERIFY(words != nullptr);
        MemFree(empty.Words());
        empty.Attach(words, bound);
        for (int32_t i = 0; i < length; ++i)
            if (slots[i] == nullptr) empty.Set(static_cast<uint32_t>(i));
        capacity = grown;
    }
};

DsTable<CDS_Map> g_maps;
DsTable<CDS_List> g_lists;
DsTable<CDS_Stack> g_stacks;
DsTable<CDS_Queue> g_queues;
DsTable<CDS_Grid> g_grids;
DsTable<CDS_Priority> g_priorities;

// Made once, before any second thread can ask for it.
Mutex* ds_mutex() {
    static Mutex* const mutex = MutexCreate(nullptr, "DsMutex");
    return mutex;
}

template <class T>
int32_t create_in(DsTable<T>& table, T* item) {
    const int32_t index = table.new_slot();
    table.store(index, item);
    return index;
}

// Destroys the map at index unless it is already being destroyed up the chain.
void destroy_map_slot(int32_t index) {
    CDS_Map* map = g_maps.at(index);
    if (map == nullptr || map->m_destroyGuard != 0) return;
    // Emptied first, so a cycle back to this index finds nothing.
    g_maps.store(index, nullptr);
    delete map;
}

void destroy_list_slot(int32_t index) {
    CDS_List* list = g_lists.at(index);
    if (list == nullptr || list->m_destroyGuard != 0) return;
    g_lists.store(index, nullptr);
    delete list;
}

}  // namespace

// [SECTION] Lock

void DsLock() { MutexLock(ds_mutex()); }
void DsUnlock() { MutexUnlock(ds_mutex()); }

// [SECTION] Creating and finding containers

int32_t NewMapSlot() {
    DsLockGuard lock;
    return g_maps.new_slot();
}

int32_t NewListSlot() { return g_lists.new_slot(); }

void StoreMapSlot(int32_t index, CDS_Map* map) { g_maps.store(index, map); }
void StoreListSlot(int32_t index, CDS_List* list) { g_lists.store(index, list); }

int32_t DsMapCreate(int32_t bucketCount) {
    DsLockGuard lock;
    return create_in(g_maps, new CDS_Map(bucketCount >= 1 ? bucketCount : DS_MAP_DEFAULT_BUCKETS));
}

int32_t DsListCreateDirect() {
    DsLockGuard lock;
    return create_in(g_lists, new CDS_List());
}

int32_t DsStackCreateDirect() { return create_in(g_stacks, new CDS_Stack()); }
int32_t DsQueueCreate() { return create_in(g_queues, new CDS_Queue()); }
int32_t DsPriorityCreate() { return create_in(g_priorities, new CDS_Priority()); }

int32_t DsGridCreateDirect(int32_t width, int32_t height) {
    auto* grid = new CDS_Grid();
    grid->Make(width, height);
    return create_in(g_grids, grid);
}

CDS_Map* DsMapAt(int32_t index) { return g_maps.at(index); }
CDS_List* DsListAt(int32_t index) { return g_lists.at(index); }
CDS_Stack* DsStackAt(int32_t index) { return g_stacks.at(index); }
CDS_Queue* DsQueueAt(int32_t index) { return g_queues.at(index); }
CDS_Grid* DsGridAt(int32_t index) { return g_grids.at(index); }
CDS_Priority* DsPriorityAt(int32_t index) { return g_priorities.at(index); }

bool DsIndexInTable(int32_t kind, int32_t index) {
    int32_t length = 0;
    switch (kind) {
    case DS_KIND_MAP: length = g_maps.length; break;
    case DS_KIND_LIST: length = g_lists.length; break;
    case DS_KIND_STACK: length = g_stacks.length; break;
    case DS_KIND_QUEUE: length = g_queues.length; break;
    case DS_KIND_GRID: length = g_grids.length; break;
    case DS_KIND_PRIORITY: length = g_priorities.length; break;
    default: return false;
    }
    return index >= 0 && index < length;
}

CDS_Map* GetDsMap(int32_t index) {
    DsLockGuard lock;
    return g_maps.at(index);
}

CDS_List* GetDsList(int32_t index) {
    CDS_List* list = g_lists.at(index);
    if (list == nullptr) ReportRuntimeErrorText("Data structure with index does not exist.");
    return list;
}

CDS_Grid** GetDsGridTable(int32_t* outLength) {
    *outLength = g_grids.length;
    return g_grids.slots;
}
CDS_Priority** GetDsPriorityTable(int32_t* outLength) {
    *outLength = g_priorities.length;
    return g_priorities.slots;
}
CDS_Queue** GetDsQueueTable(int32_t* outLength) {
    *outLength = g_queues.length;
    return g_queues.slots;
}
CDS_Stack** GetDsStackTable(int32_t* outLength) {
    *outLength = g_stacks.length;
    return g_stacks.slots;
}

bool DsResourceCount(int32_t kind, int32_t* outCount, int32_t* outLength) {
    switch (kind) {
    case DS_KIND_MAP: *outCount = g_maps.occupied(); *outLength = g_maps.length; return true;
    case DS_KIND_LIST: *outCount = g_lists.occupied(); *outLength = g_lists.length; return true;
    case DS_KIND_STACK: *outCount = g_stacks.occupied(); *outLength = g_stacks.length; return true;
    case DS_KIND_QUEUE: *outCount = g_queues.occupied(); *outLength = g_queues.length; return true;
    case DS_KIND_GRID: *outCount = g_grids.occupied(); *outLength = g_grids.length; return true;
    case DS_KIND_PRIORITY: *outCount = g_priorities.occupied(); *outLength = g_priorities.length; return true;
    default: return false;
    }
}

// [SECTION] Destroying

void DsDestroyOwnedChild(const RValue* cell) {
    const int32_t index = ValueToInt32(*cell);
    if ((cell->kind & DS_MARK_MAP) != 0)
        destroy_map_slot(index);
    else if ((cell->kind & DS_MARK_LIST) != 0)
        destroy_list_slot(index);
}

void DsMapDestroyByIndex(int32_t index) {
    DsLockGuard lock;
    destroy_map_slot(index);
}

void DsListDestroyByIndex(int32_t index) { destroy_list_slot(index); }
void DsStackDestroyByIndex(int32_t index) { delete g_stacks.take(index); }
void DsQueueDestroyByIndex(int32_t index) { delete g_queues.take(index); }
void DsPriorityDestroyByIndex(int32_t index) { delete g_priorities.take(index); }

void DsGridDestroyByIndex(int32_t index) {
    CDS_Grid* grid = g_grids.take(index);
    if (grid == nullptr) return;
    grid->Free();
    delete grid;
}

void DestroyAllDataStructures() {
    DsLockGuard lock;
    for (int32_t i = 0; i < g_maps.length; ++i) destroy_map_slot(i);
    for (int32_t i = 0; i < g_lists.length; ++i) destroy_list_slot(i);
    for (int32_t i = 0; i < g_stacks.length; ++i) DsStackDestroyByIndex(i);
    for (int32_t i = 0; i < g_queues.length; ++i) DsQueueDestroyByIndex(i);
    for (int32_t i = 0; i < g_grids.length; ++i) DsGridDestroyByIndex(i);
    for (int32_t i = 0; i < g_priorities.length; ++i) DsPriorityDestroyByIndex(i);
}

void ReleaseDataStructureTables() {
    DsLockGuard lock;
    DestroyAllDataStructures();
    g_maps.release();
    g_lists.release();
    g_stacks.release();
    g_queues.release();
    g_grids.release();
    g_priorities.release();
}

// [SECTION] Maps built by other subsystems

int32_t CreateDsMapFromPairs(int32_t count, const DsMapPair* pairs) {
    DsLockGuard lock;
    auto* map = new CDS_Map();
    for (int32_t i = 0; i < count; ++i) map->AddStringKey(pairs[i].key, pairs[i].real, pairs[i].text);
    return create_in(g_maps, map);
}

namespace {

bool add_locked(int32_t mapIndex, const char* key, const Value& value) {
    DsLockGuard lock;
    CDS_Map* map = g_maps.at(mapIndex);
    VERIFY(map != nullptr);  // callers add only to a map they made
    Value k = Value::string(key != nullptr ? key : "");
    return map->Add(&k.raw(), &value.raw());
}

bool add_by_index(int32_t mapIndex, const char* key, const Value& value) {
    DsLockGuard lock;
    CDS_Map* map = g_maps.at(mapIndex);
    if (map == nullptr || key == nullptr) return false;
    Value k = Value::string(key);
    return map->Add(&k.raw(), &value.raw());
}

}  // namespace

bool DsMapAddStringLocked(int32_t mapIndex, const char* key, const char* text) {
    return add_locked(mapIndex, key, Value::string(text != nullptr ? text : ""));
}

bool DsMapAddRealLocked(int32_t mapIndex, const char* key, double real) {
    return add_locked(mapIndex, key, Value::real(real));
}

bool DsMapAddInt64Locked(int32_t mapIndex, const char* key, int64_t value) {
    return add_locked(mapIndex, key, Value::int64(value));
}

bool DsMapAddRealByIndex(int32_t mapIndex, const char* key, double real) {
    return add_by_index(mapIndex, key, Value::real(real));
}

bool DsMapAddBoolByIndex(int32_t mapIndex, const char* key, bool value) {
    return add_by_index(mapIndex, key, Value::boolean(value));
}

bool DsMapAddDirect(int32_t mapIndex, const RValue* key, const RValue* value) {
    DsLockGuard lock;
    CDS_Map* map = g_maps.at(mapIndex);
    if (map == nullptr) {
        ReportRuntimeError("Data structure with index %d, does not exist", mapIndex);
        return false;
    }
    return map->Add(key, value);
}
