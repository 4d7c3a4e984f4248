#pragma once
// Stacks, queues and priority queues of value cells. None has owned
// children. A position a removal frees holds no reference afterwards.
//
// [SECTION] CDS_Stack
// [SECTION] CDS_Queue
// [SECTION] CDS_Priority

#include "engine/Files/Support/Support_DsCommon.h"

#include <cstdint>

// [SECTION] CDS_Stack
class CDS_Stack : public DsProxyHolder {
public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    void Push(const RValue* value);
    // False when empty; else out takes over the top value.
    bool Pop(RValue* out);
    // The top cell, or null.
    const RValue* Top() const { return m_count > 0 ? &m_elements[m_count - 1] : nullptr; }
    void Clear();
    void CopyFrom(const CDS_Stack* other);
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    // Bottom first; the text reader sizes the storage to exactly count.
    const RValue* Storage() const { return m_elements; }
    RValue* ResetStorage(int32_t count);

private:
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_elements = nullptr;
};

// [SECTION] CDS_Queue
class CDS_Queue : public DsProxyHolder {
public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    void Enqueue(const RValue* value);
    // False when empty; else out takes over the oldest value.
    bool Dequeue(RValue* out);
    const RValue* Head() const { return m_head < m_tail ? &m_elements[m_head] : nullptr; }
    const RValue* Tail() const { return m_head < m_tail ? &m_elements[m_tail - 1] : nullptr; }
    // The storage stays for reuse.
    void Clear();
    void CopyFrom(const CDS_Queue* other);
    int32_t Size() const { return m_tail - m_head; }
    bool Empty() const { return m_head == m_tail; }

    int32_t HeadPosition() const { return m_head; }
    int32_t TailPosition() const { return m_tail; }
    int32_t Capacity() const { return m_capacity; }
    const RValue* Storage() const { return m_elements; }
    // For the text reader: slotCount cells (the real 0) and the positions,
    // kept inside the storage.
    RValue* ResetStorage(int32_t slotCount, int32_t head, int32_t tail);

private:
    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_elements = nullptr;
};

// [SECTION] CDS_Priority
// Unsorted pairs: adding is constant time, every search is a linear scan.
// Among equal priorities the lowest position wins; a removal moves the last
// pair into the freed position.
class CDS_Priority : public DsProxyHolder {
public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const RValue* value, const RValue* priority);
    const RValue* FindMax() const;
    const RValue* FindMin() const;
    // out is the real 0 for an empty queue.
    void DeleteMax(RValue* out);
    void DeleteMin(RValue* out);
    void DeleteValue(const RValue* value);
    void ChangePriority(const RValue* value, const RValue* priority);
    const RValue* FindPriority(const RValue* value) const;
    void Clear();
    void CopyFrom(const CDS_Priority* other);
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    int32_t ValueCapacity() const { return m_valueCapacity; }
    int32_t PriorityCapacity() const { return m_priorityCapacity; }
    const RValue* Values() const { return m_values; }
    const RValue* Priorities() const { return m_priorities; }
    // For the text reader: count pairs of the real 0, both storages exactly count.
    void ResetStorage(int32_t count, RValue** outValues, RValue** outPriorities);

private:
    int32_t Extreme(int32_t sign) const;
    int32_t FindPosition(const RValue* value) const;
    void RemoveAt(int32_t position);

    int32_t m_count = 0;
    int32_t m_valueCapacity = 0;
    RValue* m_values = nullptr;
    int32_t m_priorityCapacity = 0;
    RValue* m_priorities = nullptr;
};
