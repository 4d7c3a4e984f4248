#pragma once
// Script arrays: the array record, reference count and owner token.
// Only what values, texts and the script exception need so far: making an
// array, counting references, the owner rule and plain element access.
// Growth, copy-on-write writes and the index error record come with the
// array built-ins.

#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Value.h"

constexpr uint32_t ARRAY_FLAG_IMMUTABLE = 1u << 0;

class RefDynamicArrayOfRValue : public ZBObjectBase {
public:
    RefDynamicArrayOfRValue();
    ~RefDynamicArrayOfRValue() override;

    int32_t count = 0;        // references held by values; decides copy-on-write only
    uint32_t arrayFlags = 0;  // ARRAY_FLAG_*
    RValue* elements = nullptr;
    void* owner = nullptr;    // owner token, null until first recorded
    int32_t length = 0;
};

// The process-wide current array owner that compiled functions set to their self.
extern void* g_CurrentArrayOwner;

// A new array of `length` undefined elements, count `count`, no owner,
// registered with the collector.
RefDynamicArrayOfRValue* NewArrayObject(int32_t length, int32_t count);
// Makes v (released first) an array value holding a new array of `length`
// undefined elements; the value holds the array's single count.
RefDynamicArrayOfRValue* SetArrayValue(RValue* v, int32_t length);

void ArrayAddRef(RefDynamicArrayOfRValue* a);
void ArrayRelease(RefDynamicArrayOfRValue* a);
void ArraySetOwnerIfNone(RefDynamicArrayOfRValue* a);

// Element i, or null for a non-array, a null array or an index outside
// 0..length-1. An unset value raises "ARRAY argument is unset".
RValue* ArrayElementOfValue(const RValue* v, int32_t i);
