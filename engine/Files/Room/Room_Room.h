#pragma once
// Rooms: the record loaded from the game data, the room table and order,
// and the current room's instance lists (active by depth, inactive).
//
// [SECTION] CRoom
// [SECTION] Room table

#include "engine/Files/Room/Room_Record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CInstance;
struct RoomEntryRecord;
struct RoomInstanceRecord;

// Above this many destroyed instances a sweep drops the collision tree and
// rebuilds it once, instead of removing each instance from it.
constexpr int32_t SWEEP_TREE_REBUILD_LIMIT = 250;

// [SECTION] CRoom
class CRoom {
public:
    CRoom() = default;
    void LoadFromRecord(const RoomEntryRecord& record);

    // No events run in these; the callers run them.
    CInstance* CreateInstanceAtDepth(float x, float y, float depth, int32_t objectIndex);
    // At the layer's depth, on the layer.
    CInstance* CreateInstanceOnLayer(float x, float y, CLayer& layer, int32_t objectIndex);
    // The instance keeps its id (room placements carry theirs).
    CInstance* CreateInstanceWithId(float x, float y, int32_t id, int32_t objectIndex);
    // An instance made by the caller (already on its object's lists) joins
    // the room: collector's container, active list by its depth, id map, its
    // layer when that layer exists, and the collision tree.
    void AddInstance(CInstance* inst);
    void RemoveInstance(CInstance* inst);
    // Off its layer; a layer id this room lacks becomes -1.
    void RemoveInstanceFromLayer(CInstance* inst);
    // On the layer, at its depth.
    void AddInstanceToLayer(CInstance* inst, CLayer& layer);
    void DetachInstance(CInstance* inst);
    // Frees the instances marked destroyed; true when the collision tree
    // was dropped and rebuilt for the room.
    bool RemoveDestroyedInstances(bool includeCurrentFrame);
    void UpdateActiveLists();
    void CleanUpPersistentInstances();
    // The placement with this instance id, or null.
    const RoomInstanceRecord* FindPlacement(int32_t id) const;

    // Settings and drawing state back to an empty room's; the instance
    // lists are left to the callers.
    void Clear();
    // This room becomes a working copy of source: settings, backgrounds,
    // views (not their surfaces), physics settings, layers and room data.
    // createInstances makes the tiles and places the instances of the data
    // (the room must be current; no event runs), recording their ids in
    // createdInstanceIds; otherwise the source's tiles are copied unless
    // this room owns its data.
    void CopyFrom(const CRoom* source, bool clearFirst, bool createInstances);
    // Places the data's instances (ids already live are skipped).
    void PlaceInstancesFromData();
    void ScrollBackgrounds();
    void SortTilesByDepth();
    // Places a new entry in the room's data; the id comes from the global counter.
    int32_t AddRoomInstanceEntry(float x, float y, int32_t objectIndex);
    // Tiles made from the tile entries (working copies).
    void CreateTilesFromEntries();
    void RoomAddFXLayer(int32_t id) { IdListAddUnique(effectLayerIds, id); }
    void RoomRemoveFXLayer(int32_t id) { IdListRemoveSwap(effectLayerIds, id); }
    void RoomClearFXLayers() { effectLayerIds.clear(); }
    void RoomAddSequenceElement(int32_t id) { sequenceElementIds.push_back(id); }
    void RoomRemoveSequenceElement(int32_t id) { IdListRemoveSwap(sequenceElementIds, id); }

    int32_t index = -1;
    int32_t lastTileIndex = -1;
    std::string name, caption;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    std::array<RoomBackground, ROOM_BACKGROUND_COUNT> backgrounds{};
    bool viewsEnabled = false;
    bool clearViewBackground = false;
    bool clearDisplayBuffer = false;
    std::array<RoomView, ROOM_VIEW_COUNT> views{};
    int32_t creationCode = -1;
    bool physicsEnabled = false;
    int32_t physicsGravityX = 0, physicsGravityY = 0;
    float physicsPixelsToMetres = 0;
    uint16_t level = 1;
    std::vector<RoomInstanceRecord> instances;
    // Tile entries of the room data, and the tiles of a working copy.
    std::vector<std::array<uint32_t, 12>> tileEntries;
    std::vector<RoomTile> tiles;
    RoomLayerList layers;
    std::vector<int32_t> sequenceElementIds;
    std::vector<int32_t> effectLayerIds;
    // A stored persistent room's instances while another room runs.
    std::vector<CInstance*> storedActive, storedInactive;
    // Made by room_duplicate: the room data is this room's own copy.
    bool ownsRoomData = false;
    // Ids placed by a working copy whose creation events are still due.
    std::vector<int32_t> createdInstanceIds;
};

// Instances marked destroyed since the last sweep.
extern int32_t g_DestroyedInstanceCount;
// Managed instances queued for destruction (flag bit 20) not yet destroyed;
// each keeps its queueing frame in deferredDestroyFrame.
extern int32_t g_ManagedDestroyPendingCount;

// [SECTION] Room table
bool LoadRoomTable(const std::vector<RoomEntryRecord>& records, const std::vector<int32_t>& order);
void FreeRoomTables();
// The room gets the next index; the table owns it.
int32_t RoomTableAdd(CRoom room);
CRoom* GetRoom(int32_t index);
bool RoomExists(int32_t index);
int32_t GetRoomCount();
int32_t FindRoomByName(const char* text);
int32_t GetFirstRoom();
int32_t GetLastRoom();
// The entry after the last occurrence of `room` in the order (before the
// first one, for the previous room); -1 at the order's edge, for a room not
// in it and for an order of fewer than two rooms.
int32_t GetNextRoom(int32_t room);
int32_t GetPreviousRoom(int32_t room);
int32_t CountRooms();
// A new empty room named "__newroom<index>"; its index.
int32_t RoomAdd();
// A copy of an existing room's settings, layers and placements under a new
// index, -1 for a room that does not exist.
int32_t RoomDuplicate(int32_t index);
// The room at `index` becomes a copy of `source`; false unless both exist.
bool RoomAssign(int32_t index, int32_t source);
const std::vector<int32_t>& RoomOrder();
void SetRoomOrder(std::vector<int32_t> order);
void SetLastInstanceId(int32_t id);
int32_t NextInstanceId();

CRoom* CurrentRoom();
int32_t CurrentRoomIndex();
// Makes the room current (no transition events) and places its instances
// with their PreCreate, creation code and Create events.
void RoomStartSimple(int32_t index);

// [SECTION] Room storage
// Working copies of started rooms, indexed like the table.
// Grows the storage to hold `index` and makes that entry current; true when
// a stored (persistent) record is there.
bool RoomStorageSelect(int32_t index);
// A working copy of the template becomes the current room; its placed
// instances are made without events and their ids recorded. A placement
// whose id is already live (a carried persistent instance) places nothing.
void RoomCreateFromTemplate(int32_t index);
// The current working copy is deleted with its non-persistent instances.
void RoomFreeCurrent();
// Sized to the room count, every entry empty.
void ResetRoomStorage();
// Every working copy deleted, the storage emptied, no current room.
void DeleteAllRoomRecords();
// A carried instance that took a placement's place: its creation events are skipped.
void MarkSkipCreation(int32_t id);
bool HasSkipCreationMark(int32_t id);
void ClearSkipCreationMark(int32_t id);

// [SECTION] Persistent rooms and instances
// Room end: the persistent instances that are neither destroyed nor
// deactivated, with the names of their layers, are kept for the next room.
void CollectPersistentInstances();
// The carried instances leave the current room's lists (a persistent room
// must not store them); they stay in the id map and their objects' lists.
void RemoveCarriedInstancesFromRoom();
// The current persistent room keeps its instances in its record, out of
// the id map and their objects' lists; no room is current afterwards.
void StoreRoomAway();
// The stored record selected for the room gets its instances back.
void ReenterStoredRoom();
// The carried instances join the new room in list order; one whose id the
// room already placed replaces that placement. Each skips creation events.
void BringInPersistentInstances();
const std::vector<CInstance*>& PersistentInstances();
// The carried instances that never joined a room are freed.
void ClearPersistentLists();
// Shutdown.
void FreeAllInstances();
void FreePersistentInstances();
