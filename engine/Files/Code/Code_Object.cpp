#include "engine/Files/Code/Code_Object.h"

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Platform/MemoryManager.h"

#include <cstring>

MemberMap::~MemberMap() {
    for (int32_t i = 0; i < m_count; ++i) FreeValue(&m_entries[i].value);
    MemFree(m_entries);
}

RValue* MemberMap::Find(int32_t id) {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_entries[i].id == id) return &m_entries[i].value;
    return nullptr;
}

RValue* MemberMap::FindOrInsert(int32_t id, uint32_t newKind) {
    if (RValue* found = Find(id)) return found;
    if (m_count == m_capacity) {
        const int32_t capacity = m_capacity == 0 ? 8 : m_capacity * 2;
        m_entries = static_cast<Entry*>(MEM_REALLOC(m_entries, sizeof(Entry) * capacity));
        m_capacity = capacity;
    }
    Entry& e = m_entries[m_count++];
    e.id = id;
    e.value.bits = 0;
    e.value.flags = 0;
    e.value.kind = newKind;
    return &e.value;
}

bool MemberMap::Remove(int32_t id) {
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_entries[i].id != id) continue;
        FreeValue(&m_entries[i].value);
        std::memmove(&m_entries[i], &m_entries[i + 1], sizeof(Entry) * (m_count - i - 1));
        --m_count;
        return true;
    }
    return false;
}

ZBObjectBase::ZBObjectBase() = default;

ZBObjectBase::~ZBObjectBase() { delete members; }

void* ZBObjectBase::operator new(size_t size) { return MemAlloc(size, __FILE__, __LINE__, true); }

void ZBObjectBase::operator delete(void* p) { MemFree(p); }

RValue* ZBObjectBase::MemberSlotForRead(int32_t id) {
    return members != nullptr ? members->Find(id) : nullptr;
}

RValue* ZBObjectBase::MemberSlotForWrite(int32_t id) {
    if (members == nullptr) members = new MemberMap();
    return members->FindOrInsert(id, newMemberKind);
}

ZBObjectBase* NewStructObject() {
    auto* obj = new ZBObjectBase();
    obj->objectFlags = OBJECT_FLAG_EXTENSIBLE;
    obj->className = "Object";
    GCRegisterObject(obj);
    return obj;
}

ZBObjectBase* SetStructValue(RValue* v) {
    if (HoldsReference(*v)) ReleaseValue(v);
    ZBObjectBase* obj = NewStructObject();
    v->obj = obj;
    v->flags = 0;
    v->kind = VALUE_OBJECT;
    return obj;
}

void SetObjectClassName(ZBObjectBase* obj, const char* name) {
    if (obj == nullptr || (obj->objectFlags & OBJECT_FLAG_CLASS_NAME_SET)) return;
    obj->className = name;
    obj->objectFlags |= OBJECT_FLAG_CLASS_NAME_SET;
}

void SetObjectMember(ZBObjectBase* obj, const char* name, const RValue* value) {
    RValue* slot = obj->MemberSlotForWrite(GetOrAddVariableId(name));
    if (KindOf(*slot) == VALUE_UNSET) ResetValue(slot);
    CopyValue(slot, value);
    if (KindOf(*value) == VALUE_ARRAY || KindOf(*value) == VALUE_OBJECT) GCWriteBarrier(obj, value->obj);
}

RValue* GetMemberById(ZBObjectBase* obj, int32_t id) {
    for (ZBObjectBase* o = obj; o != nullptr; o = o->prototype)
        if (RValue* v = o->MemberSlotForRead(id)) return v;
    return nullptr;
}

RValue* GetMemberByName(ZBObjectBase* obj, const char* name) {
    const int32_t id = FindVariableId(name);
    return id < 0 ? nullptr : GetMemberById(obj, id);
}
