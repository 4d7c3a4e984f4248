// Element reads and writes of script arrays: copy-on-write by owner, growth,
// immutability, the index error record and property-backed elements.
#include "engine/Files/Code/Code_Array.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Platform/MemoryManager.h"

#include <climits>
#include <cstdint>

// [SECTION] Index
// - Helpers: barrier containers, growth, the index error record
// - Property objects: getter and setter calls
// - Compiled code's element access (ArrayReadSlot, ArrayWriteSlot)
// - General reads and writes (ReadSlotValue, WriteSlotValue, ...)

namespace {

// [SECTION] Helpers

// Where a value's container is unknown: the object receiving values, else
// the global struct.
ZBObjectBase* root_or_global() {
    ZBObjectBase* top = PeekGCRoot();
    return top != nullptr ? top : GCGlobalStruct();
}

ZBObjectBase* member_container_or_global() {
    return g_ArrayMemberContainer != nullptr ? g_ArrayMemberContainer : GCGlobalStruct();
}

bool holds_array(const RValue& v) { return KindOf(v) == VALUE_ARRAY; }

bool holds_property_object(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_PROPERTY;
}

// v (released first) holds a new empty array; the barrier runs against container.
RefDynamicArrayOfRValue* give_new_array(RValue* v, ZBObjectBase* container) {
    FreeValue(v);
    RefDynamicArrayOfRValue* a = NewArrayObject();
    v->arr = a;
    v->flags = 0;
    v->kind = VALUE_ARRAY;
    GCWriteBarrier(container, a);
    return a;
}

// v's array replaced by its copy for the current owner.
RefDynamicArrayOfRValue* copy_for_current_owner(RValue* v, ZBObjectBase* container) {
    RefDynamicArrayOfRValue* copy = CopyArrayForOwner(v->arr, g_CurrentArrayOwner);
    v->arr = copy;
    GCWriteBarrier(container, copy);
    return copy;
}

bool should_copy_on_write(const RefDynamicArrayOfRValue* a) {
    return g_ArrayCopyOnWrite && a->owner != g_CurrentArrayOwner && a->count != 1;
}

// Grows a to newLength elements of the number 0. `inside` (may be null)
// follows the storage when it points into the old elements.
bool grow_array(RefDynamicArrayOfRValue* a, int32_t newLength, const RValue** inside) {
    const auto oldStart = reinterpret_cast<uintptr_t>(a->elements);
    const uintptr_t oldEnd = oldStart + sizeof(RValue) * static_cast<size_t>(a->length);
    uintptr_t offset = UINTPTR_MAX;
    if (inside != nullptr && *inside != nullptr) {
        const auto at = reinterpret_cast<uintptr_t>(*inside);
        if (at >= oldStart && at < oldEnd) offset = at - oldStart;
    }
    auto* grown = static_cast<RValue*>(MEM_REALLOC(a->elements, sizeof(RValue) * static_cast<size_t>(newLength)));
    if (grown == nullptr) return false;  // the allocation failure was reported
    a->elements = grown;
    a->length = newLength;
    if (offset != UINTPTR_MAX) *inside = reinterpret_cast<const RValue*>(reinterpret_cast<uintptr_t>(grown) + offset);
    return true;
}

// Room for element i; false when it cannot be made.
bool ensure_element(RefDynamicArrayOfRValue* a, int32_t i, const RValue** inside) {
    if (i < a->length) return true;
    if (i == INT32_MAX) return false;
    return grow_array(a, i + 1, inside);
}

void fill_index_error(int32_t index, int32_t length) { g_ArrayIndexError = {true, index, 0, length, -1}; }

// r (released first) receives a copy of v; safe when v lies inside r's array.
void replace_with_copy(RValue* r, const RValue* v) { AssignValue(r, v); }

// [SECTION] Property objects

const RValue* property_slot(ZBObjectBase* prop, int32_t slot) {
    if (prop->slots == nullptr || static_cast<uint32_t>(slot) >= prop->slotCount) return nullptr;
    return &prop->slots[slot];
}

bool is_callable(const RValue* v) {
    return v != nullptr && KindOf(*v) == VALUE_OBJECT && v->obj != nullptr && v->obj->objectKind == OBJECT_KIND_METHOD;
}

// The property's owner, else self; null after the error when neither exists.
ZBObjectBase* property_self(ZBObjectBase* prop, ZBObjectBase* self) {
    const RValue* owner = property_slot(prop, PROPERTY_SLOT_OWNER);
    if (owner != nullptr && KindOf(*owner) == VALUE_OBJECT && owner->obj != nullptr) return owner->obj;
    if (self != nullptr) return self;
    ReportRuntimeErrorText("Dynamically bound property called with NULL self");
    return nullptr;
}

CInstance* as_instance(ZBObjectBase* obj) { return reinterpret_cast<CInstance*>(obj); }

void read_property(RValue* result, ZBObjectBase* prop, ZBObjectBase* self, int32_t index) {
    const RValue* getter = property_slot(prop, PROPERTY_SLOT_GETTER);
    if (!is_callable(getter)) {
        ReportRuntimeErrorText("Unable to get property");
        return;
    }
    ZBObjectBase* target = property_self(prop, self);
    if (target == nullptr) return;
    RValue indexValue = MakeInt64(index);
    RValue* args[1] = {&indexValue};
    RValue got = MakeUndefined();
    CallMethodValue(as_instance(target), as_instance(target), &got, 1, *getter, args);
    FreeValue(result);
    *result = got;
    const uint32_t kind = KindOf(got);
    if ((kind == VALUE_ARRAY || kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && got.obj != nullptr)
        GCWriteBarrier(PeekGCRoot(), got.obj);
}

void write_property(ZBObjectBase* prop, const RValue* value, ZBObjectBase* self, int32_t index) {
    const RValue* setter = property_slot(prop, PROPERTY_SLOT_SETTER);
    if (!is_callable(setter)) {
        ReportRuntimeErrorText("Unable to set property");
        return;
    }
    ZBObjectBase* target = property_self(prop, self);
    if (target == nullptr) return;
    // One argument; the index rides behind it, outside the count.
    RValue valueCopy = MakeUndefined();
    CopyValue(&valueCopy, value);
    RValue indexValue = MakeInt64(index);
    RValue* args[2] = {&valueCopy, &indexValue};
    RValue ignored = MakeUndefined();
    CallMethodValue(as_instance(target), as_instance(target), &ignored, 1, *setter, args);
    FreeValue(&ignored);
    FreeValue(&valueCopy);
}

// ReadSlotValue with an index, for a source known to hold an array (steps
// 1.2 to 1.4).
bool read_element(RValue* r, RValue* s, ZBObjectBase* self, int32_t i, bool referenceMode, bool grow) {
    RefDynamicArrayOfRValue* a = s->arr;
    if (a != nullptr) ArraySetOwnerIfNone(a);
    if (i >= 0 && a != nullptr && referenceMode && grow) {
        if (i >= a->length) ensure_element(a, i, nullptr);
        if (g_ArrayCopyOnWrite && a->owner != g_CurrentArrayOwner)
            a = copy_for_current_owner(s, member_container_or_global());
    }
    if (a == nullptr || i < 0 || i >= a->length) {
        fill_index_error(i, a != nullptr ? a->length : 0);
        FreeValue(r);
        *r = MakeReal(0);
        return false;
    }
    RValue* e = &a->elements[i];
    if (!referenceMode) {
        if (holds_property_object(*e))
            read_property(r, e->obj, self, i);
        else
            replace_with_copy(r, e);
        g_LastArrayContainer = nullptr;
        return true;
    }
    if (!holds_array(*e)) give_new_array(e, a);
    FreeValue(r);
    r->ptr = e;
    r->kind = VALUE_PTR;
    g_LastArrayContainer = a;
    return true;
}

}  // namespace

// [SECTION] Compiled code's element access

RValue* ArrayReadSlot(RValue* v, int32_t i) {
    if (!holds_array(*v) || v->arr == nullptr) {
        ReportRuntimeErrorText("trying to index variable that is not an array");
        return v;
    }
    RefDynamicArrayOfRValue* a = v->arr;
    ArraySetOwnerIfNone(a);
    if (i < 0 || i >= a->length) {
        ReportRuntimeError("index out of bounds request %d maximum size is %d", i, a->length);
        return nullptr;
    }
    return &a->elements[i];
}

RValue* ArrayWriteSlot(RValue* v, int32_t i) {
    RefDynamicArrayOfRValue* a = holds_array(*v) ? v->arr : nullptr;
    if (a == nullptr) {
        a = give_new_array(v, nullptr);
        a->owner = g_CurrentArrayOwner;
        GCWriteBarrier(root_or_global(), a);
    } else if (should_copy_on_write(a)) {
        a = copy_for_current_owner(v, root_or_global());
    }
    if (a->arrayFlags & ARRAY_FLAG_IMMUTABLE) ReportRuntimeErrorText("Unable to write to immutable array");
    if (i >= 0 && !ensure_element(a, i, nullptr)) return nullptr;
    return i < 0 ? nullptr : &a->elements[i];
}

// [SECTION] General reads and writes

bool ReadSlotValue(RValue* r, RValue* s, ZBObjectBase* self, int32_t i, bool referenceMode, bool grow) {
    if (holds_array(*s)) {
        if (i == ARRAY_NO_INDEX) {
            if (s->arr != nullptr) ArraySetOwnerIfNone(s->arr);
            replace_with_copy(r, s);
            return true;
        }
        return read_element(r, s, self, i, referenceMode, grow);
    }
    if (i != ARRAY_NO_INDEX) {
        if (referenceMode) {
            give_new_array(s, member_container_or_global());
            return read_element(r, s, self, i, referenceMode, grow);
        }
        if (!holds_property_object(*s)) ReportRuntimeErrorText("trying to index a variable which is not an array");
    }
    if (holds_property_object(*s)) {
        read_property(r, s->obj, self, i);
        return true;
    }
    replace_with_copy(r, s);
    return true;
}

void AssignToSlot(RValue* slot, const RValue* value, ZBObjectBase* self, int32_t index) {
    if (holds_property_object(*slot)) {
        write_property(slot->obj, value, self, index);
        return;
    }
    if (slot == value) return;
    const RValue local = *value;  // value may live inside what the release frees
    FreeValue(slot);
    slot->kind = local.kind;
    slot->flags = local.flags;
    if (HoldsReference(local))
        CopyValueReference(slot, &local);
    else
        slot->bits = local.bits;
}

namespace {

// Steps 5 (with takeOwner) and 6 to 9 of WriteSlotValue, on array a.
void store_element(RefDynamicArrayOfRValue* a, const RValue* x, ZBObjectBase* self, int32_t i, bool takeOwner) {
    if (takeOwner) ArraySetOwnerIfNone(a);
    if (a->arrayFlags & ARRAY_FLAG_IMMUTABLE) ReportRuntimeErrorText("Unable to write to immutable array");
    if (i >= 0 && !ensure_element(a, i, &x)) return;
    if (i < 0) {
        fill_index_error(i, a->length);
        return;
    }
    const GCRootScope root(a);
    AssignToSlot(&a->elements[i], x, self, i);
}

}  // namespace

void WriteSlotValue(RValue* t, const RValue* x, ZBObjectBase* self, int32_t i) {
    const bool isArray = holds_array(*t);
    if ((!isArray && i == ARRAY_NO_INDEX) || holds_property_object(*t)) {
        AssignToSlot(t, x, self, i);
        return;
    }
    if (isArray && i == ARRAY_NO_INDEX) {
        if (holds_array(*x) && x->arr != nullptr && x->arr->owner == nullptr) x->arr->owner = g_CurrentArrayOwner;
        AssignValue(t, x);
        return;
    }
    RefDynamicArrayOfRValue* a = isArray ? t->arr : nullptr;
    if (a == nullptr)
        a = give_new_array(t, PeekGCRoot());
    else if (should_copy_on_write(a))
        a = copy_for_current_owner(t, root_or_global());
    store_element(a, x, self, i, true);
}

void ArraySetElement(RValue* arrayValue, const RValue* value, ZBObjectBase* self, int32_t index) {
    if (!holds_array(*arrayValue) || arrayValue->arr == nullptr) return;
    store_element(arrayValue->arr, value, self, index, false);
}
