#pragma once
// The six handle tables through which scripts reach containers, the lock
// that guards maps and lists against worker threads, and the engine-side
// operations other subsystems use to build event maps.
//
// A new container takes the lowest empty slot of its kind; tables never
// shrink, so a destroyed index is handed out again by the next create.
//
// [SECTION] Lock
// [SECTION] Creating and finding containers
// [SECTION] Destroying
// [SECTION] Maps built by other subsystems

#include "engine/Files/Support/Support_DsCommon.h"

#include <cstdint>

class CDS_Map;
class CDS_List;
class CDS_Grid;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;

// [SECTION] Lock
// "DsMutex": maps and lists, against worker threads that build event maps.
// Taken after "HttpMutex" when both are needed, never before it.
void DsLock();
void DsUnlock();

class DsLockGuard {
public:
    DsLockGuard() { DsLock(); }
    ~DsLockGuard() { DsUnlock(); }
    DsLockGuard(const DsLockGuard&) = delete;
    DsLockGuard& operator=(const DsLockGuard&) = delete;
};

// [SECTION] Creating and finding containers
// The slot a new map or list takes. The caller holds DsLock until it has
// stored its container there (StoreMapSlot / StoreListSlot).
int32_t NewMapSlot();
int32_t NewListSlot();
void StoreMapSlot(int32_t index, CDS_Map* map);
void StoreListSlot(int32_t index, CDS_List* list);

// Each returns the new index. bucketCount below 1 gives the default map.
int32_t DsMapCreate(int32_t bucketCount);
int32_t DsListCreateDirect();
int32_t DsStackCreateDirect();
int32_t DsQueueCreate();
int32_t DsGridCreateDirect(int32_t width, int32_t height);
int32_t DsPriorityCreate();

// The container at index, or null for an index outside the table or an
// empty slot. These report nothing.
CDS_Map* DsMapAt(int32_t index);
CDS_List* DsListAt(int32_t index);
CDS_Stack* DsStackAt(int32_t index);
CDS_Queue* DsQueueAt(int32_t index);
CDS_Grid* DsGridAt(int32_t index);
CDS_Priority* DsPriorityAt(int32_t index);
// True when 0 <= index < the table's length (empty or not).
bool DsIndexInTable(int32_t kind, int32_t index);

// The map at index, read under DsLock; null when there is none.
CDS_Map* GetDsMap(int32_t index);
// The list at index; raises "Data structure with index does not exist."
// (and gives null) when there is none.
CDS_List* GetDsList(int32_t index);

// Pointer arrays and lengths, for the collector and the debug counters.
CDS_Grid** GetDsGridTable(int32_t* outLength);
CDS_Priority** GetDsPriorityTable(int32_t* outLength);
CDS_Queue** GetDsQueueTable(int32_t* outLength);
CDS_Stack** GetDsStackTable(int32_t* outLength);

// Occupied slots and table length of a kind (1..6); false for other kinds.
bool DsResourceCount(int32_t kind, int32_t* outCount, int32_t* outLength);

// [SECTION] Destroying
// A marked cell's child: the map (bit 31) or list (bit 30) whose index is
// the cell's number, destroyed depth-first unless it is already being
// destroyed further up the chain. Indices that name nothing are skipped.
void DsDestroyOwnedChild(const RValue* cell);

// The body of ds_map_destroy and ds_list_destroy: the container and its
// owned children destroyed, the slot emptied. Empty slots do nothing.
void DsMapDestroyByIndex(int32_t index);
void DsListDestroyByIndex(int32_t index);
// The other kinds: the container destroyed and the slot emptied.
void DsStackDestroyByIndex(int32_t index);
void DsQueueDestroyByIndex(int32_t index);
void DsGridDestroyByIndex(int32_t index);
void DsPriorityDestroyByIndex(int32_t index);

// End of a game: every container of every kind; lengths stay, so the next
// game starts again from index 0.
void DestroyAllDataStructures();
// Every container and the tables themselves: lengths back to 0, as in a
// freshly started process.
void ReleaseDataStructureTables();

// [SECTION] Maps built by other subsystems
// One pair of an event map: key -> text when text is given, else real.
struct DsMapPair {
    const char* key;
    double real;
    const char* text;
};
// A new default map with the pairs (a repeated key keeps its first value);
// returns its index. Safe from any thread.
int32_t CreateDsMapFromPairs(int32_t count, const DsMapPair* pairs);

// Add under DsLock, without an index check: the caller owns a valid map.
bool DsMapAddStringLocked(int32_t mapIndex, const char* key, const char* text);
bool DsMapAddRealLocked(int32_t mapIndex, const char* key, double real);
bool DsMapAddInt64Locked(int32_t mapIndex, const char* key, int64_t value);
// Read the table under DsLock; false for a bad index or a null key.
bool DsMapAddRealByIndex(int32_t mapIndex, const char* key, double real);
bool DsMapAddBoolByIndex(int32_t mapIndex, const char* key, bool value);
// A bad index raises "Data structure with index %d, does not exist".
bool DsMapAddDirect(int32_t mapIndex, const RValue* key, const RValue* value);
