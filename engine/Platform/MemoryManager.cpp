#include "engine/Platform/MemoryManager.h"

#include "engine/Files/Code/Code_Console.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

// [SECTION] Index
// - Sanitizer support: poisoning of free pool memory, unchecked header reads
// - Lock and switches
// - Tracked blocks: the 32-byte header and the aligned marker
// - Page table: sorted page ranges of the indexed pools
// - Pools: CBucketBase, CBucket and the ten pool objects
// - Allocation, free, reallocation
// - Totals and reports
// - Value-cell and interpreter-stack pools, pool figures
// - JSON library hooks
// - Growable text buffer

#if defined(__SANITIZE_ADDRESS__)
#define KOVLA_MEM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVLA_MEM_ASAN 1
#endif
#endif

#ifdef KOVLA_MEM_ASAN
#include <sanitizer/asan_interface.h>
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// Header probes read bytes in front of pointers that may be foreign blocks,
// i.e. inside the allocator's red zones; those reads are deliberate.
#define MEM_UNCHECKED_READ __attribute__((no_sanitize("address")))
#else
#define MEM_UNCHECKED_READ
#endif

// Free value-cell bytes, counted by the collector (pool and quick chain).
int64_t GCCellBytes();

namespace {

// [SECTION] Sanitizer support

#ifdef KOVLA_MEM_ASAN
void poison(const void* p, size_t n) { __asan_poison_memory_region(p, n); }
void unpoison(const void* p, size_t n) { __asan_unpoison_memory_region(p, n); }
bool is_poisoned(const void* p) { return __asan_address_is_poisoned(p) != 0; }
#else
void poison(const void*, size_t) {}
void unpoison(const void*, size_t) {}
bool is_poisoned(const void*) { return false; }
#endif

struct __attribute__((packed, may_alias)) Word32 {
    uint32_t value;
};

MEM_UNCHECKED_READ uint32_t peek32(uintptr_t a) { return reinterpret_cast<const Word32*>(a)->value; }
void poke32(uintptr_t a, uint32_t v) { reinterpret_cast<Word32*>(a)->value = v; }

// Free-list links live in poisoned elements; only the manager reads them.
MEM_UNCHECKED_READ void* load_link(const void* element) { return *static_cast<void* const*>(element); }
void store_link(void* element, void* next) { *static_cast<void**>(element) = next; }

// [SECTION] Lock and switches

// The "MemoryManagerMutex": re-entrant, so an operation may call another.
// Never destroyed, because static destructors still free through us.
std::recursive_mutex& mem_lock() {
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    static std::recursive_mutex* lock = new (storage) std::recursive_mutex;
    return *lock;
}
using MemGuard = std::lock_guard<std::recursive_mutex>;

std::atomic<bool> g_poolsOn{false};
std::atomic<MemOutOfMemoryHandler> g_outOfMemoryHandler{nullptr};
bool g_poolCorrupted = false;

// [SECTION] Tracked blocks
//
// Header, relative to the pointer handed out:
//   -32  u64 0            -24  u32 size (low)
//   -20  u32 0xDEADC0DE   -16  u32 0xBAADB00B
//   -12  u32 size (high)   -8  u64 0 (never mistaken for the aligned marker)

constexpr size_t HEADER_BYTES = 32;
constexpr uint32_t GUARD_FIRST = 0xDEADC0DE;
constexpr uint32_t GUARD_SECOND = 0xBAADB00B;
constexpr uint32_t ALIGN_MARKER = 0x1234ABCD;
constexpr uint32_t ALIGN_DISTANCE_FLAG = 0x80000000u;
constexpr unsigned char PAGE_FILL = 0x78;

// The probes read up to 20 bytes in front of a pointer. Only when those bytes
// fall on another page can that page be unmapped (a foreign block at the very
// start of a mapping), so only then ask the kernel.
bool words_before_readable(uintptr_t p) {
    constexpr uintptr_t PROBE = 20;
    if ((p & 4095) >= PROBE) return true;
    if (p < 4096 + PROBE) return false;
    static const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>((p - PROBE) & ~(pageSize - 1)), 1, &resident) == 0;
}

bool is_tracked(uintptr_t p) {
    return words_before_readable(p) && peek32(p - 20) == GUARD_FIRST && peek32(p - 16) == GUARD_SECOND;
}

// The tracked block under an aligned pointer that carries the marker, or 0.
uintptr_t aligned_base(uintptr_t p) {
    if (!words_before_readable(p) || peek32(p - 8) != ALIGN_MARKER) return 0;
    const uint32_t word = peek32(p - 4);
    if ((word & ALIGN_DISTANCE_FLAG) == 0) return 0;
    const uintptr_t distance = word & ~ALIGN_DISTANCE_FLAG;
    if (distance < 8 || distance > p) return 0;
    return is_tracked(p - distance) ? p - distance : 0;
}

size_t tracked_size(uintptr_t p) {
    return static_cast<size_t>(peek32(p - 24)) | (static_cast<size_t>(peek32(p - 12)) << 32);
}

void* tracked_alloc(size_t size) {
    // Also keeps size + 32 from wrapping; the C runtime refuses more anyway.
    if (size > static_cast<size_t>(PTRDIFF_MAX) - HEADER_BYTES) return nullptr;
    auto* block = static_cast<unsigned char*>(malloc(size + HEADER_BYTES));
    if (!block) return nullptr;
    const auto p = reinterpret_cast<uintptr_t>(block) + HEADER_BYTES;
    memset(block, 0, HEADER_BYTES);
    poke32(p - 24, static_cast<uint32_t>(size));
    poke32(p - 20, GUARD_FIRST);
    poke32(p - 16, GUARD_SECOND);
    poke32(p - 12, static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32));
    return reinterpret_cast<void*>(p);
}

void tracked_free(uintptr_t p) { free(reinterpret_cast<void*>(p - HEADER_BYTES)); }

// Resizes in place where the C runtime can (large buffers grow by remapping
// instead of copying); bytes past the old size come back zeroed.
void* tracked_realloc(uintptr_t p, size_t oldSize, size_t newSize) {
    if (newSize > static_cast<size_t>(PTRDIFF_MAX) - HEADER_BYTES) return nullptr;
    auto* block = static_cast<unsigned char*>(realloc(reinterpret_cast<void*>(p - HEADER_BYTES), newSize + HEADER_BYTES));
    if (!block) return nullptr;
    const auto q = reinterpret_cast<uintptr_t>(block) + HEADER_BYTES;
    poke32(q - 24, static_cast<uint32_t>(newSize));
    poke32(q - 12, static_cast<uint32_t>(static_cast<uint64_t>(newSize) >> 32));
    if (newSize > oldSize) memset(block + HEADER_BYTES + oldSize, 0, newSize - oldSize);
    return reinterpret_cast<void*>(q);
}

// [SECTION] Page table

struct PageRange {
    uintptr_t first;
    uintptr_t last;
};

PageRange* g_pageTable = nullptr;
uint32_t g_pageTableCount = 0;
uint32_t g_pageTableCapacity = 0;

bool page_table_insert(uintptr_t first, uintptr_t last) {
    if (g_pageTableCount == g_pageTableCapacity) {
        const uint32_t capacity = g_pageTableCapacity ? g_pageTableCapacity + g_pageTableCapacity / 2 : 16;
        auto* grown = static_cast<PageRange*>(realloc(g_pageTable, capacity * sizeof(PageRange)));
        if (!grown) return false;
        g_pageTable = grown;
        g_pageTableCapacity = capacity;
    }
    uint32_t at = 0;
    while (at < g_pageTableCount && g_pageTable[at].first <= first) ++at;
    memmove(g_pageTable + at + 1, g_pageTable + at, (g_pageTableCount - at) * sizeof(PageRange));
    g_pageTable[at] = {first, last};
    ++g_pageTableCount;
    return true;
}

const PageRange* page_table_find(uintptr_t p) {
    uint32_t lo = 0;
    uint32_t hi = g_pageTableCount;
    while (lo < hi) {  // first range whose last byte is at or above p
        const uint32_t mid = lo + (hi - lo) / 2;
        if (g_pageTable[mid].last < p) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < g_pageTableCount && g_pageTable[lo].first <= p ? &g_pageTable[lo] : nullptr;
}

// [SECTION] Pools

[[noreturn]] void pool_fatal(const char* what, const void* p, uint32_t elementSize) {
    fprintf(stderr, "MemoryManager: %s %p (pool of %u-byte elements)\n", what, p, elementSize);
    abort();
}

}  // namespace

// Pools are static and never torn down, so no virtual destructor: a trivial
// one keeps them usable from other static destructors.
class CBucketBase {
public:
    virtual void Reset() = 0;
    virtual void Verify() = 0;
    virtual uint32_t ElementSize() const = 0;
    virtual bool Free(void* p) = 0;
    // True when p is the start of an element of the page at pageStart.
    virtual bool IsElement(uintptr_t pageStart, uintptr_t p) const = 0;

protected:
    constexpr CBucketBase() = default;
    ~CBucketBase() = default;
};

template <uint32_t Size, uint32_t PageBytes, bool Indexed>
class CBucket final : public CBucketBase {
    static_assert(std::has_single_bit(Size) && Size >= sizeof(void*));

public:
    static constexpr uint32_t PER_PAGE = PageBytes / Size - 1;
    // Indexed pages are tracked blocks: 16 header bytes (link, owner), then
    // elements aligned to their size. Unindexed pages start elements 32 in.
    static constexpr size_t PAGE_ALLOC = Indexed ? size_t{PageBytes} + Size + 16 : size_t{PageBytes} + 32;

    constexpr CBucket() = default;

    void Reset() override {
        m_pages = nullptr;
        m_freeHead = nullptr;
        m_inUse = 0;
        m_freeCount = 0;
        m_pageCount = 0;
    }

    void Verify() override {
        for (void* e = m_freeHead; e; e = load_link(e)) {
            const uintptr_t page = PageHolding(reinterpret_cast<uintptr_t>(e));
            if (!page || !IsElement(page, reinterpret_cast<uintptr_t>(e))) {
                g_poolCorrupted = true;
                pool_fatal("corrupt free list entry", e, Size);
            }
        }
    }

    uint32_t ElementSize() const override { return Size; }

    bool Free(void* p) override {
        // Under ASan a free element is poisoned; without it, the cheap check
        // still catches the common immediate repeat.
        if (p == m_freeHead || is_poisoned(p)) pool_fatal("double free of pool element", p, Size);
        store_link(p, m_freeHead);
        m_freeHead = p;
        --m_inUse;
        ++m_freeCount;
        poison(p, Size);
        return true;
    }

    bool IsElement(uintptr_t pageStart, uintptr_t p) const override {
        const uintptr_t first = FirstElement(pageStart);
        return p >= first && (p - first) % Size == 0 && (p - first) / Size < PER_PAGE;
    }

    // Pops an element, adding a page when the free list is dry; null when
    // the C runtime has nothing left.
    void* Take() {
        if (!m_freeHead && !AddPage()) return nullptr;
        void* e = m_freeHead;
        m_freeHead = load_link(e);
        unpoison(e, Size);
        ++m_inUse;
        --m_freeCount;
        return e;
    }

    // Start of the page of ours that holds p, or 0 (walks the page list).
    uintptr_t PageHolding(uintptr_t p) const {
        for (void* page = m_pages; page; page = load_link(page)) {
            const auto start = reinterpret_cast<uintptr_t>(page);
            if (p >= start && p - start < PAGE_ALLOC) return start;
        }
        return 0;
    }

    MemPoolStats Stats() const { return {Size, m_inUse, m_freeCount, m_pageCount}; }
    uint32_t FreeCount() const { return m_freeCount; }

private:
    static uintptr_t FirstElement(uintptr_t pageStart) {
        return Indexed ? (pageStart + 16 + Size) & ~uintptr_t{Size - 1} : pageStart + 32;
    }

    bool AddPage() {
        auto* page = static_cast<unsigned char*>(Indexed ? tracked_alloc(PAGE_ALLOC) : malloc(PAGE_ALLOC));
        if (!page) return false;
        const auto start = reinterpret_cast<uintptr_t>(page);
        if (Indexed && !page_table_insert(start, start + PAGE_ALLOC - 1)) {
            tracked_free(start);
            return false;
        }
        memset(page, 0, 16);
        memset(page + 16, PAGE_FILL, PAGE_ALLOC - 16);
        store_link(page, m_pages);
        static_cast<CBucketBase**>(static_cast<void*>(page))[1] = this;
        m_pages = page;
        // Pushed in address order: the highest element is handed out first.
        const uintptr_t first = FirstElement(start);
        void* head = m_freeHead;
        for (uint32_t i = 0; i < PER_PAGE; ++i) {
            void* e = reinterpret_cast<void*>(first + uintptr_t{i} * Size);
            store_link(e, head);
            head = e;
        }
        m_freeHead = head;
        m_freeCount += PER_PAGE;
        ++m_pageCount;
        poison(page + 16, PAGE_ALLOC - 16);
        return true;
    }

    void* m_pages = nullptr;
    void* m_freeHead = nullptr;
    uint32_t m_inUse = 0;
    uint32_t m_freeCount = 0;
    uint32_t m_pageCount = 0;
};

namespace {

// The ten pools, in the order MemGetPoolStats numbers them.
constinit CBucket<8, 131072, true> g_bucket8;
constinit CBucket<16, 262144, true> g_bucket16;
constinit CBucket<32, 262144, true> g_bucket32;
constinit CBucket<64, 524288, true> g_bucket64;
constinit CBucket<128, 524288, true> g_bucket128;
constinit CBucket<256, 1048576, true> g_bucket256;
constinit CBucket<512, 2097152, true> g_bucket512;
constinit CBucket<16384, 262144, true> g_bucket16384;
constinit CBucket<16, 1048576, false> g_bucketValueCells;
constinit CBucket<32768, 1048576, false> g_bucketInterpreterStacks;

template <auto& Bucket>
void* take_from() {
    return Bucket.Take();
}
template <auto& Bucket>
MemPoolStats stats_of() {
    return Bucket.Stats();
}

constexpr int GENERAL_POOLS = 8;
constexpr void* (*TAKE_GENERAL[GENERAL_POOLS])() = {
    &take_from<g_bucket8>,   &take_from<g_bucket16>,  &take_from<g_bucket32>,  &take_from<g_bucket64>,
    &take_from<g_bucket128>, &take_from<g_bucket256>, &take_from<g_bucket512>, &take_from<g_bucket16384>,
};
constexpr uint32_t GENERAL_SIZES[GENERAL_POOLS] = {8, 16, 32, 64, 128, 256, 512, 16384};
constexpr MemPoolStats (*STATS_OF[MEM_POOL_COUNT])() = {
    &stats_of<g_bucket8>,    &stats_of<g_bucket16>,    &stats_of<g_bucket32>,
    &stats_of<g_bucket64>,   &stats_of<g_bucket128>,   &stats_of<g_bucket256>,
    &stats_of<g_bucket512>,  &stats_of<g_bucket16384>, &stats_of<g_bucketValueCells>,
    &stats_of<g_bucketInterpreterStacks>,
};

// Smallest general pool for a request, or -1 when it is not pooled.
int general_pool_for(size_t size) {
    if (size <= 8) return 0;
    if (size <= 512) return static_cast<int>(std::bit_width(size - 1)) - 3;
    return size == 16384 ? 7 : -1;
}

struct PoolHit {
    CBucketBase* bucket = nullptr;
    bool isElement = false;
};

// Which pool's page holds p: the page table first, then the unindexed pools.
PoolHit find_pool(uintptr_t p) {
    if (const PageRange* range = page_table_find(p)) {
        CBucketBase* owner = static_cast<CBucketBase* const*>(reinterpret_cast<const void*>(range->first))[1];
        return {owner, owner->IsElement(range->first, p)};
    }
    if (const uintptr_t page = g_bucketValueCells.PageHolding(p)) {
        return {&g_bucketValueCells, g_bucketValueCells.IsElement(page, p)};
    }
    if (const uintptr_t page = g_bucketInterpreterStacks.PageHolding(p)) {
        return {&g_bucketInterpreterStacks, g_bucketInterpreterStacks.IsElement(page, p)};
    }
    return {};
}

// [SECTION] Totals and reports

int64_t heap_bytes_in_use() {
#ifdef KOVLA_MEM_ASAN
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

int64_t compute_totals() {
    MemGuard guard(mem_lock());
    return heap_bytes_in_use() - MemBucketBytes() - GCCellBytes();
}

// Written outside the lock: a console that allocates under its own lock
// must not meet us holding ours in the other order.
void write_totals_line(int64_t used) {
    if (!g_MainConsole) return;
    const float megabytes = static_cast<float>(used) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
    g_MainConsole->Output("Total memory used = %lld(0x%08llx) bytes %.2fMB\n", static_cast<long long>(used),
                          static_cast<unsigned long long>(used), static_cast<double>(megabytes));
}

void report_out_of_memory(size_t size) {
    const MemOutOfMemoryHandler handler = g_outOfMemoryHandler.load();
    if (!handler) return;
    write_totals_line(compute_totals());
    char text[1024];
    snprintf(text, sizeof text, "Memory allocation failed: Attempting to allocate %llu bytes\n",
             static_cast<unsigned long long>(size));
    handler(text);
}

#define MEM_DEBUG_LINE(...)                                      \
    do {                                                         \
        if (g_DebugConsole) g_DebugConsole->Output(__VA_ARGS__); \
    } while (0)

}  // namespace

// [SECTION] Allocation, free, reallocation

void* MemAlloc(size_t size, const char* /*file*/, int /*line*/, bool zero) {
    if (size == 0) return nullptr;
    void* p = nullptr;
    size_t zeroBytes = size;
    {
        MemGuard guard(mem_lock());
        const int pool = g_poolsOn.load(std::memory_order_relaxed) ? general_pool_for(size) : -1;
        if (pool >= 0) {
            p = TAKE_GENERAL[pool]();
            zeroBytes = GENERAL_SIZES[pool];  // the whole element
        } else {
            p = tracked_alloc(size);
        }
    }
    if (!p) {
        report_out_of_memory(size);
        return nullptr;
    }
    if (zero) memset(p, 0, zeroBytes);
    return p;
}

void* MemAllocAligned(size_t size, size_t alignment, const char* file, int line, bool zero) {
    if (size == 0) return nullptr;
    if (alignment == 0 || !std::has_single_bit(alignment) || alignment > ALIGN_DISTANCE_FLAG) {
        MEM_DEBUG_LINE("MemAllocAligned: alignment %zu is not a power of two up to 2^31\n", alignment);
        return nullptr;
    }
    if (size > SIZE_MAX - (alignment - 1)) {
        report_out_of_memory(size);
        return nullptr;
    }
    void* raw = MemAlloc(size + alignment - 1, file, line, false);
    if (!raw) return nullptr;
    const auto base = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (base + alignment - 1) & ~(uintptr_t{alignment} - 1);
    if (aligned != base) {
        MemGuard guard(mem_lock());
        const auto distance = static_cast<uint32_t>(aligned - base);
        // Old bytes in front must never pass for a tracked header.
        if (distance >= 20) poke32(aligned - 20, 0);
        poke32(aligned - 8, ALIGN_MARKER);
        poke32(aligned - 4, ALIGN_DISTANCE_FLAG | distance);
    }
    if (zero) memset(reinterpret_cast<void*>(aligned), 0, size);
    return reinterpret_cast<void*>(aligned);
}

void MemFree(void* ptr) {
    if (!ptr) return;
    const auto p = reinterpret_cast<uintptr_t>(ptr);
    {
        MemGuard guard(mem_lock());
        const PoolHit hit = find_pool(p);
        if (hit.bucket) {
            if (hit.isElement && hit.bucket->Free(ptr)) return;
        } else if (is_tracked(p)) {
            tracked_free(p);
            return;
        } else if (const uintptr_t base = aligned_base(p)) {
            tracked_free(base);
            return;
        } else {
            free(ptr);  // straight from the C runtime
            return;
        }
    }
    // Inside a pool page but not an element: giving it to the C runtime
    // would corrupt its heap, so leave it.
    MEM_DEBUG_LINE("MemFree: %p lies inside a pool page but is no element; ignored\n", ptr);
}

void* MemRealloc(void* ptr, size_t newSize, const char* file, int line) {
    if (!ptr) return MemAlloc(newSize, file, line, true);
    const auto p = reinterpret_cast<uintptr_t>(ptr);
    size_t oldSize = 0;
    bool known = true;
    bool tracked = false;
    {
        MemGuard guard(mem_lock());
        const PoolHit hit = find_pool(p);
        if (hit.bucket) {
            known = hit.isElement;
            oldSize = hit.bucket->ElementSize();
        } else if (is_tracked(p)) {
            oldSize = tracked_size(p);
            tracked = true;
        } else if (const uintptr_t base = aligned_base(p)) {
            // What lies past the aligned pointer; the result is a plain block.
            oldSize = tracked_size(base) - (p - base);
        } else {
            known = false;
        }
    }
    if (!known) {
        MEM_DEBUG_LINE("Why are we reallocing a block that we didn't alloc?!\n");
        return nullptr;
    }
    if (newSize == oldSize) return ptr;
    if (newSize == 0) {
        MemFree(ptr);
        return nullptr;
    }
    // Outside the lock from here: the block belongs to the caller.
    if (tracked && !(g_poolsOn.load(std::memory_order_relaxed) && general_pool_for(newSize) >= 0)) {
        void* resized = tracked_realloc(p, oldSize, newSize);
        if (!resized) report_out_of_memory(newSize);
        return resized;
    }
    void* fresh = MemAlloc(newSize, file, line, true);
    if (!fresh) return nullptr;
    memcpy(fresh, ptr, std::min(oldSize, newSize));
    MemFree(ptr);
    return fresh;
}

void* MemReallocInto(void** pp, size_t newSize, const char* file, int line) {
    void* result = MemRealloc(*pp, newSize, file, line);
    // On failure the old block still lives: keep the caller's only reference.
    if (result || newSize == 0) *pp = result;
    return result;
}

bool MemIsManagedBlock(const void* ptr) {
    if (!ptr) return false;
    const auto p = reinterpret_cast<uintptr_t>(ptr);
    MemGuard guard(mem_lock());
    if (find_pool(p).bucket) return false;
    return is_tracked(p) || aligned_base(p) != 0;
}

bool MemOwnsBlock(const void* ptr) {
    if (!ptr) return false;
    const auto p = reinterpret_cast<uintptr_t>(ptr);
    MemGuard guard(mem_lock());
    const PoolHit hit = find_pool(p);
    if (hit.bucket) return hit.isElement;
    return is_tracked(p) || aligned_base(p) != 0;
}

void MemEnablePools() { g_poolsOn.store(true); }
bool MemPoolsEnabled() { return g_poolsOn.load(); }
void MemSetOutOfMemoryHandler(MemOutOfMemoryHandler handler) { g_outOfMemoryHandler.store(handler); }

// [SECTION] Totals and reports (public)

int64_t MemBucketBytes() {
    MemGuard guard(mem_lock());
    int64_t bytes = int64_t{g_bucketInterpreterStacks.FreeCount()} * 32768;
    for (int i = 0; i < GENERAL_POOLS; ++i) bytes += int64_t{STATS_OF[i]().freeCount} * GENERAL_SIZES[i];
    return bytes;
}

int64_t MemReportUsage(MemUsageCallback callback, void* user) {
    const int64_t used = compute_totals();
    if (callback) callback(user, "totalUsed", used);
    write_totals_line(used);
    return used;
}

// [SECTION] Value-cell and interpreter-stack pools, pool figures

namespace {

template <auto& Bucket>
void* take_unindexed(size_t size) {
    void* p = nullptr;
    {
        MemGuard guard(mem_lock());
        p = Bucket.Take();
    }
    if (!p) report_out_of_memory(size);
    return p;
}

template <auto& Bucket>
void free_unindexed(void* ptr) {
    if (!ptr) return;
    const auto p = reinterpret_cast<uintptr_t>(ptr);
    {
        MemGuard guard(mem_lock());
        const uintptr_t page = Bucket.PageHolding(p);
        if (page && Bucket.IsElement(page, p)) {
            Bucket.Free(ptr);
            return;
        }
    }
    MEM_DEBUG_LINE("MemoryManager: %p is not an element of this pool; ignored\n", ptr);
}

}  // namespace

void* MemAllocValueCell() { return take_unindexed<g_bucketValueCells>(16); }
void MemFreeValueCell(void* p) { free_unindexed<g_bucketValueCells>(p); }
void* MemAllocInterpreterStack() { return take_unindexed<g_bucketInterpreterStacks>(32768); }
void MemFreeInterpreterStack(void* p) { free_unindexed<g_bucketInterpreterStacks>(p); }

MemPoolStats MemGetPoolStats(int pool) {
    if (pool < 0 || pool >= MEM_POOL_COUNT) return {};
    MemGuard guard(mem_lock());
    return STATS_OF[pool]();
}

// [SECTION] JSON library hooks

void* MemJsonCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return MemAlloc(count * size, __FILE__, __LINE__, true);
}

void* MemJsonMalloc(size_t size) { return MemAlloc(size, __FILE__, __LINE__, false); }

void* MemJsonRealloc(void* p, size_t size) { return MemRealloc(p, size, __FILE__, __LINE__); }

char* MemJsonStrdup(const char* text) {
    if (!text) return nullptr;
    const size_t n = strlen(text) + 1;
    auto* copy = static_cast<char*>(MemAlloc(n, __FILE__, __LINE__, false));
    if (copy) memcpy(copy, text, n);
    return copy;
}

// [SECTION] Growable text buffer

void GrowableTextReserve(GrowableTextBuffer* b, size_t more) {
    if (more <= b->capacity - b->length) return;
    if (more > SIZE_MAX / 2 - b->length) {
        fprintf(stderr, "GrowableTextReserve: %zu more bytes cannot be held\n", more);
        abort();
    }
    const size_t needed = b->length + more;
    size_t capacity = b->capacity ? b->capacity + b->capacity / 2 : more + more / 2;
    if (capacity < needed) capacity = needed + needed / 2;
    auto* data = static_cast<char*>(realloc(b->data, capacity));
    if (!data) {
        fprintf(stderr, "GrowableTextReserve: out of memory for %zu bytes\n", capacity);
        abort();
    }
    b->data = data;
    b->capacity = capacity;
}

void GrowableTextAppend(GrowableTextBuffer* b, const char* text, size_t n) {
    if (n == 0) return;
    GrowableTextReserve(b, n);
    memcpy(b->data + b->length, text, n);
    b->length += n;
}

void GrowableTextFree(GrowableTextBuffer* b) {
    free(b->data);
    *b = GrowableTextBuffer{};
}
