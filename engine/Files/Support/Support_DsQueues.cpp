#include "engine/Files/Support/Support_DsQueues.h"

#include "engine/Files/Code/Code_GC.h"
#include "engine/Platform/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace {

void release_cells(RValue* cells, int32_t count) {
    for (int32_t i = 0; i < count; ++i) FreeValue(&cells[i]);
}

// Storage of exactly count cells copied from source (no proxy change).
RValue* copy_storage(RValue* own, int32_t ownCapacity, const RValue* source, int32_t count) {
    release_cells(own, ownCapacity);
    MemFree(own);
    if (count <= 0) return nullptr;
    RValue* cells = DsGrowCells(nullptr, 0, count);
    for (int32_t i = 0; i < count; ++i) DsCopyIntoFresh(&cells[i], &source[i]);
    return cells;
}

// Out takes over the cell's reference; the cell is left holding none.
void hand_out(RValue* cell, RValue* out) {
    FreeValue(out);
    *out = *cell;
    ResetValue(cell);
}

}  // namespace

// [SECTION] CDS_Stack

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value) {
    if (m_count >= m_capacity) {
        m_elements = DsGrowCells(m_elements, m_capacity, m_count + 16);
        m_capacity = m_count + 16;
    }
    DsStoreFresh(this, DS_KIND_STACK, &m_elements[m_count], value);
    ++m_count;
}

bool CDS_Stack::Pop(RValue* out) {
    if (m_count == 0) return false;
    --m_count;
    hand_out(&m_elements[m_count], out);
    return true;
}

void CDS_Stack::Clear() {
    release_cells(m_elements, m_count);
    MemFree(m_elements);
    m_elements = nullptr;
    m_count = 0;
    m_capacity = 0;
    DetachProxy();
}

void CDS_Stack::CopyFrom(const CDS_Stack* other) {
    if (other == this || other == nullptr) return;
    if (other->Proxy() != nullptr) EnsureProxy(DS_KIND_STACK);
    {
        const GCRootScope root(Proxy());
        m_elements = copy_storage(m_elements, m_capacity, other->m_elements, other->m_capacity);
    }
    m_capacity = other->m_capacity;
    m_count = other->m_count;
}

RValue* CDS_Stack::ResetStorage(int32_t count) {
    Clear();
    if (count > 0) {
        m_elements = DsGrowCells(nullptr, 0, count);
        m_capacity = count;
        m_count = count;
    }
    return m_elements;
}

// [SECTION] CDS_Queue

CDS_Queue::~CDS_Queue() {
    Clear();
    MemFree(m_elements);
}

void CDS_Queue::Enqueue(const RValue* value) {
    if (m_tail >= m_capacity) {
        m_elements = DsGrowCells(m_elements, m_capacity, m_tail + 16);
        m_capacity = m_tail + 16;
    }
    DsStoreFresh(this, DS_KIND_QUEUE, &m_elements[m_tail], value);
    ++m_tail;
}

bool CDS_Queue::Dequeue(RValue* out) {
    if (m_head == m_tail) return false;
    hand_out(&m_elements[m_head], out);
    ++m_head;
    // Steady enqueue and dequeue must not grow the storage without bound.
    if (m_head > 16 && m_head > m_tail / 2) {
        const int32_t held = m_tail - m_head;
        std::memmove(&m_elements[0], &m_elements[m_head], sizeof(RValue) * static_cast<size_t>(held));
        for (int32_t i = held; i < m_tail; ++i) ResetValue(&m_elements[i]);
        m_tail = held;
        m_head = 0;
    }
    return true;
}

void CDS_Queue::Clear() {
    release_cells(m_elements, m_capacity);
    m_head = 0;
    m_tail = 0;
    m_capacity = 0;
    DetachProxy();
}

void CDS_Queue::CopyFrom(const CDS_Queue* other) {
    if (other == this || other == nullptr) return;
    if (other->Proxy() != nullptr) EnsureProxy(DS_KIND_QUEUE);
    {
        const GCRootScope root(Proxy());
        m_elements = copy_storage(m_elements, m_capacity, other->m_elements, other->m_capacity);
    }
    m_capacity = other->m_capacity;
    m_head = other->m_head;
    m_tail = other->m_tail;
}

RValue* CDS_Queue::ResetStorage(int32_t slotCount, int32_t head, int32_t tail) {
    Clear();
    MemFree(m_elements);
    m_elements = slotCount > 0 ? DsGrowCells(nullptr, 0, slotCount) : nullptr;
    m_capacity = std::max(slotCount, 0);
    // Positions from a text are trusted only as far as the storage reaches.
    m_tail = std::clamp(tail, 0, m_capacity);
    m_head = std::clamp(head, 0, m_tail);
    return m_elements;
}

// [SECTION] CDS_Priority

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    if (m_count >= m_valueCapacity) {
        const int32_t capacity = m_count + 16;
        m_values = DsGrowCells(m_values, m_valueCapacity, capacity);
        m_priorities = DsGrowCells(m_priorities, m_priorityCapacity, capacity);
        m_valueCapacity = capacity;
        m_priorityCapacity = capacity;
    }
    DsStoreFresh(this, DS_KIND_PRIORITY, &m_values[m_count], value);
    DsStoreFresh(this, DS_KIND_PRIORITY, &m_priorities[m_count], priority);
    ++m_count;
}

int32_t CDS_Priority::Extreme(int32_t sign) const {
    if (m_count == 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < m_count; ++i) {
        const int32_t c = DsCompare(m_priorities[i], m_priorities[best]);
        if (sign > 0 ? c > 0 : c < 0) best = i;
    }
    return best;
}

int32_t CDS_Priority::FindPosition(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (DsCompare(m_values[i], *value) == 0) return i;
    return -1;
}

void CDS_Priority::RemoveAt(int32_t position) {
    FreeValue(&m_values[position]);
    FreeValue(&m_priorities[position]);
    const int32_t last = m_count - 1;
    if (position != last) {
        m_values[position] = m_values[last];
        m_priorities[position] = m_priorities[last];
        ResetValue(&m_values[last]);
        ResetValue(&m_priorities[last]);
    }
    m_count = last;
}

const RValue* CDS_Priority::FindMax() const {
    const int32_t i = Extreme(1);
    return i >= 0 ? &m_values[i] : nullptr;
}

const RValue* CDS_Priority::FindMin() const {
    const int32_t i = Extreme(-1);
    return i >= 0 ? &m_values[i] : nullptr;
}

void CDS_Priority::DeleteMax(RValue* out) {
    FreeValue(out);
    *out = MakeReal(0.0);
    const int32_t i = Extreme(1);
    if (i < 0) return;
    CopyValue(out, &m_values[i]);
    RemoveAt(i);
}

void CDS_Priority::DeleteMin(RValue* out) {
    FreeValue(out);
    *out = MakeReal(0.0);
    const int32_t i = Extreme(-1);
    if (i < 0) return;
    CopyValue(out, &m_values[i]);
    RemoveAt(i);
}

void CDS_Priority::DeleteValue(const RValue* value) {
    const int32_t i = FindPosition(value);
    if (i >= 0) RemoveAt(i);
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
    const int32_t i = FindPosition(value);
    if (i >= 0) DsStore(this, DS_KIND_PRIORITY, &m_priorities[i], priority);
}

const RValue* CDS_Priority::FindPriority(const RValue* value) const {
    const int32_t i = FindPosition(value);
    return i >= 0 ? &m_priorities[i] : nullptr;
}

void CDS_Priority::Clear() {
    release_cells(m_values, m_valueCapacity);
    release_cells(m_priorities, m_priorityCapacity);
    MemFree(m_values);
    MemFree(m_priorities);
    m_values = nullptr;
    m_priorities = nullptr;
    m_valueCapacity = 0;
    m_priorityCapacity = 0;
    m_count = 0;
    DetachProxy();
}

void CDS_Priority::CopyFrom(const CDS_Priority* other) {
    if (other == this || other == nullptr) return;
    if (other->Proxy() != nullptr) EnsureProxy(DS_KIND_PRIORITY);
    {
        const GCRootScope root(Proxy());
        m_values = copy_storage(m_values, m_valueCapacity, other->m_values, other->m_valueCapacity);
        m_priorities = copy_storage(m_priorities, m_priorityCapacity, other->m_priorities, other->m_priorityCapacity);
    }
    m_valueCapacity = other->m_valueCapacity;
    m_priorityCapacity = other->m_priorityCapacity;
    m_count = other->m_count;
}

void CDS_Priority::ResetStorage(int32_t count, RValue** outValues, RValue** outPriorities) {
    Clear();
    if (count > 0) {
        m_values = DsGrowCells(nullptr, 0, count);
        m_priorities = DsGrowCells(nullptr, 0, count);
        m_valueCapacity = count;
        m_priorityCapacity = count;
        m_count = count;
    }
    *outValues = m_values;
    *outPriorities = m_priorities;
}
