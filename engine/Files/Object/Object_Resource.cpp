#include "engine/Files/Object/Object_Resource.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Services/Services_Shell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int32_t BUCKETS = 512;

struct ObjectTable {
    std::vector<std::unique_ptr<ObjectResource>> buckets[BUCKETS];
    int32_t entries = 0;
};

std::unique_ptr<ObjectTable> g_table;
int32_t g_objectCount = 0;
int32_t g_internalIndex = 0;

void erase_one(std::vector<CInstance*>& list, const CInstance* inst) {
    auto it = std::find(list.begin(), list.end(), inst);
    if (it != list.end()) list.erase(it);
}

void table_insert(std::unique_ptr<ObjectResource> record) {
    const int32_t key = record->index;
    g_table->buckets[key & (BUCKETS - 1)].push_back(std::move(record));
    ++g_table->entries;
}

ObjectResource* add_internal_object() {
    auto record = std::make_unique<ObjectResource>(g_objectCount);
    ObjectSetName(record.get(), ("__ZBInternalObject__" + std::to_string(g_objectCount)).c_str());
    ObjectResource* raw = record.get();
    table_insert(std::move(record));
    ++g_objectCount;
    return raw;
}

}  // namespace

// [SECTION] ObjectEvent and ObjectResource

ObjectResource::ObjectResource(int32_t index_) : index(index_) {}

ObjectEvent* ObjectAddEvent(ObjectResource* object, int32_t type, int32_t subtype, CCode* code) {
    auto event = std::make_unique<ObjectEvent>();
    event->code = code;
    event->ownerIndex = object->index;
    ObjectEvent* raw = event.get();
    object->ownEvents.push_back(std::move(event));
    object->events.Insert(EventKey(type, subtype), raw);
    return raw;
}

void ObjectSetName(ObjectResource* object, const char* text) {
    object->hasName = text != nullptr && text[0] != '\0';
    object->name = object->hasName ? text : "";
}

void ObjectLoad(ObjectResource* object, const ObjectEntryRecord& entry) {
    ObjectSetName(object, entry.name);
    object->spriteIndex = entry.sprite;
    uint32_t flags = 0x10;
    if (entry.solid) flags |= OBJECT_FLAG_SOLID;
    if (entry.visible) flags |= OBJECT_FLAG_VISIBLE;
    if (entry.persistent) flags |= OBJECT_FLAG_PERSISTENT;
    if (entry.managed) flags |= OBJECT_FLAG_MANAGED;
    object->flags = flags;
    object->depth = entry.depth;
    object->parentIndex = entry.parent;
    object->maskIndex = entry.mask;
    object->usesPhysics = entry.usesPhysics;
}

ObjectEvent* ObjectGetEvent(const ObjectResource* object, int32_t type, int32_t subtype) {
    if (object == nullptr) return nullptr;
    ObjectEvent* const* found = object->events.Find(EventKey(type, subtype));
    return found != nullptr ? *found : nullptr;
}

ObjectEvent* ObjectGetOwnEvent(const ObjectResource* object, int32_t type, int32_t subtype) {
    ObjectEvent* event = ObjectGetEvent(object, type, subtype);
    return event != nullptr && event->ownerIndex == object->index ? event : nullptr;
}

bool ObjectHasEvent(const ObjectResource* object, int32_t type, int32_t subtype) {
    return ObjectGetEvent(object, type, subtype) != nullptr;
}

bool ObjectHasAncestor(const ObjectResource* object, int32_t index) {
    // The step bound stops a parent loop in bad data.
    int32_t parent = object->parentIndex;
    for (int32_t steps = 0; parent >= 0 && steps < OBJECT_PARENT_LIMIT; ++steps) {
        const ObjectResource* up = ObjectTableGet(parent);
        if (up == nullptr) return false;
        if (parent == index) return true;
        parent = up->parentIndex;
    }
    return false;
}

void ObjectInheritEvents(ObjectResource* object) {
    int32_t parent = object->parentIndex;
    for (int32_t steps = 0; steps < OBJECT_PARENT_LIMIT; ++steps) {
        const ObjectResource* up = ObjectTableGet(parent);
        if (up == nullptr || up == object) return;
        // emplace never replaces: the nearest ancestor's event wins.
        up->events.ForEach([object](const auto& entry) {
            if (!object->events.Contains(entry.key)) object->events.Insert(entry.key, entry.value);
        });
        parent = up->parentIndex;
    }
}

void ObjectRemoveInheritedEvents(ObjectResource* object) {
    std::vector<uint64_t> inherited;
    object->events.ForEach([object, &inherited](const auto& entry) {
        if (entry.value->ownerIndex != object->index) inherited.push_back(entry.key);
    });
    for (uint64_t key : inherited) object->events.Remove(key);
}

void ObjectPrepareCollisionEvents(ObjectResource* object) {
    if ((object->flags & OBJECT_FLAG_COLLISIONS_PREPARED) != 0) return;
    // Marked first so that a parent loop in bad data ends.
    object->flags |= OBJECT_FLAG_COLLISIONS_PREPARED;
    if (object->parent != nullptr) ObjectPrepareCollisionEvents(object->parent);
    std::vector<std::pair<ObjectEvent*, ObjectResource*>> pairs;
    object->events.ForEach([&pairs](const auto& entry) {
        if (!IsCollisionKey(entry.key)) return;
        ObjectResource* other = ObjectTableGet(static_cast<int32_t>(entry.key & 0xFFFFFFFFu));
        if (other != nullptr && !other->children.Empty()) pairs.emplace_back(entry.value, other);
    });
    for (const auto& [event, other] : pairs) {
        std::vector<ObjectResource*> pending;
        other->children.ForEach([&pending](const auto& entry) { pending.push_back(entry.value); });
        while (!pending.empty()) {
            ObjectResource* child = pending.back();
            pending.pop_back();
            const uint64_t key = EventKey(4, child->index);
            if (object->events.Contains(key)) continue;
            object->events.Insert(key, event);
            child->children.ForEach([&pending](const auto& entry) { pending.push_back(entry.value); });
        }
    }
    if (object->parent == nullptr) return;
    object->parent->events.ForEach([object](const auto& entry) {
        if (IsCollisionKey(entry.key) && ObjectExists(static_cast<int32_t>(entry.key & 0xFFFFFFFFu)) &&
            !object->events.Contains(entry.key))
            object->events.Insert(entry.key, entry.value);
    });
}

void ObjectAddInstance(ObjectResource* object, CInstance* instance) {
    object->instances.push_back(instance);
    for (ObjectResource* up = object; up != nullptr; up = up->parent) {
        up->familyInstances.push_back(instance);
        if (up->parent == object) break;
    }
}

void ObjectRemoveInstance(ObjectResource* object, CInstance* instance) {
    erase_one(object->instances, instance);
    for (ObjectResource* up = object; up != nullptr; up = up->parent) {
        erase_one(up->familyInstances, instance);
        if (up->parent == object) break;
    }
}

// [SECTION] Object table

void ObjectTableCreate() {
    g_table = std::make_unique<ObjectTable>();
    g_objectCount = 0;
    g_internalIndex = 0;
}

bool ObjectTableLoad(const std::vector<ObjectEntryRecord>& records, const std::vector<CCode*>& codeByIndex) {
    if (g_table == nullptr) ObjectTableCreate();
    g_objectCount = static_cast<int32_t>(records.size());
    for (int32_t i = 0; i < g_objectCount; ++i) {
        const ObjectEntryRecord& entry = records[static_cast<size_t>(i)];
        if (!entry.exists) continue;
        auto record = std::make_unique<ObjectResource>(i);
        ObjectLoad(record.get(), entry);
        for (const ObjectEventRecord& e : entry.events) {
            CCode* code = e.codeIndex >= 0 && static_cast<size_t>(e.codeIndex) < codeByIndex.size()
                              ? codeByIndex[static_cast<size_t>(e.codeIndex)]
                              : nullptr;
            ObjectAddEvent(record.get(), e.type, e.subtype, code);
        }
        table_insert(std::move(record));
    }
    ObjectTableLink();
    g_internalIndex = add_internal_object()->index;
    return true;
}

void ObjectTableLink() {
    const std::vector<ObjectResource*> all = ObjectTableInOrder();
    for (ObjectResource* object : all) {
        if (object->parentIndex < 0 || object->parentIndex >= OBJECT_PARENT_LIMIT) continue;
        ObjectResource* parent = ObjectTableGet(object->parentIndex);
        if (parent == nullptr || parent == object) continue;
        object->parent = parent;
        parent->children.Insert(object->index, object);
    }
    const auto start = std::chrono::steady_clock::now();
    for (ObjectResource* object : all) ObjectInheritEvents(object);
    for (ObjectResource* object : all) ObjectPrepareCollisionEvents(object);
    const long micros = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    if (g_DebugConsole != nullptr) g_DebugConsole->Output("Collision Event time(microsecs)=%ld\n", micros);
}

void ObjectTableFree() {
    g_table.reset();
    g_objectCount = 0;
    g_internalIndex = 0;
}

ObjectResource* ObjectTableGet(int32_t index) {
    if (g_table == nullptr || index < 0) return nullptr;
    for (const auto& record : g_table->buckets[index & (BUCKETS - 1)])
        if (record->index == index) return record.get();
    return nullptr;
}

bool ObjectExists(int32_t index) { return ObjectTableGet(index) != nullptr; }

const char* GetObjectName(int32_t index) {
    const ObjectResource* object = ObjectTableGet(index);
    if (object == nullptr) return "<undefined>";
    return object->name.c_str();
}

std::vector<ObjectResource*> ObjectTableInOrder() {
    std::vector<ObjectResource*> out;
    if (g_table == nullptr) return out;
    for (const auto& bucket : g_table->buckets)
        for (const auto& record : bucket) out.push_back(record.get());
    return out;
}

int32_t ObjectFindByName(const char* text) {
    if (text == nullptr) return -1;
    for (const ObjectResource* object : ObjectTableInOrder())
        if (object->hasName && object->name == text) return object->index;
    return -1;
}

int32_t ObjectAddInternal() {
    if (g_table == nullptr) ObjectTableCreate();
    return add_internal_object()->index;
}

bool ObjectDelete(int32_t index) {
    if (g_table == nullptr || index < 0) return true;
    auto& bucket = g_table->buckets[index & (BUCKETS - 1)];
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if ((*it)->index != index) continue;
        ObjectResource* doomed = it->get();
        if (doomed->parent != nullptr) doomed->parent->children.Remove(index);
        bucket.erase(it);
        --g_table->entries;
        break;
    }
    return true;
}

void ObjectsClearInstanceLists() {
    for (ObjectResource* object : ObjectTableInOrder()) {
        object->instances.clear();
        object->familyInstances.clear();
    }
}

int32_t ObjectCount() { return g_objectCount; }
int32_t InternalObjectIndex() { return g_internalIndex; }
