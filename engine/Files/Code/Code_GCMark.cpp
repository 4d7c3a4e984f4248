// The marking operations of collected objects and the dispose-method lookup.
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GCInternal.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_VariableNames.h"

namespace {

void set_mark_bit(ZBObjectBase* obj, uint32_t* markBits, int32_t bitCount) {
    const int32_t i = obj->tableIndex;
    if (i >= 0 && i < bitCount) markBits[i / 32] |= 1u << (i & 31);
}

void queue_held(const RValue& v) { gc_mark_value(v); }

}  // namespace

bool ZBObjectBase::Mark(uint32_t* markBits, int32_t bitCount) {
    GCState& g = gc();
    if (!g.markForced && generation > g.markCeiling) return false;
    if (lastMarked == g.collectionNumber) return false;
    lastMarked = g.collectionNumber;
    ++g.markedCount;
    objectFlags &= ~OBJECT_FLAG_DISPOSED;
    set_mark_bit(this, markBits, bitCount);

    GCQueueForMark(prototype, false);
    if (members != nullptr) members->ForEach([](const MemberMap::Entry& e) { queue_held(*e.value); });
    for (uint32_t i = 0; slots != nullptr && i < slotCount; ++i) queue_held(slots[i]);
    // The weak references in the list are not marked: one that nothing else
    // holds goes, and leaves the list, while its target lives on.
    return true;
}

bool ZBObjectBase::MarkSelf(uint32_t* markBits, int32_t bitCount) {
    GCState& g = gc();
    if (lastMarked == g.collectionNumber) return false;
    lastMarked = g.collectionNumber;
    set_mark_bit(this, markBits, bitCount);
    return true;
}

void ZBObjectBase::MarkChildren(uint32_t* markBits, int32_t bitCount) {
    auto mark_held = [markBits, bitCount](const RValue& v) {
        const uint32_t kind = KindOf(v);
        if ((kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && v.obj != nullptr) v.obj->MarkSelf(markBits, bitCount);
    };
    if (prototype != nullptr) prototype->MarkSelf(markBits, bitCount);
    if (members != nullptr) members->ForEach([&](const MemberMap::Entry& e) { mark_held(*e.value); });
    for (uint32_t i = 0; slots != nullptr && i < slotCount; ++i) mark_held(slots[i]);
}

void gc_mark_elements(RefDynamicArrayOfRValue* array, int32_t from) {
    const int32_t end = array->length - from > MARK_ELEMENTS_PER_ENTRY ? from + MARK_ELEMENTS_PER_ENTRY : array->length;
    for (int32_t i = from; i < end; ++i) gc_mark_value(array->elements[i]);
    if (end >= array->length) return;
    // The array is marked already; stores into it meanwhile pass the barrier.
    GCState& g = gc();
    array->objectFlags |= OBJECT_FLAG_QUEUED;
    g.queue.push_back({array, g.markForced, end});
}

void ZBObjectBase::GetDisposeMethod(RValue* result) {
    *result = MakeUnset();
    if (!GCMainLoopRunning()) return;
    const int32_t id = FindVariableId("@@Dispose@@");
    if (id < 0) return;
    if (const RValue* member = GetMemberById(this, id)) CopyValue(result, member);
}
