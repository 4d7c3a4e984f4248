#pragma once
// CDS_List: a growable array of value cells addressed by position.
// Positions between the count and the capacity keep what they last held
// (the real 0 when never used or vacated by Delete, undefined after Clear);
// SetAt beyond the count makes them part of the list as they are.

#include "engine/Files/Support/Support_DsCommon.h"

#include <cstdint>

class CDS_List : public DsProxyHolder {
public:
    CDS_List() = default;
    // Clear (owned children destroyed), then the storage is freed.
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    void Add(const RValue* value);
    // 0 <= index <= count; anything else does nothing.
    void Insert(int32_t index, const RValue* value);
    // Stores at index, growing the list; a negative index raises an error.
    // outPrevious (when given) receives a copy of what the position held.
    void SetAt(int32_t index, const RValue* value, RValue* outPrevious);
    // 0 <= index < count; anything else does nothing.
    void Replace(int32_t index, const RValue* value);
    void Delete(int32_t index);
    // The cell, or null outside 0..count-1.
    RValue* ItemAt(int32_t index) { return (index >= 0 && index < m_count) ? &m_elements[index] : nullptr; }
    const RValue* ItemAt(int32_t index) const {
        return (index >= 0 && index < m_count) ? &m_elements[index] : nullptr;
    }
    // Lowest position equal to value, or -1.
    int32_t FindIndex(const RValue* value) const;
    void Sort(bool ascending);
    void Shuffle();
    // Owned children destroyed; capacity and storage stay.
    void Clear();
    // Null other: Clear. Owned children are shared with other afterwards.
    void CopyFrom(const CDS_List* other);
    int32_t Size() const { return m_count; }

    int32_t Capacity() const { return m_capacity; }
    // Storage below the capacity (for the text form and the collector).
    RValue* Storage() const { return m_elements; }
    // Replaces the whole content by count cells read by the caller: the
    // storage is sized to exactly count cells, all the real 0.
    RValue* ResetStorage(int32_t count);

    // Set while this list is being cleared or destroyed, so an owned cycle
    // that leads back here stops.
    uint32_t m_destroyGuard = 0;

private:
    void Reserve(int32_t capacity);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_elements = nullptr;
};
