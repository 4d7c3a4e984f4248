#include "engine/Files/Code/Code_Object.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Platform/MemoryManager.h"

#include <cstring>
#include <typeinfo>

// [SECTION] Index
// - Record, member lookups and member release
// - Weak-reference list
// - Free lists and object pooling
// - Making and freeing objects
// - Members by name

// [SECTION] Record, member lookups and member release

ZBObjectBase::ZBObjectBase(uint32_t count, uint32_t memberKind)
    : slotCount(count), slotCapacity(count), creationStamp(GCCollectionNumber()), newMemberKind(memberKind) {}

ZBObjectBase::~ZBObjectBase() {
    ReleaseMembers(false, nullptr);
    MemFree(weakRefs);
    weakRefs = nullptr;
    weakRefCount = 0;
}

void* ZBObjectBase::operator new(size_t size) { return MemAlloc(size, __FILE__, __LINE__, true); }

void ZBObjectBase::operator delete(void* p) { MemFree(p); }

namespace {

RValue* new_member_cell(ZBObjectBase* obj, int32_t id) {
    MemberMap* map = obj->members != nullptr ? obj->members : ObjectCreateMemberMap(obj);
    RValue* cell = AllocValueCell();
    cell->kind = obj->newMemberKind;
    MemberMapInsert(map, id, cell);
    return cell;
}

bool holds_property_object(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_PROPERTY;
}

// A property is read through its getter into a scratch value of the frame.
RValue* read_through_property(ZBObjectBase* self, RValue* cell) {
    if (!holds_property_object(*cell)) return cell;
    auto* result = static_cast<RValue*>(FrameArenaAlloc(sizeof(RValue)));
    ResetValue(result);
    ReadSlotValue(result, cell, self, ARRAY_NO_INDEX, false, false);
    return result;
}

bool in_slot_range(const ZBObjectBase* obj, int32_t id) {
    return obj->slots != nullptr && id >= 0 && static_cast<uint32_t>(id) < obj->slotCount;
}

}  // namespace

MemberMap* ObjectCreateMemberMap(ZBObjectBase* obj) {
    if (obj->members == nullptr) obj->members = new MemberMap();
    return obj->members;
}

RValue* ZBObjectBase::FindMapMember(int32_t id) { return members != nullptr ? MemberMapFind(members, id) : nullptr; }

RValue* ZBObjectBase::GetOrAddMapMember(int32_t id) {
    if (RValue* cell = FindMapMember(id)) return cell;
    return new_member_cell(this, id);
}

RValue* ZBObjectBase::GetMemberSlot(int32_t id) {
    if (in_slot_range(this, id)) return read_through_property(this, &slots[id]);
    RValue* cell = FindMapMember(id);
    if (cell == nullptr && prototype != nullptr) cell = prototype->FindMapMember(id);
    if (cell == nullptr) cell = new_member_cell(this, id);
    return read_through_property(this, cell);
}

RValue* ZBObjectBase::GetMemberSlotForWrite(int32_t id) {
    if (in_slot_range(this, id)) return &slots[id];
    if (RValue* own = FindMapMember(id)) return own;
    const RValue* inherited = prototype != nullptr ? prototype->FindMapMember(id) : nullptr;
    RValue* cell = new_member_cell(this, id);
    if (inherited != nullptr) {
        const GCRootScope root(this);
        cell->kind = VALUE_UNDEFINED;
        CopyValue(cell, inherited);
    }
    return cell;
}

bool ZBObjectBase::HasMember(const char* name) {
    const int32_t id = FindVariableId(name);
    if (id < 0) return false;
    const RValue* cell = FindMapMember(id);
    return cell != nullptr && KindOf(*cell) != VALUE_UNSET;
}

namespace {

bool released_later(uint32_t kind) { return kind == VALUE_STRING || kind == VALUE_ARRAY; }

}  // namespace

void ZBObjectBase::ReleaseMembers(bool keepMap, ReleaseList* list) {
    if (slots != nullptr) {
        for (uint32_t i = 0; i < slotCount; ++i) {
            RValue* slot = &slots[i];
            if (list != nullptr && released_later(KindOf(*slot))) {
                // Counts of strings and arrays belong to the main thread: move
                // the value into a cell of its own for the release list.
                RValue* cell = static_cast<RValue*>(MemAllocValueCell());
                *cell = *slot;
                ReleaseListAddValue(list, cell, true);
                ResetValue(slot);
            } else {
                FreeValue(slot);
            }
        }
        MemFree(slots);
        slots = nullptr;
    }
    slotCount = 0;
    slotCapacity = 0;

    if (members != nullptr) {
        members->ForEach([list](MemberMap::Entry& e) {
            RValue* cell = e.value;
            if (list != nullptr && released_later(KindOf(*cell))) {
                ReleaseListAddValue(list, cell, true);
                return;
            }
            FreeValue(cell);
            if (list != nullptr)
                ReleaseListAddCell(list, cell);
            else
                FreeValueCell(cell);
        });
        if (keepMap && members->Capacity() <= 8) {
            members->Clear();
        } else {
            delete members;
            members = nullptr;
        }
    }
    prototype = nullptr;
}

void ZBObjectBase::Free(bool keepMap) {
    PreFree();
    ReleaseMembers(keepMap, nullptr);
}

bool ZBObjectBase::FreeDeferred(bool keepMap, ReleaseList* list) {
    ReleaseMembers(keepMap, list);
    return false;
}

// [SECTION] Weak-reference list

void ZBObjectBase::PreFree() {
    for (uint32_t i = 0; i < weakRefCount; ++i) weakRefs[i]->ClearTarget();
    MemFree(weakRefs);
    weakRefs = nullptr;
    weakRefCount = 0;
}

void ZBObjectBase::AddWeakRef(CWeakRef* ref) {
    weakRefs = static_cast<CWeakRef**>(MEM_REALLOC(weakRefs, sizeof(CWeakRef*) * (weakRefCount + 1)));
    weakRefs[weakRefCount++] = ref;
}

void ZBObjectBase::RemoveWeakRef(CWeakRef* ref) {
    for (uint32_t i = 0; i < weakRefCount; ++i) {
        if (weakRefs[i] != ref) continue;
        weakRefs[i] = weakRefs[--weakRefCount];
        return;
    }
}

// [SECTION] Free lists and object pooling

namespace {

struct FreeList {
    ZBObjectBase* head = nullptr;
    int32_t length = 0;
};
FreeList g_freeLists[OBJECT_KIND_LISTS];

#if defined(__SANITIZE_ADDRESS__)
bool g_pooling = false;  // every freed object deleted, so a stale pointer is caught
#else
bool g_pooling = true;
#endif

FreeList* list_of(int32_t kind) { return kind >= 0 && kind < OBJECT_KIND_LISTS ? &g_freeLists[kind] : nullptr; }

ZBObjectBase* pop_free_list(int32_t kind) {
    FreeList* list = list_of(kind);
    if (list == nullptr || list->head == nullptr) return nullptr;
    ZBObjectBase* obj = list->head;
    list->head = obj->freeNext;
    if (list->head != nullptr) list->head->freePrev = nullptr;
    --list->length;
    obj->freeNext = obj->freePrev = nullptr;
    return obj;
}

}  // namespace

void SetObjectPooling(bool on) { g_pooling = on; }
bool ObjectPoolingEnabled() { return g_pooling; }

bool IsPooledKind(const ZBObjectBase* obj) {
    const int32_t k = obj->objectKind;
    return g_pooling && (k == OBJECT_KIND_STRUCT || k == OBJECT_KIND_ACCESSOR || k == OBJECT_KIND_PROPERTY) &&
           typeid(*obj) == typeid(ZBObjectBase);
}

void PushFreeListObject(ZBObjectBase* obj) { SpliceFreeList(obj->objectKind, obj, obj, 1); }

void SpliceFreeList(int32_t kind, ZBObjectBase* first, ZBObjectBase* last, int32_t count) {
    FreeList* list = list_of(kind);
    if (list == nullptr || first == nullptr) return;
    first->freePrev = nullptr;
    last->freeNext = list->head;
    if (list->head != nullptr) list->head->freePrev = last;
    list->head = first;
    list->length += count;
}

bool FreeListDeleteHead(int32_t kind) {
    ZBObjectBase* obj = pop_free_list(kind);
    if (obj == nullptr) return false;
    delete obj;
    return true;
}

void FreeAllPooledObjects() {
    for (int32_t kind = 0; kind < OBJECT_KIND_LISTS; ++kind)
        while (FreeListDeleteHead(kind)) {
        }
}

int32_t FreeListLength(int32_t kind) {
    const FreeList* list = list_of(kind);
    return list != nullptr ? list->length : 0;
}

// [SECTION] Making and freeing objects

ZBObjectBase* AllocObject(uint32_t count, uint32_t memberKind, int32_t kind, bool withSlots) {
    ZBObjectBase* obj = pop_free_list(kind);
    if (obj != nullptr) {
        if (obj->slotCapacity < count) obj->slotCapacity = count;
        obj->slotCount = count;
        obj->newMemberKind = memberKind;
        obj->prototype = nullptr;
        obj->className = nullptr;
        obj->getPropertyHook = nullptr;
        obj->queryPropertyHook = nullptr;
        obj->definePropertyHook = nullptr;
        obj->objectFlags = OBJECT_FLAG_EXTENSIBLE;
        obj->lastMarked = 0;
        obj->creationStamp = GCCollectionNumber();
    } else {
        obj = new ZBObjectBase(count, memberKind);
    }
    obj->objectKind = kind;
    if (withSlots && obj->slots == nullptr && count > 0) {
        obj->slots = static_cast<RValue*>(MEM_ALLOC_ZERO(sizeof(RValue) * count));
        if (memberKind != VALUE_UNDEFINED)
            for (uint32_t i = 0; i < count; ++i) obj->slots[i].kind = memberKind;
        obj->slotCapacity = count;
    }
    GCRegisterObject(obj);
    return obj;
}

void FreeObjectRelease(ZBObjectBase* obj) {
    const bool pooled = IsPooledKind(obj);
    if (pooled) {
        obj->className = nullptr;
        obj->objectFlags = OBJECT_FLAG_EXTENSIBLE;
    }
    obj->Free(pooled);
}

void FreeObjectFinish(ZBObjectBase* obj) {
    if (IsPooledKind(obj)) {
        obj->generation = 0;
        PushFreeListObject(obj);
    } else {
        delete obj;
    }
}

void FreeObject(ZBObjectBase* obj) {
    if (obj == nullptr) return;
    GCForgetObject(obj);
    FreeObjectRelease(obj);
    FreeObjectFinish(obj);
}

ZBObjectBase* NewStructObject() {
    ZBObjectBase* obj = AllocObject(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
    obj->className = "Object";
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

// [SECTION] Members by name

RValue* ObjectGetSlot(ZBObjectBase* obj, int32_t id) {
    if (in_slot_range(obj, id)) return &obj->slots[id];
    return obj->GetOrAddMapMember(id);
}

RValue* ObjectMemberSlotByName(ZBObjectBase* obj, const char* name) {
    return ObjectGetSlot(obj, GetOrAddVariableId(name));
}

RValue* ObjectFindMember(ZBObjectBase* obj, const char* name) {
    const int32_t id = FindVariableId(name);
    return id < 0 ? nullptr : obj->FindMapMember(id);
}

namespace {

// The member's cell with its old value released, ready for a new one; null
// when the object takes no new members.
RValue* vacated_member(ZBObjectBase* obj, const char* name) {
    if (obj == nullptr || (obj->objectFlags & OBJECT_FLAG_EXTENSIBLE) == 0) return nullptr;
    RValue* cell = obj->GetOrAddMapMember(GetOrAddVariableId(name));
    FreeValue(cell);
    return cell;
}

void store_plain(ZBObjectBase* obj, const char* name, const RValue& v, uint32_t flags) {
    if (RValue* cell = vacated_member(obj, name)) {
        *cell = v;
        cell->flags = flags;
    }
}

}  // namespace

void ObjectSetMemberString(ZBObjectBase* obj, const char* name, const char* text, uint32_t flags) {
    if (RValue* cell = vacated_member(obj, name)) {
        SetStringValue(cell, text);
        cell->flags = flags;
    }
}

void ObjectSetMemberValue(ZBObjectBase* obj, const char* name, const RValue* value, uint32_t flags) {
    if (RValue* cell = vacated_member(obj, name)) {
        {
            const GCRootScope root(obj);
            CopyValue(cell, value);
        }
        cell->flags = flags;
    }
}

void ObjectSetMemberInt(ZBObjectBase* obj, const char* name, int32_t value, uint32_t flags) {
    store_plain(obj, name, MakeReal(value), flags);
}

void ObjectSetMemberReal(ZBObjectBase* obj, const char* name, double value, uint32_t flags) {
    store_plain(obj, name, MakeReal(value), flags);
}

void ObjectSetMemberObject(ZBObjectBase* obj, const char* name, ZBObjectBase* value, uint32_t flags) {
    if (RValue* cell = vacated_member(obj, name)) {
        cell->obj = value;
        cell->flags = flags;
        cell->kind = VALUE_OBJECT;
        if (value != nullptr) GCWriteBarrier(obj, value);
    }
}

void ObjectSetMemberPtr(ZBObjectBase* obj, const char* name, void* value, uint32_t flags) {
    store_plain(obj, name, MakePtr(value), flags);
}

void ObjectSetMemberInt64(ZBObjectBase* obj, const char* name, int64_t value, uint32_t flags) {
    store_plain(obj, name, MakeInt64(value), flags);
}

void ObjectSetMemberBool(ZBObjectBase* obj, const char* name, int32_t value, uint32_t flags) {
    store_plain(obj, name, MakeBool((value & 0xFF) != 0), flags);
}

void SetObjectMember(ZBObjectBase* obj, const char* name, const RValue* value) {
    RValue* cell = obj->GetOrAddMapMember(GetOrAddVariableId(name));
    if (KindOf(*cell) == VALUE_UNSET) ResetValue(cell);
    const GCRootScope root(obj);
    CopyValue(cell, value);
}

RValue* GetMemberById(ZBObjectBase* obj, int32_t id) {
    for (ZBObjectBase* o = obj; o != nullptr; o = o->prototype) {
        RValue* cell = in_slot_range(o, id) ? &o->slots[id] : o->FindMapMember(id);
        if (cell != nullptr && KindOf(*cell) != VALUE_UNSET) return cell;
    }
    return nullptr;
}

RValue* GetMemberByName(ZBObjectBase* obj, const char* name) {
    const int32_t id = FindVariableId(name);
    return id < 0 ? nullptr : GetMemberById(obj, id);
}
