#pragma once
// Collected objects: the base record of structs, arrays, method values, weak
// references, the collector's container and the resource proxies.
//
// [SECTION] Kinds and flags
// [SECTION] Member maps and value cells
// [SECTION] ZBObjectBase
// [SECTION] Making, pooling and freeing objects
// [SECTION] Members by name

#include "engine/Files/Code/Code_RobinHood.h"
#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

class CWeakRef;
class ZBObjectBase;
struct ReleaseList;

// [SECTION] Kinds and flags
enum ObjectKind : int32_t {
    OBJECT_KIND_STRUCT = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_ACCESSOR = 2,
    OBJECT_KIND_METHOD = 3,
    OBJECT_KIND_PROPERTY = 4,
    OBJECT_KIND_ARRAY = 5,
    OBJECT_KIND_WEAKREF = 6,
    OBJECT_KIND_CONTAINER = 7,
    OBJECT_KIND_SEQUENCE = 8,
    OBJECT_KIND_EFFECT_INSTANCE = 22,
};
// Kinds 0..22 each have a free list of pooled objects.
constexpr int32_t OBJECT_KIND_LISTS = 23;

constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 1u << 0;
constexpr uint32_t OBJECT_FLAG_DISPOSED = 1u << 1;
constexpr uint32_t OBJECT_FLAG_CONSTRUCTOR = 1u << 2;
constexpr uint32_t OBJECT_FLAG_CLASS_NAME_SET = 1u << 3;
constexpr uint32_t OBJECT_FLAG_QUEUED = 1u << 4;

// Property objects keep owner, getter and setter in these slots.
constexpr int32_t PROPERTY_SLOT_OWNER = 0;
constexpr int32_t PROPERTY_SLOT_GETTER = 1;
constexpr int32_t PROPERTY_SLOT_SETTER = 2;

// [SECTION] Member maps and value cells
// From variable identifier to the member's value cell. A cell keeps its
// address while the member exists, however the map grows.
class MemberMap final : public RobinHoodMap<int32_t, RValue*, IntKeyTraits> {
public:
    MemberMap() : RobinHoodMap(8) {}
    static void* operator new(size_t size);
    static void operator delete(void* p);
};

// A new empty map for obj; its first insertion gives it 8 entries.
MemberMap* ObjectCreateMemberMap(ZBObjectBase* obj);
// Replaces the cell of an identifier already present.
inline void MemberMapInsert(MemberMap* map, int32_t id, RValue* cell) { map->Insert(id, cell); }
inline RValue* MemberMapFind(MemberMap* map, int32_t id) {
    RValue** cell = map->Find(id);
    return cell != nullptr ? *cell : nullptr;
}

// Member cells: from the quick chain of returned cells, else the memory
// manager's value-cell pool. Freed cells go back to the quick chain.
RValue* AllocValueCell();
void FreeValueCell(RValue* cell);
// Appends a chain of cells linked through their payload word (main thread).
void SpliceIntoQuickChain(RValue* first, RValue* last, int32_t count);
int32_t QuickChainCellCount();
// Every cell of the quick chain back to the pool (end of a run, tests).
void DrainQuickChain();

// [SECTION] ZBObjectBase
using GetPropertyHook = void (*)(ZBObjectBase* obj, RValue* result, const char* name);
using QueryPropertyHook = void (*)(ZBObjectBase* obj, RValue* result, const char* name, bool strict);
// 1 done, 0 refused, 2 refused when throwFlag asked for an error.
using DefinePropertyHook = int32_t (*)(ZBObjectBase* obj, const char* name, const RValue* value, bool throwFlag);

// The root interface: member lookups and the slot array (null for objects
// that keep their members in the member map).
class CInstanceBase {
public:
    CInstanceBase() = default;
    CInstanceBase(const CInstanceBase&) = delete;
    CInstanceBase& operator=(const CInstanceBase&) = delete;
    virtual ~CInstanceBase() = default;

    virtual RValue* GetMemberSlot(int32_t id) = 0;
    virtual RValue* GetMemberSlotForWrite(int32_t id) = 0;

    RValue* slots = nullptr;
};

class ZBObjectBase : public CInstanceBase {
public:
    ZBObjectBase() : ZBObjectBase(0, VALUE_UNSET) {}
    ZBObjectBase(uint32_t slotCount, uint32_t newMemberKind);
    ~ZBObjectBase() override;

    // Engine objects live in managed memory.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // For reading: own map, then the prototype's map (one level); a missing
    // member is created unset. A property object is read through its getter
    // into a scratch value.
    RValue* GetMemberSlot(int32_t id) override;
    // For writing: the own cell, created as a copy of the prototype's member
    // when only the prototype has it.
    RValue* GetMemberSlotForWrite(int32_t id) override;

    // Marks the object and queues what it refers to; true when it was newly
    // marked in this collection.
    virtual bool Mark(uint32_t* markBits, int32_t bitCount);
    // Marks the object alone; true when it was not yet marked.
    bool MarkSelf(uint32_t* markBits, int32_t bitCount);
    // MarkSelf on the prototype and on every object its members and slots
    // hold; one level.
    void MarkChildren(uint32_t* markBits, int32_t bitCount);
    // Weak references cleared, then members released.
    virtual void Free(bool keepMap);
    // Members released, strings and arrays handed to the release list (on
    // the collector thread). True when the object handed itself to the list
    // too and must not be deleted by the caller.
    virtual bool FreeDeferred(bool keepMap, ReleaseList* list);
    // Every weak reference to this object now points at nothing.
    virtual void PreFree();
    // A copy of the "@@Dispose@@" member; unset when absent or while the
    // main loop is not running.
    void GetDisposeMethod(RValue* result);

    RValue* FindMapMember(int32_t id);
    RValue* GetOrAddMapMember(int32_t id);
    // A member of that name whose kind is not unset.
    bool HasMember(const char* name);
    void ReleaseMembers(bool keepMap, ReleaseList* list);
    void AddWeakRef(CWeakRef* ref);
    // Swaps the list's last entry into ref's place.
    void RemoveWeakRef(CWeakRef* ref);

    ZBObjectBase* freeNext = nullptr;  // free-list links while pooled
    ZBObjectBase* freePrev = nullptr;
    ZBObjectBase* prototype = nullptr;
    const char* className = nullptr;
    GetPropertyHook getPropertyHook = nullptr;
    QueryPropertyHook queryPropertyHook = nullptr;
    DefinePropertyHook definePropertyHook = nullptr;
    MemberMap* members = nullptr;  // made on first use
    CWeakRef** weakRefs = nullptr;
    uint32_t weakRefCount = 0;
    uint32_t slotCount = 0;
    uint32_t objectFlags = OBJECT_FLAG_EXTENSIBLE;
    uint32_t slotCapacity = 0;
    uint32_t lastMarked = 0;     // collection that last marked the object
    int32_t generation = 0;      // 0..4
    uint32_t creationStamp = 0;  // collection number when made
    int32_t tableIndex = -1;     // in the collector's object table; -1 unregistered
    int32_t objectKind = OBJECT_KIND_STRUCT;
    uint32_t newMemberKind = VALUE_UNSET;
};

// [SECTION] Making, pooling and freeing objects
// A plain object of that kind, from the kind's free list when it has one,
// registered with the collector, flags extensible. With withSlots the slot
// array is made too.
ZBObjectBase* AllocObject(uint32_t slotCount, uint32_t newMemberKind, int32_t objectKind, bool withSlots);
// The collector's free of an unreachable object: out of the table, weak
// references cleared, members released, then pooled (plain structs,
// accessors, property objects) or deleted.
void FreeObject(ZBObjectBase* obj);
// The two halves of FreeObject, so that a whole sweep releases members
// before any object of it is deleted.
void FreeObjectRelease(ZBObjectBase* obj);
void FreeObjectFinish(ZBObjectBase* obj);
// Pooled objects stay in their kind's free list until reused or deleted.
bool IsPooledKind(const ZBObjectBase* obj);
void PushFreeListObject(ZBObjectBase* obj);
// Deletes the head of kind's free list; false when it is empty.
bool FreeListDeleteHead(int32_t kind);
// Deletes every pooled object (end of a run).
void FreeAllPooledObjects();
int32_t FreeListLength(int32_t kind);
// Puts a chain of count objects (first .. last, linked through freeNext) in
// front of kind's list.
void SpliceFreeList(int32_t kind, ZBObjectBase* first, ZBObjectBase* last, int32_t count);
// Object pooling on or off; off deletes every freed object (sanitizer
// builds start with it off, so a use after free is caught).
void SetObjectPooling(bool on);
bool ObjectPoolingEnabled();

// A new extensible plain struct ("Object"), registered with the collector.
ZBObjectBase* NewStructObject();
// Makes v (released first) a struct value holding a new plain struct.
ZBObjectBase* SetStructValue(RValue* v);
// The first class name given wins.
void SetObjectClassName(ZBObjectBase* obj, const char* name);

// [SECTION] Members by name
// With a slot array the identifier is the slot index; otherwise the map's
// cell, created when missing.
RValue* ObjectGetSlot(ZBObjectBase* obj, int32_t id);
// Same after turning the name into an identifier (made when new).
RValue* ObjectMemberSlotByName(ZBObjectBase* obj, const char* name);
// Null for a name that is no known variable name or no member.
RValue* ObjectFindMember(ZBObjectBase* obj, const char* name);

// Named setters: only extensible objects change. The old value is released
// and the new one stored with the given attribute flags.
void ObjectSetMemberString(ZBObjectBase* obj, const char* name, const char* text, uint32_t flags);
void ObjectSetMemberValue(ZBObjectBase* obj, const char* name, const RValue* value, uint32_t flags);
void ObjectSetMemberInt(ZBObjectBase* obj, const char* name, int32_t value, uint32_t flags);
void ObjectSetMemberReal(ZBObjectBase* obj, const char* name, double value, uint32_t flags);
void ObjectSetMemberObject(ZBObjectBase* obj, const char* name, ZBObjectBase* value, uint32_t flags);
void ObjectSetMemberPtr(ZBObjectBase* obj, const char* name, void* value, uint32_t flags);
void ObjectSetMemberInt64(ZBObjectBase* obj, const char* name, int64_t value, uint32_t flags);
void ObjectSetMemberBool(ZBObjectBase* obj, const char* name, int32_t value, uint32_t flags);

// Sets member `name` of obj to a copy of value, the value's own flags kept.
void SetObjectMember(ZBObjectBase* obj, const char* name, const RValue* value);
// Member `id` of obj or of its prototypes, skipping unset cells; null when absent.
RValue* GetMemberById(ZBObjectBase* obj, int32_t id);
RValue* GetMemberByName(ZBObjectBase* obj, const char* name);
