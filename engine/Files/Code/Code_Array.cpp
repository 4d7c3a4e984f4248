#include "engine/Files/Code/Code_Array.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Platform/MemoryManager.h"

void* g_CurrentArrayOwner = nullptr;

RefDynamicArrayOfRValue::RefDynamicArrayOfRValue() {
    objectKind = OBJECT_KIND_ARRAY;
    className = "array";
}

RefDynamicArrayOfRValue::~RefDynamicArrayOfRValue() {
    for (int32_t i = 0; i < length; ++i) FreeValue(&elements[i]);
    MemFree(elements);
}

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

RValue* ArrayElementOfValue(const RValue* v, int32_t i) {
    const uint32_t kind = KindOf(*v);
    if (kind == VALUE_UNSET) {
        ReportRuntimeErrorText("ARRAY argument is unset");
        return nullptr;
    }
    if (kind != VALUE_ARRAY || v->arr == nullptr || i < 0 || i >= v->arr->length) return nullptr;
    return &v->arr->elements[i];
}
