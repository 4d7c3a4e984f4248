#include "engine/Files/Room/Room_Room.h"

#include "engine/Files/Room/Room_CollisionTree.h"

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_InstanceOrder.h"
#include "engine/Services/Services_Shell.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_set>

int32_t g_DestroyedInstanceCount = 0;
int32_t g_ManagedDestroyPendingCount = 0;

namespace {

std::vector<std::unique_ptr<CRoom>> g_rooms;
std::vector<std::unique_ptr<CRoom>> g_replacedRooms;
std::vector<int32_t> g_order;
int32_t g_lastInstanceId = 100000;
int32_t g_currentRoom = -1;
// The template (simple start) or the working copy in storage.
CRoom* g_current = nullptr;
std::vector<std::unique_ptr<CRoom>> g_storage;
std::unordered_set<int32_t> g_skipCreation;
// Instances carried from the room that ended into the next one, with the
// names of their layers (empty: none).
std::vector<CInstance*> g_persistent;
std::vector<std::string> g_persistentLayerNames;

void set_current(int32_t index, CRoom* room) {
    g_currentRoom = index;
    g_current = room;
    SetHasCurrentRoom(room != nullptr);
    if (room != nullptr) {
        SetCurrentRoomPersistent(room->persistent);
        g_EventContext.roomIndex = index;
    }
}

bool unlink_from(std::vector<CInstance*>& list, CInstance* inst) {
    auto it = std::find(list.begin(), list.end(), inst);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Out of the object's lists; the collector frees the instance itself.
void forget_instance(CInstance* inst) {
    if ((inst->flags & INSTANCE_FLAG_IN_INACTIVE_LIST) == 0) {
        const int32_t listed = inst->previousObjectIndex >= 0 ? inst->previousObjectIndex : inst->objectIndex;
        if (ObjectResource* object = ObjectTableGet(listed)) ObjectRemoveInstance(object, inst);
    }
    RemoveInstanceFromPendingLists(inst);
    CollisionTreeRemoveInstance(inst);
    InstanceWorld& world = GetInstanceWorld();
    unlink_from(world.active, inst);
    unlink_from(world.inactive, inst);
    InstanceIdMapRemove(inst);
    GCContainerRemove(inst);
}

bool is_carried(const CInstance* inst) {
    return std::find(g_persistent.begin(), g_persistent.end(), inst) != g_persistent.end();
}

// Off its object's lists (an inactive one is already off them).
void unlist_from_object(CInstance* inst) {
    if ((inst->flags & INSTANCE_FLAG_IN_INACTIVE_LIST) != 0) return;
    const int32_t listed = inst->previousObjectIndex >= 0 ? inst->previousObjectIndex : inst->objectIndex;
    if (ObjectResource* object = ObjectTableGet(listed)) ObjectRemoveInstance(object, inst);
}

void list_on_object(CInstance* inst) {
    if ((inst->flags & INSTANCE_FLAG_IN_INACTIVE_LIST) != 0) return;
    if (ObjectResource* object = ObjectTableGet(inst->objectIndex)) ObjectAddInstance(object, inst);
}

// The instance goes on the layer: its id joins the layer, its depth
// becomes the layer's.
void put_on_layer(CRoom* room, CInstance* inst, CLayer& layer) {
    room->layers.AddInstanceElement(layer, inst->id);
    inst->layerId = layer.id;
    inst->depth = layer.depth;
    inst->flags |= INSTANCE_FLAG_ON_LAYER;
}

void take_off_layer(CRoom* room, CInstance* inst) {
    if (room != nullptr) {
        if (CLayer* layer = room->layers.Find(inst->layerId)) IdListRemoveSwap(layer->instanceIds, inst->id);
        if (room->layers.ElementLayerId(inst->id) == inst->layerId) room->layers.RemoveInstanceElement(inst->id);
    }
    inst->flags &= ~INSTANCE_FLAG_ON_LAYER;
}

int32_t new_layer_id(const CRoom& room) {
    int32_t id = 0;
    for (const CLayer& layer : room.layers.Layers()) id = std::max(id, layer.id);
    return id + 1;
}

void on_instance_freed(CInstance* inst) {
    // The tree holds plain pointers.
    CollisionTreeRemoveInstance(inst);
    for (ObjectResource* object : ObjectTableInOrder()) {
        std::erase(object->instances, inst);
        std::erase(object->familyInstances, inst);
    }
}

// An object without collision relevance of its own whose ancestor has it
// becomes query-relevant, so its instances enter the tree.
void mark_query_relevant(ObjectResource* object) {
    if (object == nullptr || (object->flags & (OBJECT_FLAG_COLLISION | OBJECT_FLAG_TREE)) != 0) return;
    for (const ObjectResource* up = object->parent; up != nullptr && up != object; up = up->parent)
        if ((up->flags & (OBJECT_FLAG_COLLISION | OBJECT_FLAG_TREE)) != 0) {
            object->flags |= OBJECT_FLAG_TREE;
            return;
        }
}

// The image settings a placement gives its instance.
void apply_placement(CInstance* inst, const RoomInstanceRecord& record) {
    inst->imageXScale = record.xscale;
    inst->imageYScale = record.yscale;
    inst->imageSpeed = record.imageSpeed;
    inst->imageIndex = static_cast<float>(record.imageIndex);
    inst->imageBlend = record.colour & 0xFFFFFFu;
    inst->imageAlpha = static_cast<float>(record.colour >> 24) / 255.0f;
    inst->imageAngle = record.angle;
    inst->flags |= INSTANCE_FLAG_BBOX_DIRTY;
}

}  // namespace

// [SECTION] CRoom

void CRoom::LoadFromRecord(const RoomEntryRecord& record) {
    name = record.name != nullptr ? record.name : "";
    caption = record.caption != nullptr ? record.caption : "";
    width = record.width;
    height = record.height;
    speed = record.speed;
    persistent = record.persistent;
    colour = record.colour;
    showColour = record.showColour;
    creationCode = record.creationCode;
    viewsEnabled = (record.flags & 1u) != 0;
    clearViewBackground = (record.flags & 2u) != 0;
    clearDisplayBuffer = (record.flags & 4u) == 0;
    physicsEnabled = record.physics;
    physicsGravityX = static_cast<int32_t>(record.gravityX);
    physicsGravityY = static_cast<int32_t>(record.gravityY);
    physicsPixelsToMetres = record.pixelsToMetres;
    level = record.level;
    LoadBackgroundsAndViews(record, backgrounds, views, width, height);
    instances = record.instances;
    tileEntries = record.tiles;
    if (level >= 2) LoadLayers(record, layers);
}

void CRoom::Clear() {
    lastTileIndex = -1;
    caption.clear();
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    colour = 0xC0C0C0;
    showColour = true;
    for (RoomBackground& b : backgrounds) b = RoomBackground{};
    viewsEnabled = clearViewBackground = clearDisplayBuffer = false;
    for (RoomView& v : views) {
        // The view's surface outlives a clear.
        const int32_t surface = v.surfaceId;
        v = RoomView{};
        v.surfaceId = surface;
    }
    physicsEnabled = false;
    createdInstanceIds.clear();
    tiles.clear();
    layers.Clear();
    sequenceElementIds.clear();
    RebuildCollisionTree(true);
    SetAllInstancesCollisionRelevant(false);
}

void CRoom::CopyFrom(const CRoom* source, bool clearFirst, bool createInstances) {
    if (clearFirst) Clear();
    if (source == nullptr) return;
    caption = source->caption;
    creationCode = source->creationCode;
    width = source->width;
    height = source->height;
    speed = source->speed;
    persistent = source->persistent;
    colour = source->colour;
    showColour = source->showColour;
    physicsEnabled = source->physicsEnabled;
    physicsGravityX = source->physicsGravityX;
    physicsGravityY = source->physicsGravityY;
    physicsPixelsToMetres = source->physicsPixelsToMetres;
    backgrounds = source->backgrounds;
    viewsEnabled = source->viewsEnabled;
    clearViewBackground = source->clearViewBackground;
    clearDisplayBuffer = source->clearDisplayBuffer;
    for (size_t i = 0; i < views.size(); ++i) {
        // The surface belongs to this room's view; no camera exists to carry over.
        const int32_t surface = views[i].surfaceId;
        const int32_t camera = views[i].camera;
        views[i] = source->views[i];
        views[i].surfaceId = surface;
        views[i].camera = camera;
    }
    level = source->level;
    layers = source->layers;
    // The room data: an owned copy and a shared one read the same here.
    instances = source->instances;
    tileEntries = source->tileEntries;
    if (createInstances) {
        CreateTilesFromEntries();
        PlaceInstancesFromData();
    } else if (!ownsRoomData) {
        tiles = source->tiles;
    }
}

void CRoom::PlaceInstancesFromData() {
    createdInstanceIds.clear();
    for (const RoomInstanceRecord& record : instances) {
        // A carried persistent instance keeps the place its id names.
        if (record.objectIndex < 0 || !ObjectExists(record.objectIndex) || GetInstanceById(record.id) != nullptr)
            continue;
        CInstance* inst = CreateInstanceWithId(static_cast<float>(record.x), static_cast<float>(record.y), record.id,
                                               record.objectIndex);
        apply_placement(inst, record);
        if (CLayer* layer = layers.Find(layers.ElementLayerId(record.id))) {
            put_on_layer(this, inst, *layer);
            // Its place in the list follows the layer's depth.
            InstanceWorld& world = GetInstanceWorld();
            unlink_from(world.active, inst);
            InsertByDepth(world.active, inst);
        }
        createdInstanceIds.push_back(record.id);
    }
}

void CRoom::ScrollBackgrounds() {
    for (RoomBackground& b : backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

void CRoom::SortTilesByDepth() {
    if (std::is_sorted(tiles.begin(), tiles.end(), [](const RoomTile& a, const RoomTile& b) { return a.depth > b.depth; }))
        return;
    // Stable: a tile passes only predecessors of smaller depth.
    for (size_t i = 1; i < tiles.size(); ++i) {
        RoomTile moving = tiles[i];
        size_t j = i;
        while (j > 0 && moving.depth > tiles[j - 1].depth) {
            tiles[j] = tiles[j - 1];
            --j;
        }
        tiles[j] = moving;
    }
}

int32_t CRoom::AddRoomInstanceEntry(float x, float y, int32_t objectIndex) {
    RoomInstanceRecord entry;
    entry.x = static_cast<int32_t>(x);
    entry.y = static_cast<int32_t>(y);
    entry.objectIndex = objectIndex;
    entry.id = NextInstanceId();
    instances.push_back(entry);
    return entry.id;
}

void CRoom::CreateTilesFromEntries() {
    tiles.clear();
    tiles.reserve(tileEntries.size());
    for (const auto& entry : tileEntries) tiles.push_back(TileFromEntry(entry));
}

CInstance* CRoom::CreateInstanceWithId(float x, float y, int32_t id, int32_t objectIndex) {
    g_InstanceFreedHook = on_instance_freed;
    InstanceWorld& world = GetInstanceWorld();
    auto* inst = new CInstance(x, y, id, objectIndex, false);
    // The room holds it, not a script: the collector must keep it.
    GCContainerAdd(inst);
    inst->creationStep = GetEventStamp();
    if (ObjectResource* object = ObjectTableGet(objectIndex)) ObjectAddInstance(object, inst);
    InsertByDepth(world.active, inst);
    mark_query_relevant(ObjectTableGet(objectIndex));
    CollisionTreeAddInstance(inst);
    return inst;
}

CInstance* CRoom::CreateInstanceAtDepth(float x, float y, float depth, int32_t objectIndex) {
    const int32_t id = NextInstanceId();
    const ObjectResource* object = ObjectTableGet(objectIndex);
    if (object != nullptr && (object->flags & OBJECT_FLAG_MANAGED) != 0 && g_EventContext.eventType == EVENT_DRAW)
        ReportRuntimeError("Unable to create managed object during draw event.");
    CInstance* inst = CreateInstanceWithId(x, y, id, objectIndex);
    InstanceWorld& world = GetInstanceWorld();
    unlink_from(world.active, inst);
    inst->depth = depth;
    InsertByDepth(world.active, inst);
    return inst;
}

CInstance* CRoom::CreateInstanceOnLayer(float x, float y, CLayer& layer, int32_t objectIndex) {
    CInstance* inst = CreateInstanceAtDepth(x, y, layer.depth, objectIndex);
    put_on_layer(this, inst, layer);
    return inst;
}

void CRoom::AddInstance(CInstance* inst) {
    if (inst == nullptr) return;
    g_InstanceFreedHook = on_instance_freed;
    GCContainerAdd(inst);
    InstanceWorld& world = GetInstanceWorld();
    unlink_from(world.active, inst);
    InsertByDepth(world.active, inst);
    if (GetInstanceById(inst->id) != inst) InstanceIdMapAdd(inst);
    if (CLayer* layer = layers.Find(inst->layerId)) {
        layers.AddInstanceElement(*layer, inst->id);
        inst->flags |= INSTANCE_FLAG_ON_LAYER;
    }
    mark_query_relevant(ObjectTableGet(inst->objectIndex));
    CollisionTreeAddInstance(inst);
}

void CRoom::RemoveInstance(CInstance* inst) {
    take_off_layer(this, inst);
    forget_instance(inst);
}

void CRoom::RemoveInstanceFromLayer(CInstance* inst) {
    if (layers.Find(inst->layerId) == nullptr) inst->layerId = -1;
    take_off_layer(this, inst);
}

void CRoom::AddInstanceToLayer(CInstance* inst, CLayer& layer) { put_on_layer(this, inst, layer); }

void CRoom::DetachInstance(CInstance* inst) {
    InstanceWorld& world = GetInstanceWorld();
    unlink_from(world.active, inst);
    unlink_from(world.inactive, inst);
}

bool CRoom::RemoveDestroyedInstances(bool includeCurrentFrame) {
    if (g_ManagedDestroyPendingCount > 0) {
        // A managed instance stays 60 frames after it was queued, so a
        // rollback can still bring it back.
        const int64_t limit = includeCurrentFrame ? GetFrameCounter() + 1 : GetDeferredDestroyFrame();
        const ScratchInstanceList snapshot(GetInstanceWorld().active);
        for (CInstance* inst : snapshot) {
            if ((inst->flags & INSTANCE_FLAG_MANAGED_DESTROY) == 0 || inst->deferredDestroyFrame >= limit) continue;
            if ((inst->flags & INSTANCE_FLAG_MANAGED_DESTROY_EVENTS) != 0) {
                inst->DestroyWithEvent();
            } else {
                PerformInstanceEvent(inst, inst, EVENT_CLEAN_UP, 0);
                inst->flags |= INSTANCE_FLAG_DESTROYED;
                ++g_DestroyedInstanceCount;
            }
            --g_ManagedDestroyPendingCount;
        }
    }
    const bool dropTree = g_DestroyedInstanceCount > SWEEP_TREE_REBUILD_LIMIT;
    // Cheaper than taking each instance out of the tree one by one.
    if (dropTree) DropCollisionTree();
    InstanceWorld& world = GetInstanceWorld();
    for (const std::vector<CInstance*>* list : {&world.active, &world.inactive}) {
        const ScratchInstanceList snapshot(*list);
        for (CInstance* inst : snapshot)
            if ((inst->flags & INSTANCE_FLAG_DESTROYED) != 0) {
                take_off_layer(this, inst);
                forget_instance(inst);
            }
    }
    g_DestroyedInstanceCount = 0;
    if (dropTree) RebuildCollisionTree(false);
    return dropTree;
}

void CRoom::UpdateActiveLists() {
    InstanceWorld& world = GetInstanceWorld();
    const ScratchInstanceList inactive(world.inactive);
    for (CInstance* inst : inactive) {
        if ((inst->flags & INSTANCE_FLAG_DEACTIVATED) != 0) continue;
        unlink_from(world.inactive, inst);
        InsertByDepth(world.active, inst);
        inst->flags &= ~INSTANCE_FLAG_IN_INACTIVE_LIST;
        if (ObjectResource* object = ObjectTableGet(inst->objectIndex)) ObjectAddInstance(object, inst);
        CollisionTreeAddInstance(inst);
    }
    const ScratchInstanceList active(world.active);
    for (CInstance* inst : active) {
        if ((inst->flags & INSTANCE_FLAG_DEACTIVATED) == 0) continue;
        unlink_from(world.active, inst);
        world.inactive.push_back(inst);
        if (ObjectResource* object = ObjectTableGet(inst->objectIndex)) ObjectRemoveInstance(object, inst);
        inst->flags |= INSTANCE_FLAG_IN_INACTIVE_LIST;
        CollisionTreeRemoveInstance(inst);
    }
}

const RoomInstanceRecord* CRoom::FindPlacement(int32_t id) const {
    for (const RoomInstanceRecord& record : instances)
        if (record.id == id) return &record;
    return nullptr;
}

void CRoom::CleanUpPersistentInstances() {
    const std::vector<CInstance*> list = GetInstanceWorld().active;
    for (CInstance* inst : list)
        if ((inst->flags & INSTANCE_FLAG_PERSISTENT) != 0) PerformInstanceEvent(inst, inst, EVENT_CLEAN_UP, 0);
}

// [SECTION] Room table

bool LoadRoomTable(const std::vector<RoomEntryRecord>& records, const std::vector<int32_t>& order) {
    g_rooms.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].exists) {
            g_rooms.emplace_back();
            continue;
        }
        auto room = std::make_unique<CRoom>();
        room->LoadFromRecord(records[i]);
        room->index = static_cast<int32_t>(i);
        g_rooms.push_back(std::move(room));
    }
    g_order = order;
    return true;
}

void FreeRoomTables() {
    DropCollisionTree();
    DeleteAllRoomRecords();
    g_rooms.clear();
    g_replacedRooms.clear();
    g_order.clear();
}

int32_t RoomTableAdd(CRoom room) {
    room.index = static_cast<int32_t>(g_rooms.size());
    g_rooms.push_back(std::make_unique<CRoom>(std::move(room)));
    return g_rooms.back()->index;
}

CRoom* GetRoom(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(g_rooms.size())) return nullptr;
    return g_rooms[static_cast<size_t>(index)].get();
}

bool RoomExists(int32_t index) { return GetRoom(index) != nullptr; }
int32_t GetRoomCount() { return static_cast<int32_t>(g_rooms.size()); }

const char* GetRoomName(int32_t index) {
    const CRoom* room = GetRoom(index);
    return room != nullptr ? room->name.c_str() : "<undefined>";
}

int32_t FindRoomByName(const char* text) {
    if (text == nullptr) return -1;
    for (const auto& room : g_rooms)
        if (room != nullptr && room->name == text) return room->index;
    return -1;
}

int32_t GetFirstRoom() { return g_order.empty() ? -1 : g_order.front(); }
int32_t GetLastRoom() { return g_order.empty() ? -1 : g_order.back(); }

int32_t GetNextRoom(int32_t room) {
    const int32_t count = static_cast<int32_t>(g_order.size());
    for (int32_t i = count - 2; i >= 0; --i)
        if (g_order[static_cast<size_t>(i)] == room) return g_order[static_cast<size_t>(i) + 1];
    return -1;
}

int32_t GetPreviousRoom(int32_t room) {
    const int32_t count = static_cast<int32_t>(g_order.size());
    for (int32_t i = 1; i < count; ++i)
        if (g_order[static_cast<size_t>(i)] == room) return g_order[static_cast<size_t>(i) - 1];
    return -1;
}

namespace {

std::string new_room_name(int32_t index) {
    char name[128];
    std::snprintf(name, sizeof name, "__newroom%d", index);
    return name;
}

}  // namespace

int32_t RoomAdd() {
    auto room = std::make_unique<CRoom>();
    room->index = static_cast<int32_t>(g_rooms.size());
    room->name = new_room_name(room->index);
    g_rooms.push_back(std::move(room));
    return g_rooms.back()->index;
}

int32_t RoomDuplicate(int32_t index) {
    const CRoom* source = GetRoom(index);
    if (source == nullptr) return -1;
    auto room = std::make_unique<CRoom>();
    room->index = static_cast<int32_t>(g_rooms.size());
    room->name = new_room_name(room->index);
    room->ownsRoomData = true;
    room->CopyFrom(source, false, false);
    g_rooms.push_back(std::move(room));
    return g_rooms.back()->index;
}

bool RoomAssign(int32_t index, int32_t source) {
    const CRoom* from = GetRoom(source);
    if (GetRoom(index) == nullptr || from == nullptr) return false;
    auto room = std::make_unique<CRoom>();
    room->index = index;
    room->name = g_rooms[static_cast<size_t>(index)]->name;
    // Placement waits until the room starts, as for a duplicate.
    room->CopyFrom(from, false, false);
    // The record that held the entry may still be in use (the current room
    // of a simple start); it lives until the tables are freed.
    g_replacedRooms.push_back(std::move(g_rooms[static_cast<size_t>(index)]));
    g_rooms[static_cast<size_t>(index)] = std::move(room);
    return true;
}

int32_t CountRooms() {
    return static_cast<int32_t>(std::count_if(g_rooms.begin(), g_rooms.end(), [](const auto& r) { return r != nullptr; }));
}
const std::vector<int32_t>& RoomOrder() { return g_order; }
void SetRoomOrder(std::vector<int32_t> order) { g_order = std::move(order); }
void SetLastInstanceId(int32_t id) { g_lastInstanceId = id; }
int32_t NextInstanceId() { return ++g_lastInstanceId; }

CRoom* CurrentRoom() { return g_current; }
int32_t CurrentRoomIndex() { return g_currentRoom; }

void RoomStartSimple(int32_t index) {
    CRoom* room = GetRoom(index);
    set_current(room != nullptr ? index : -1, room);
    if (room == nullptr) return;
    // Every placement first, then their events, so a Create event sees the
    // whole room.
    std::vector<std::pair<CInstance*, const RoomInstanceRecord*>> placed;
    for (const RoomInstanceRecord& record : room->instances) {
        if (!ObjectExists(record.objectIndex)) continue;
        CInstance* inst = room->CreateInstanceWithId(static_cast<float>(record.x), static_cast<float>(record.y),
                                                     record.id, record.objectIndex);
        apply_placement(inst, record);
        placed.emplace_back(inst, &record);
    }
    for (const auto& [inst, record] : placed) {
        PerformInstanceEvent(inst, inst, EVENT_PRE_CREATE, 0);
        if (record->creationCode >= 0)
            if (CCode* code = GetCodeEntry(record->creationCode)) {
                Value dropped;  // script-kind entries write a result
                RunCodeChecked(inst, inst, code, dropped.out(), 0);
            }
        PerformInstanceEvent(inst, inst, EVENT_CREATE, 0);
        inst->flags |= INSTANCE_FLAG_CREATED;
    }
}

// [SECTION] Room storage

bool RoomStorageSelect(int32_t index) {
    if (index < 0) {
        set_current(-1, nullptr);
        return false;
    }
    if (g_storage.size() <= static_cast<size_t>(index)) g_storage.resize(static_cast<size_t>(index) + 1);
    CRoom* stored = g_storage[static_cast<size_t>(index)].get();
    set_current(index, stored);
    return stored != nullptr;
}

void RoomCreateFromTemplate(int32_t index) {
    const CRoom* source = GetRoom(index);
    if (source == nullptr) return;
    if (g_storage.size() <= static_cast<size_t>(index)) g_storage.resize(static_cast<size_t>(index) + 1);
    auto copy = std::make_unique<CRoom>();
    copy->index = index;
    copy->name = source->name;
    CRoom* room = copy.get();
    g_storage[static_cast<size_t>(index)] = std::move(copy);
    set_current(index, room);
    room->CopyFrom(source, false, true);
}

void RoomFreeCurrent() {
    if (g_current == nullptr) return;
    // Persistent instances were collected for the next room; the rest go.
    std::vector<CInstance*> leaving;
    const InstanceWorld& world = GetInstanceWorld();
    for (CInstance* inst : world.active)
        if (!is_carried(inst)) leaving.push_back(inst);
    for (CInstance* inst : world.inactive)
        if (!is_carried(inst)) leaving.push_back(inst);
    for (CInstance* inst : leaving) forget_instance(inst);
    RemoveCarriedInstancesFromRoom();
    if (g_currentRoom >= 0 && static_cast<size_t>(g_currentRoom) < g_storage.size() &&
        g_storage[static_cast<size_t>(g_currentRoom)].get() == g_current)
        g_storage[static_cast<size_t>(g_currentRoom)].reset();
    set_current(-1, nullptr);
}

void ResetRoomStorage() {
    g_storage.clear();
    g_storage.resize(g_rooms.size());
}

void DeleteAllRoomRecords() {
    // Stored rooms' instances are out of the id map; they go with their rooms.
    for (auto& room : g_storage) {
        if (room == nullptr) continue;
        for (CInstance* inst : room->storedActive) GCContainerRemove(inst);
        for (CInstance* inst : room->storedInactive) GCContainerRemove(inst);
        room->storedActive.clear();
        room->storedInactive.clear();
    }
    g_storage.clear();
    g_skipCreation.clear();
    set_current(-1, nullptr);
}

void MarkSkipCreation(int32_t id) { g_skipCreation.insert(id); }
bool HasSkipCreationMark(int32_t id) { return g_skipCreation.contains(id); }
void ClearSkipCreationMark(int32_t id) { g_skipCreation.erase(id); }

// [SECTION] Persistent rooms and instances

void CollectPersistentInstances() {
    g_persistent.clear();
    g_persistentLayerNames.clear();
    CRoom* room = CurrentRoom();
    for (CInstance* inst : GetInstanceWorld().active) {
        if ((inst->flags & INSTANCE_FLAG_PERSISTENT) == 0 || inst->IsExcluded() || inst->deferredDestroyFrame >= 0)
            continue;
        g_persistent.push_back(inst);
        const CLayer* layer = room != nullptr && (inst->flags & INSTANCE_FLAG_ON_LAYER) != 0
                                  ? room->layers.Find(inst->layerId)
                                  : nullptr;
        g_persistentLayerNames.push_back(layer != nullptr && !layer->runtime ? layer->name : std::string());
    }
}

void RemoveCarriedInstancesFromRoom() {
    InstanceWorld& world = GetInstanceWorld();
    CRoom* room = CurrentRoom();
    for (CInstance* inst : g_persistent) {
        take_off_layer(room, inst);
        CollisionTreeRemoveInstance(inst);
        unlink_from(world.active, inst);
        unlink_from(world.inactive, inst);
    }
}

void StoreRoomAway() {
    CRoom* room = CurrentRoom();
    if (room == nullptr) return;
    InstanceWorld& world = GetInstanceWorld();
    for (CInstance* inst : world.active) {
        unlist_from_object(inst);
        RemoveInstanceFromPendingLists(inst);
        InstanceIdMapRemove(inst);
        CollisionTreeRemoveInstance(inst);
    }
    for (CInstance* inst : world.inactive) {
        InstanceIdMapRemove(inst);
        CollisionTreeRemoveInstance(inst);
    }
    room->storedActive = std::move(world.active);
    room->storedInactive = std::move(world.inactive);
    world.active.clear();
    world.inactive.clear();
    set_current(-1, nullptr);
}

void ReenterStoredRoom() {
    CRoom* room = CurrentRoom();
    if (room == nullptr) return;
    InstanceWorld& world = GetInstanceWorld();
    for (CInstance* inst : room->storedActive) {
        list_on_object(inst);
        InstanceIdMapAdd(inst);
        world.active.push_back(inst);
        CollisionTreeAddInstance(inst);
    }
    for (CInstance* inst : room->storedInactive) {
        InstanceIdMapAdd(inst);
        world.inactive.push_back(inst);
    }
    room->storedActive.clear();
    room->storedInactive.clear();
}

void BringInPersistentInstances() {
    CRoom* room = CurrentRoom();
    InstanceWorld& world = GetInstanceWorld();
    for (size_t i = 0; i < g_persistent.size(); ++i) {
        CInstance* carried = g_persistent[i];
        const std::string& layerName = g_persistentLayerNames[i];
        // A placement of the same instance gives up its place to the carried one.
        for (CInstance* placed : world.active)
            if (placed != carried && placed->id == carried->id) {
                if (room != nullptr) take_off_layer(room, placed);
                forget_instance(placed);
                break;
            }
        CLayer* layer = nullptr;
        if (room != nullptr && !layerName.empty()) {
            layer = room->layers.FindByName(layerName.c_str());
            if (layer == nullptr) {
                CLayer made;
                made.id = new_layer_id(*room);
                made.name = layerName;
                made.type = LAYER_TYPE_INSTANCES;
                made.runtime = true;
                made.depth = carried->depth;
                room->layers.Add(std::move(made));
                layer = room->layers.Find(room->layers.Layers().back().id);
            }
        }
        if (layer != nullptr) put_on_layer(room, carried, *layer);
        carried->flags |= INSTANCE_FLAG_BBOX_DIRTY;
        if (GetInstanceById(carried->id) != carried) InstanceIdMapAdd(carried);
        InsertByDepth(world.active, carried);
        CollisionTreeAddInstance(carried);
        MarkSkipCreation(carried->id);
    }
    g_persistent.clear();
    g_persistentLayerNames.clear();
}

const std::vector<CInstance*>& PersistentInstances() { return g_persistent; }

void ClearPersistentLists() {
    for (CInstance* inst : g_persistent) forget_instance(inst);
    g_persistent.clear();
    g_persistentLayerNames.clear();
}

void FreeAllInstances() {
    InstanceWorld& world = GetInstanceWorld();
    std::vector<CInstance*> leaving = world.active;
    leaving.insert(leaving.end(), world.inactive.begin(), world.inactive.end());
    for (CInstance* inst : leaving)
        if (!is_carried(inst)) forget_instance(inst);
}

void FreePersistentInstances() { ClearPersistentLists(); }
