#pragma once
// Script arrays: the array record, the owner token and copy-on-write,
// element reads and writes with growth, immutability, the index error
// record and elements backed by property objects.
//
// [SECTION] The array record
// [SECTION] Process-wide array state
// [SECTION] Making, counting and copying arrays
// [SECTION] Element reads and writes

#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Value.h"

// [SECTION] The array record
constexpr uint32_t ARRAY_FLAG_IMMUTABLE = 1u << 0;

class RefDynamicArrayOfRValue : public ZBObjectBase {
public:
    RefDynamicArrayOfRValue();
    ~RefDynamicArrayOfRValue() override;

    bool Mark(uint32_t* markBits, int32_t bitCount) override;
    void Free(bool keepMap) override;
    bool FreeDeferred(bool keepMap, ReleaseList* list) override;
    // Every element released and set undefined; the storage freed.
    void ReleaseElements();

    int32_t count = 0;        // references held by values; decides copy-on-write only
    uint32_t arrayFlags = 0;  // ARRAY_FLAG_*
    RValue* elements = nullptr;
    void* owner = nullptr;    // owner token, null until first recorded
    int32_t length = 0;
};

// [SECTION] Process-wide array state
// The current array owner that compiled functions set to their self.
extern void* g_CurrentArrayOwner;
// Copy-on-write switch: on unless the game data turns it off.
extern bool g_ArrayCopyOnWrite;
// Set by reference-mode reads to the array whose element was handed out.
extern RefDynamicArrayOfRValue* g_LastArrayContainer;
// The object whose member the variable-access layer is reading or writing;
// reference-mode reads that make or copy an array apply the write barrier
// against it (the global struct when null).
extern ZBObjectBase* g_ArrayMemberContainer;

// The index value that means "the variable itself, not an element".
constexpr int32_t ARRAY_NO_INDEX = static_cast<int32_t>(0x80000000u);

// Filled by element reads and writes whose index is negative or, for reads,
// not below the length; the variable-access layer turns it into its message.
struct ArrayIndexError {
    bool error;
    int32_t index;
    int32_t secondIndex;  // 0
    int32_t length;       // 0 when the target is not an array
    int32_t marker;       // -1
};
extern ArrayIndexError g_ArrayIndexError;
void ClearArrayIndexError();

// [SECTION] Making, counting and copying arrays
// A new empty array, registered, count 1, no owner.
RefDynamicArrayOfRValue* NewArrayObject();
// A new array of `length` undefined elements with the given count.
RefDynamicArrayOfRValue* NewArrayObject(int32_t length, int32_t count);
// Makes v (released first) an array value holding a new array of `length`
// undefined elements; the value holds the array's single count.
RefDynamicArrayOfRValue* SetArrayValue(RValue* v, int32_t length);

void ArrayAddRef(RefDynamicArrayOfRValue* a);
void ArrayRelease(RefDynamicArrayOfRValue* a);
void ArraySetOwnerIfNone(RefDynamicArrayOfRValue* a);
inline int32_t ArrayLength(const RefDynamicArrayOfRValue* a) { return a->length; }
inline RValue* ArrayElementAddr(RefDynamicArrayOfRValue* a, int32_t i) { return &a->elements[i]; }

// A copy with count 1 and the given owner, elements copied with their
// references; the source loses one count.
RefDynamicArrayOfRValue* CopyArrayForOwner(RefDynamicArrayOfRValue* source, void* owner);

// Element i, or null for a non-array, a null array or an index outside
// 0..length-1. An unset value raises "ARRAY argument is unset".
RValue* ArrayElementOfValue(const RValue* v, int32_t i);

// [SECTION] Element reads and writes
// Compiled code's element read: the element's address; the value itself
// for a non-array (after the error); null outside the bounds.
RValue* ArrayReadSlot(RValue* v, int32_t i);
// Compiled code's element write: makes, copies (copy-on-write) and grows
// the array as needed; null for a negative index.
RValue* ArrayWriteSlot(RValue* v, int32_t i);
// The general read of a variable (index ARRAY_NO_INDEX) or of its element.
// In reference mode the result is a ptr value holding the element's address.
bool ReadSlotValue(RValue* result, RValue* source, ZBObjectBase* self, int32_t index, bool referenceMode,
                   bool grow);
// The general store of value into a variable or into its element.
void WriteSlotValue(RValue* target, const RValue* value, ZBObjectBase* self, int32_t index);
// The store into element i of a value known to hold an array.
void ArraySetElement(RValue* arrayValue, const RValue* value, ZBObjectBase* self, int32_t index);
// Stores value into slot, through the setter when slot holds a property.
void AssignToSlot(RValue* slot, const RValue* value, ZBObjectBase* self, int32_t index);
