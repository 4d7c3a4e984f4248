// Value cells of object members: the quick chain of returned cells in front
// of the memory manager's value-cell pool, and the collector's count of
// free cell bytes.
#include "engine/Files/Code/Code_Object.h"

#include "engine/Platform/MemoryManager.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KOVLA_CELL_ASAN 1
#endif

namespace {

constexpr int VALUE_CELL_POOL = 8;  // position of the value-cell pool in the pool table

// Cells on the quick chain are linked through their payload word. Main
// thread only; the count is read by the memory totals from any thread.
RValue* g_quickChain = nullptr;
std::atomic<int32_t> g_quickChainCount{0};

#ifdef KOVLA_CELL_ASAN
// A returned cell is poisoned so that a member read after its free is caught.
void poison_cell(RValue* cell) { __asan_poison_memory_region(cell, sizeof(RValue)); }
void unpoison_cell(RValue* cell) { __asan_unpoison_memory_region(cell, sizeof(RValue)); }
__attribute__((no_sanitize("address"))) RValue* next_of(const RValue* cell) {
    return static_cast<RValue*>(cell->ptr);
}
#else
void poison_cell(RValue*) {}
void unpoison_cell(RValue*) {}
RValue* next_of(const RValue* cell) { return static_cast<RValue*>(cell->ptr); }
#endif

}  // namespace

void* MemberMap::operator new(size_t size) { return MemAlloc(size, __FILE__, __LINE__, true); }

void MemberMap::operator delete(void* p) { MemFree(p); }

RValue* AllocValueCell() {
    RValue* cell = g_quickChain;
    if (cell != nullptr) {
        unpoison_cell(cell);
        g_quickChain = next_of(cell);
        g_quickChainCount.fetch_sub(1, std::memory_order_relaxed);
    } else {
        cell = static_cast<RValue*>(MemAllocValueCell());
    }
    cell->bits = 0;
    cell->flags = 0;
    cell->kind = VALUE_UNSET;
    return cell;
}

void FreeValueCell(RValue* cell) {
    cell->ptr = g_quickChain;
    g_quickChain = cell;
    g_quickChainCount.fetch_add(1, std::memory_order_relaxed);
    poison_cell(cell);
}

void SpliceIntoQuickChain(RValue* first, RValue* last, int32_t count) {
    if (first == nullptr) return;
    for (RValue* c = first;; c = next_of(c)) {
        poison_cell(c);
        if (c == last) break;
    }
    // The last cell's link is written while poisoned: unpoison it for the store.
    unpoison_cell(last);
    last->ptr = g_quickChain;
    poison_cell(last);
    g_quickChain = first;
    g_quickChainCount.fetch_add(count, std::memory_order_relaxed);
}

int32_t QuickChainCellCount() { return g_quickChainCount.load(std::memory_order_relaxed); }

void DrainQuickChain() {
    while (g_quickChain != nullptr) {
        RValue* cell = g_quickChain;
        unpoison_cell(cell);
        g_quickChain = next_of(cell);
        MemFreeValueCell(cell);
    }
    g_quickChainCount.store(0, std::memory_order_relaxed);
}

int64_t GCCellBytes() {
    const int64_t poolFree = MemGetPoolStats(VALUE_CELL_POOL).freeCount;
    return 16 * (poolFree + QuickChainCellCount());
}
