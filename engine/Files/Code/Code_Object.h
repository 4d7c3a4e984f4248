#pragma once
// Collected objects: the base record of structs, arrays, method values and
// the other objects the collector manages.
// So far: object kind, class name, prototype, extensibility and members by
// variable identifier in a small member map. Slot arrays, property hooks and
// weak references come with the collector.

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

enum ObjectKind : int32_t {
    OBJECT_KIND_STRUCT = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_ACCESSOR = 2,
    OBJECT_KIND_METHOD = 3,
    OBJECT_KIND_PROPERTY = 4,
    OBJECT_KIND_ARRAY = 5,
    OBJECT_KIND_WEAKREF = 6,
    OBJECT_KIND_CONTAINER = 7,
};

constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 1u << 0;
constexpr uint32_t OBJECT_FLAG_DISPOSED = 1u << 1;
constexpr uint32_t OBJECT_FLAG_CONSTRUCTOR = 1u << 2;
constexpr uint32_t OBJECT_FLAG_CLASS_NAME_SET = 1u << 3;

// Members by variable identifier, in insertion order.
class MemberMap {
public:
    MemberMap() = default;
    MemberMap(const MemberMap&) = delete;
    MemberMap& operator=(const MemberMap&) = delete;
    ~MemberMap();

    RValue* Find(int32_t id);
    // The member's cell, created unset when missing.
    RValue* FindOrInsert(int32_t id, uint32_t newKind);
    bool Remove(int32_t id);
    int32_t Count() const { return m_count; }
    int32_t IdAt(int32_t i) const { return m_entries[i].id; }
    RValue* ValueAt(int32_t i) { return &m_entries[i].value; }

private:
    struct Entry {
        int32_t id;
        RValue value;
    };
    Entry* m_entries = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};

class ZBObjectBase {
public:
    ZBObjectBase();
    ZBObjectBase(const ZBObjectBase&) = delete;
    ZBObjectBase& operator=(const ZBObjectBase&) = delete;
    virtual ~ZBObjectBase();

    // Engine objects live in managed memory.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // The member cell for reading, or null when absent.
    virtual RValue* MemberSlotForRead(int32_t id);
    // The member cell for writing, created (with the new-member kind) when absent.
    virtual RValue* MemberSlotForWrite(int32_t id);

    ZBObjectBase* prototype = nullptr;
    const char* className = nullptr;
    MemberMap* members = nullptr;
    uint32_t objectFlags = 0;
    int32_t tableIndex = -1;  // position in the collector's object list
    int32_t objectKind = OBJECT_KIND_STRUCT;
    uint32_t newMemberKind = VALUE_UNSET;
};

// A new extensible plain struct, registered with the collector.
ZBObjectBase* NewStructObject();
// Makes v (released first) a struct value holding a new plain struct.
ZBObjectBase* SetStructValue(RValue* v);
// The first class name given wins.
void SetObjectClassName(ZBObjectBase* obj, const char* name);

// Sets member `name` of obj to a copy of value (the name is turned into a
// variable identifier first).
void SetObjectMember(ZBObjectBase* obj, const char* name, const RValue* value);
// Member `id` of obj or of its prototypes; null when absent.
RValue* GetMemberById(ZBObjectBase* obj, int32_t id);
RValue* GetMemberByName(ZBObjectBase* obj, const char* name);
