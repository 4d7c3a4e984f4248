#pragma once
// Object resources and the object table: events with inheritance, the
// instance lists of each object, lookups by index and by name.
//
// [SECTION] ObjectEvent and ObjectResource
// [SECTION] Object table

#include "engine/Files/Code/Code_RobinHood.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCode;
class CInstance;
struct ObjectEntryRecord;

constexpr uint32_t OBJECT_FLAG_SOLID = 1u << 0;
constexpr uint32_t OBJECT_FLAG_VISIBLE = 1u << 1;
constexpr uint32_t OBJECT_FLAG_PERSISTENT = 1u << 2;
constexpr uint32_t OBJECT_FLAG_COLLISION = 1u << 3;
constexpr uint32_t OBJECT_FLAG_TREE_ELIGIBLE = 1u << 4;
constexpr uint32_t OBJECT_FLAG_TREE = 1u << 5;
constexpr uint32_t OBJECT_FLAG_COLLISIONS_PREPARED = 1u << 6;
constexpr uint32_t OBJECT_FLAG_MANAGED = 1u << 7;
constexpr int32_t OBJECT_PARENT_LIMIT = 100000;

constexpr uint64_t EventKey(int32_t type, int32_t subtype) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) |
           static_cast<uint64_t>(static_cast<int64_t>(subtype));
}

// Event keys: the low 64 bits of key x 0x9E3779B97F4A7C55, shifted right
// by 32, plus 1. Child indexes: 1 + index x 0x9E3779B1.
struct EventKeyTraits {
    static int32_t Hash(uint64_t key) {
        return static_cast<int32_t>(static_cast<uint32_t>((key * 0x9E3779B97F4A7C55ull) >> 32) + 1u);
    }
    static bool Equal(uint64_t a, uint64_t b) { return a == b; }
};
struct ChildKeyTraits {
    static int32_t Hash(int32_t index) { return static_cast<int32_t>(1u + static_cast<uint32_t>(index) * 0x9E3779B1u); }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};

constexpr bool IsCollisionKey(uint64_t key) { return (key >> 32) == 4; }

// [SECTION] ObjectEvent and ObjectResource
struct ObjectEvent {
    CCode* code = nullptr;    // not owned: the code-entry table owns it
    int32_t ownerIndex = -1;  // the object that declared the event
};

class ObjectResource {
public:
    explicit ObjectResource(int32_t index);

    std::string name;
    bool hasName = false;
    ObjectResource* parent = nullptr;
    RobinHoodMap<int32_t, ObjectResource*, ChildKeyTraits> children{4};
    // Own and inherited events; an inherited entry is the ancestor's record.
    RobinHoodMap<uint64_t, ObjectEvent*, EventKeyTraits> events{8};
    std::vector<std::unique_ptr<ObjectEvent>> ownEvents;
    std::vector<CInstance*> instances;        // of exactly this object, in joining order
    std::vector<CInstance*> familyInstances;  // of this object and its descendants
    uint32_t flags = 0x12;
    int32_t spriteIndex = -1, depth = 0, parentIndex = -1, maskIndex = -1, index;
    bool usesPhysics = false;
};

// Declares an event of the object itself (replacing any event of that key).
ObjectEvent* ObjectAddEvent(ObjectResource* object, int32_t type, int32_t subtype, CCode* code);
void ObjectLoad(ObjectResource* object, const ObjectEntryRecord& entry);
void ObjectSetName(ObjectResource* object, const char* text);
void ObjectInheritEvents(ObjectResource* object);
void ObjectRemoveInheritedEvents(ObjectResource* object);
void ObjectPrepareCollisionEvents(ObjectResource* object);
ObjectEvent* ObjectGetEvent(const ObjectResource* object, int32_t type, int32_t subtype);
ObjectEvent* ObjectGetOwnEvent(const ObjectResource* object, int32_t type, int32_t subtype);
bool ObjectHasEvent(const ObjectResource* object, int32_t type, int32_t subtype);
bool ObjectHasAncestor(const ObjectResource* object, int32_t index);
void ObjectAddInstance(ObjectResource* object, CInstance* instance);
void ObjectRemoveInstance(ObjectResource* object, CInstance* instance);

// [SECTION] Object table
void ObjectTableCreate();
// Builds the table from the loaded OBJT records: links parents, inherits
// events, spreads collision events and adds the internal object.
bool ObjectTableLoad(const std::vector<ObjectEntryRecord>& records, const std::vector<CCode*>& codeByIndex);
// Linking and the two event passes over the whole table.
void ObjectTableLink();
void ObjectTableFree();
bool ObjectExists(int32_t index);
ObjectResource* ObjectTableGet(int32_t index);  // null when absent
int32_t ObjectFindByName(const char* text);
int32_t ObjectAddInternal();
bool ObjectDelete(int32_t index);
void ObjectsClearInstanceLists();
int32_t ObjectCount();
int32_t InternalObjectIndex();
// Table order: buckets of (index & 511), then insertion order.
std::vector<ObjectResource*> ObjectTableInOrder();
