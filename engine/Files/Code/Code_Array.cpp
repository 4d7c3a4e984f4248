// The array record: making, counting, copying for a new owner, and its part
// in the collector (marking elements, releasing them, deferred release).
#include "engine/Files/Code/Code_Array.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCInternal.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Platform/MemoryManager.h"

void* g_CurrentArrayOwner = nullptr;
bool g_ArrayCopyOnWrite = true;
RefDynamicArrayOfRValue* g_LastArrayContainer = nullptr;
ZBObjectBase* g_ArrayMemberContainer = nullptr;
ArrayIndexError g_ArrayIndexError = {false, 0, 0, 0, -1};

void ClearArrayIndexError() { g_ArrayIndexError = {false, 0, 0, 0, -1}; }

// [SECTION] Record and collector operations

RefDynamicArrayOfRValue::RefDynamicArrayOfRValue() {
    objectKind = OBJECT_KIND_ARRAY;
    className = "array";
}

RefDynamicArrayOfRValue::~RefDynamicArrayOfRValue() { ReleaseElements(); }

void RefDynamicArrayOfRValue::ReleaseElements() {
    for (int32_t i = 0; i < length; ++i) FreeValue(&elements[i]);
    MemFree(elements);
    elements = nullptr;
    length = 0;
}

bool RefDynamicArrayOfRValue::Mark(uint32_t* markBits, int32_t bitCount) {
    if (!ZBObjectBase::Mark(markBits, bitCount)) return false;
    gc_mark_elements(this, 0);
    return true;
}

void RefDynamicArrayOfRValue::Free(bool keepMap) {
    ZBObjectBase::Free(keepMap);
    ReleaseElements();
}

bool RefDynamicArrayOfRValue::FreeDeferred(bool keepMap, ReleaseList* list) {
    ZBObjectBase::FreeDeferred(keepMap, list);
    for (int32_t i = 0; i < length; ++i) {
        RValue* e = &elements[i];
        const uint32_t kind = KindOf(*e);
        // Counts of strings and arrays are the main thread's: their release
        // waits on the list; the storage lives until this array is deleted.
        if (list != nullptr && (kind == VALUE_STRING || kind == VALUE_ARRAY))
            ReleaseListAddValue(list, e, false);
        else
            FreeValue(e);
    }
    length = 0;
    if (list == nullptr) return false;
    ReleaseListAddArray(list, this);
    return true;
}

// [SECTION] Making, counting and copying

RefDynamicArrayOfRValue* NewArrayObject() { return NewArrayObject(0, 1); }

RefDynamicArrayOfRValue* NewArrayObject(int32_t length, int32_t count) {
    auto* a = new RefDynamicArrayOfRValue();
    a->count = count;
    if (length > 0) {
        a->elements = static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * static_cast<size_t>(length)));
        for (int32_t i = 0; i < length; ++i) ResetValue(&a->elements[i]);
        a->length = length;
    }
    GCRegisterObject(a);
    return a;
}

RefDynamicArrayOfRValue* SetArrayValue(RValue* v, int32_t length) {
    if (HoldsReference(*v)) ReleaseValue(v);
    RefDynamicArrayOfRValue* a = NewArrayObject(length, 1);
    v->arr = a;
    v->flags = 0;
    v->kind = VALUE_ARRAY;
    return a;
}

void ArrayAddRef(RefDynamicArrayOfRValue* a) { ++a->count; }

void ArrayRelease(RefDynamicArrayOfRValue* a) { --a->count; }

void ArraySetOwnerIfNone(RefDynamicArrayOfRValue* a) {
    if (a->owner == nullptr) a->owner = g_CurrentArrayOwner;
}

RefDynamicArrayOfRValue* CopyArrayForOwner(RefDynamicArrayOfRValue* source, void* owner) {
    RefDynamicArrayOfRValue* copy = NewArrayObject();
    copy->owner = owner;
    if (source->length > 0) {
        copy->elements = static_cast<RValue*>(MEM_ALLOC_ZERO(sizeof(RValue) * static_cast<size_t>(source->length)));
        copy->length = source->length;
        const GCRootScope root(copy);
        for (int32_t i = 0; i < source->length; ++i) {
            RValue* e = &copy->elements[i];
            e->kind = source->elements[i].kind;
            e->flags = source->elements[i].flags;
            if (HoldsReference(source->elements[i]))
                CopyValueReference(e, &source->elements[i]);
            else
                e->bits = source->elements[i].bits;
        }
    }
    ArrayRelease(source);
    return copy;
}

RValue* ArrayElementOfValue(const RValue* v, int32_t i) {
    const uint32_t kind = KindOf(*v);
    if (kind == VALUE_UNSET) {
        ReportRuntimeErrorText("ARRAY argument is unset");
        return nullptr;
    }
    if (kind != VALUE_ARRAY || v->arr == nullptr || i < 0 || i >= v->arr->length) return nullptr;
    return &v->arr->elements[i];
}
