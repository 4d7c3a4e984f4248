#include "engine/Files/Support/Support_DsList.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"

#include <climits>
#include <cstring>

namespace {

// Cells SetAt adds beyond the position it writes.
constexpr int32_t SET_GROWTH = 16;

// Growth of Add: an eighth of the capacity, at least 16 cells.
int32_t add_increment(int32_t capacity) {
    const int32_t eighth = capacity / 8;
    return eighth > 16 ? eighth : 16;
}

}  // namespace

CDS_List::~CDS_List() {
    Clear();
    MemFree(m_elements);
    m_elements = nullptr;
    DetachProxy();
}

void CDS_List::Reserve(int32_t capacity) {
    m_elements = DsGrowCells(m_elements, m_capacity, capacity);
    m_capacity = capacity;
}

void CDS_List::Add(const RValue* value) {
    if (m_count >= m_capacity) Reserve(m_count + add_increment(m_capacity));
    DsStoreFresh(this, DS_KIND_LIST, &m_elements[m_count], value);
    ++m_count;
}

void CDS_List::Insert(int32_t index, const RValue* value) {
    if (index < 0 || index > m_count) return;
    if (m_count >= m_capacity) Reserve(m_count + 16);
    // Whole cells move; references stay with them.
    std::memmove(&m_elements[index + 1], &m_elements[index], sizeof(RValue) * static_cast<size_t>(m_count - index));
    DsStoreFresh(this, DS_KIND_LIST, &m_elements[index], value);
    ++m_count;
}

void CDS_List::SetAt(int32_t index, const RValue* value, RValue* outPrevious) {
    if (index < 0) {
        ReportRuntimeError("DS_LIST index is negative (%d)\n", index);
        return;
    }
    // Past here the grown count would not fit in 32 bits: no list can hold it.
    if (index > INT32_MAX - 1 - SET_GROWTH) {
        const auto bytes = (static_cast<unsigned long long>(index) + 1 + SET_GROWTH) * sizeof(RValue);
        ReportRuntimeError("Memory allocation failed: Attempting to allocate %llu bytes\n", bytes);
        return;
    }
    if (index >= m_count) m_count = index + 1;
    if (m_count >= m_capacity) Reserve(m_count + SET_GROWTH);
    RValue* cell = &m_elements[index];
    if (outPrevious != nullptr) CopyValue(outPrevious, cell);
    // An owned child the old cell marked stays alive.
    DsStore(this, DS_KIND_LIST, cell, value);
}

void CDS_List::Replace(int32_t index, const RValue* value) {
    if (index < 0 || index >= m_count) return;
    DsStore(this, DS_KIND_LIST, &m_elements[index], value);
}

void CDS_List::Delete(int32_t index) {
    if (index < 0 || index >= m_count) return;
    FreeValue(&m_elements[index]);
    std::memmove(&m_elements[index], &m_elements[index + 1],
                 sizeof(RValue) * static_cast<size_t>(m_count - index - 1));
    DsSetRealZero(&m_elements[m_count - 1]);
    --m_count;
}

int32_t CDS_List::FindIndex(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (DsCompare(m_elements[i], *value) == 0) return i;
    return -1;
}

void CDS_List::Sort(bool ascending) {
    const int32_t direction = ascending ? 1 : -1;
    // A pair that cannot be ordered counts as "less" before the direction applies.
    DsQuickSort(m_elements, m_count, [direction](const RValue& a, const RValue& b) {
        const int32_t c = DsCompare(a, b);
        return (c == -2 ? -1 : c) * direction;
    });
}

void CDS_List::Shuffle() {
    if (m_count <= 0) return;
    const int64_t swaps = static_cast<int64_t>(m_count) * 8;
    for (int64_t n = 0; n < swaps; ++n) {
        const int32_t i = RandomBelow(m_count);
        const int32_t j = RandomBelow(m_count);
        if (i < 0 || i >= m_count) {
            g_DebugConsole->Output("ind1=%d", i);
            continue;
        }
        if (j < 0 || j >= m_count) {
            g_DebugConsole->Output("ind2=%d", j);
            continue;
        }
        std::swap(m_elements[i], m_elements[j]);
    }
}

void CDS_List::Clear() {
    DsLockGuard lock;
    ++m_destroyGuard;
    for (int32_t i = 0; i < m_count; ++i) {
        RValue* cell = &m_elements[i];
        if ((cell->kind & DS_MARKS) != 0) {
            DsDestroyOwnedChild(cell);
            cell->kind &= ~DS_MARKS;
        }
        FreeValue(cell);
    }
    m_count = 0;
    --m_destroyGuard;
    DetachProxy();
}

void CDS_List::CopyFrom(const CDS_List* other) {
    if (other == nullptr) {
        Clear();
        return;
    }
    if (other == this) return;
    for (int32_t i = 0; i < m_count; ++i) FreeValue(&m_elements[i]);
    m_count = other->m_count;
    // Positions past our old count hold no reference; past the new capacity
    // nothing survives.
    if (other->m_capacity > 0) {
        m_elements = DsGrowCells(m_elements, m_capacity, other->m_capacity);
    } else {
        MemFree(m_elements);
        m_elements = nullptr;
    }
    m_capacity = other->m_capacity;
    if (other->Proxy() != nullptr) EnsureProxy(DS_KIND_LIST);
    const GCRootScope root(Proxy());
    for (int32_t i = 0; i < m_capacity; ++i) DsCopyIntoFresh(&m_elements[i], &other->m_elements[i]);
}

RValue* CDS_List::ResetStorage(int32_t count) {
    Clear();
    MemFree(m_elements);
    m_elements = nullptr;
    m_capacity = 0;
    if (count > 0) Reserve(count);
    m_count = m_capacity;
    return m_elements;
}
