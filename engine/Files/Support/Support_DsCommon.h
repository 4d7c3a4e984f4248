#pragma once
// What every data-structure container shares: the kind numbers, the
// owned-child marks, the comparison precision, the collector proxy and the
// one way of storing a value into a cell.
//
// [SECTION] Kinds, marks and precision
// [SECTION] Collector proxy
// [SECTION] Storing cells
// [SECTION] Sorting

#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Support/Support_Services.h"

#include <cstdint>
#include <utility>

// [SECTION] Kinds, marks and precision
// Shared with ds_exists and with the proxy's structure kind.
enum DsKind : int32_t {
    DS_KIND_DETACHED = -1,
    DS_KIND_MAP = 1,
    DS_KIND_LIST = 2,
    DS_KIND_STACK = 3,
    DS_KIND_QUEUE = 4,
    DS_KIND_GRID = 5,
    DS_KIND_PRIORITY = 6,
};

// Top bits of a stored cell's kind word: the cell's number is the index of
// a map (bit 31) or list (bit 30) that this container owns. Everything that
// reads only the low 24 bits still sees a number.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// Single cells handed back to scripts lose the whole top byte.
inline void DsStripMarks(RValue* v) { v->kind &= KIND_MASK; }

// The precision of every container comparison; ds_set_precision sets it.
constexpr double DS_DEFAULT_PRECISION = 1e-08;
extern double g_DsPrecision;

inline int32_t DsCompare(const RValue& a, const RValue& b) { return CompareValues(&a, &b, g_DsPrecision, false); }

// Arrays, structs and methods, accessors: the kinds the collector reaches.
inline bool DsIsCollectedKind(uint32_t kindWord) {
    const uint32_t kind = kindWord & KIND_MASK;
    return kind <= 11 && ((0x844u >> kind) & 1) != 0;
}

// [SECTION] Collector proxy
class DS_GCProxy;

// The part of every container that the proxy and the store protocol use.
class DsProxyHolder {
public:
    DS_GCProxy* Proxy() const { return m_proxy; }
    // Creates the proxy on first need.
    DS_GCProxy* EnsureProxy(int32_t kind);
    // Forgets the proxy; the collector reclaims it later.
    void DetachProxy();

private:
    friend class DS_GCProxy;
    DS_GCProxy* m_proxy = nullptr;
};

// Stands in the collector's world for one container, so that the arrays and
// structs it holds stay reachable. A detached proxy marks nothing.
class DS_GCProxy final : public ZBObjectBase {
public:
    DS_GCProxy(int32_t kind, DsProxyHolder* structure);
    ~DS_GCProxy() override;

    int32_t StructureKind() const { return m_kind; }
    DsProxyHolder* Structure() const { return m_structure; }
    void Detach();

    // Every value the structure holds, as the collector must reach them.
    void ForEachHeldValue(void (*visit)(const RValue* value, void* context), void* context) const;
    // The collector's mark step for the structure's values.
    void MarkChildren() const;
    bool Mark(uint32_t* markBits, int32_t bitCount) override;

private:
    int32_t m_kind;
    DsProxyHolder* m_structure;
};

// [SECTION] Storing cells
// Copies value into cell, whose content holds no reference (fresh or vacated
// storage): the whole kind word and flags travel, the reference is taken.
inline void DsCopyIntoFresh(RValue* cell, const RValue* value) {
    cell->kind = value->kind;
    cell->flags = value->flags;
    if (HoldsReference(*value))
        CopyValueReference(cell, value);
    else
        cell->bits = value->bits;
}

// The store into a cell that holds no reference, for a collected value: the
// proxy is made and on top of the root stack while the write barrier runs.
void DsStoreCollected(DsProxyHolder* holder, int32_t kind, RValue* cell, const RValue* value);

// The store protocol into a cell that holds no reference. Numbers and texts
// meet no write barrier and skip the root stack.
inline void DsStoreFresh(DsProxyHolder* holder, int32_t kind, RValue* cell, const RValue* value) {
    if (DsIsCollectedKind(value->kind))
        DsStoreCollected(holder, kind, cell, value);
    else
        DsCopyIntoFresh(cell, value);
}

// The same over a cell whose old content is released.
void DsStore(DsProxyHolder* holder, int32_t kind, RValue* cell, const RValue* value);

// A vacated cell: the real 0, no reference.
inline void DsSetRealZero(RValue* cell) { *cell = MakeReal(0.0); }

// Grows a cell array from oldCount to newCount cells; new cells are the real 0.
RValue* DsGrowCells(RValue* cells, int32_t oldCount, int32_t newCount);

// [SECTION] Sorting
// Unstable in-place sort by compare(a, b) < 0: three-way partitions down to
// single elements, so values that do not form one order (mixed kinds, NaN)
// still meet the pivot and every step shrinks the range.
template <class T, class Compare>
void DsQuickSort(T* items, int32_t count, Compare compare, int32_t depth = 0) {
    while (count > 1) {
        if (depth > 64) {
            for (int32_t i = 1; i < count; ++i)
                for (int32_t j = i; j > 0 && compare(items[j], items[j - 1]) < 0; --j) std::swap(items[j], items[j - 1]);
            return;
        }
        std::swap(items[0], items[count / 2]);
        const T pivot = items[0];
        int32_t lt = 0;
        int32_t i = 1;
        int32_t gt = count - 1;
        // items[0..lt) < pivot, [lt..i) equal, (gt..count) greater.
        while (i <= gt) {
            const int32_t c = compare(items[i], pivot);
            if (c < 0)
                std::swap(items[lt++], items[i++]);
            else if (c > 0)
                std::swap(items[i], items[gt--]);
            else
                ++i;
        }
        const int32_t left = lt;
        const int32_t right = count - 1 - gt;
        ++depth;
        if (left < right) {
            DsQuickSort(items, left, compare, depth);
            items += gt + 1;
            count = right;
        } else {
            DsQuickSort(items + gt + 1, right, compare, depth);
            count = left;
        }
    }
}
