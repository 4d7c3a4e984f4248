#pragma once
// The engine's memory manager: every engine allocation, with the call site.
// Small blocks come from fixed-size pools; every other block carries a
// 32-byte header so the manager can tell its own blocks from foreign ones.

#include <cstddef>
#include <cstdint>

void* MemAlloc(size_t size, const char* file, int line, bool zero);
void* MemAllocAligned(size_t size, size_t alignment, const char* file, int line, bool zero);
void MemFree(void* p);
void* MemRealloc(void* p, size_t newSize, const char* file, int line);
void* MemReallocInto(void** pp, size_t newSize, const char* file, int line);
bool MemIsManagedBlock(const void* p);
// Any block the manager handed out: a tracked block (as above) or a pool
// element, whether or not the pools were on when it was made.
bool MemOwnsBlock(const void* p);

// Called with ("totalUsed", bytes) when given; always logs the totals line.
using MemUsageCallback = void (*)(void* user, const char* key, int64_t bytes);
int64_t MemReportUsage(MemUsageCallback callback, void* user);
// Bytes on the free lists of the general pools and the interpreter's pool.
int64_t MemBucketBytes();

// Pools are off until start-up switches them on; before that every request
// is a tracked block.
void MemEnablePools();
bool MemPoolsEnabled();

// The out-of-memory handler raises its text as a script error; installed
// early at start-up. Null: allocation failures just give null.
using MemOutOfMemoryHandler = void (*)(const char* text);
void MemSetOutOfMemoryHandler(MemOutOfMemoryHandler handler);

// The pool of 16-byte value cells for object members, and the interpreter's
// 32 KiB stack pool: unindexed pools, recognised by walking their pages.
void* MemAllocValueCell();
void MemFreeValueCell(void* p);
void* MemAllocInterpreterStack();
void MemFreeInterpreterStack(void* p);

// Allocation hooks for the JSON library; blocks are tagged with the
// manager's own file.
void* MemJsonCalloc(size_t count, size_t size);
void* MemJsonMalloc(size_t size);
void* MemJsonRealloc(void* p, size_t size);
char* MemJsonStrdup(const char* text);

// Per-pool figures, for tests and reports.
struct MemPoolStats {
    uint32_t elementSize;
    uint32_t inUse;
    uint32_t freeCount;
    uint32_t pages;
};
// Pool index 0..9 in the order of the pool table.
MemPoolStats MemGetPoolStats(int pool);
constexpr int MEM_POOL_COUNT = 10;

// Hooks without effect, kept so call sites read as the engine's.
inline void MemScopeBegin(const char*) {}
inline void MemScopeEnd() {}

#define MEM_ALLOC(size) MemAlloc((size), __FILE__, __LINE__, false)
#define MEM_ALLOC_ZERO(size) MemAlloc((size), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, size) MemRealloc((p), (size), __FILE__, __LINE__)

// Growable byte buffer on plain C-runtime storage (interpreter listings).
struct GrowableTextBuffer {
    char* data = nullptr;
    size_t capacity = 0;
    size_t length = 0;
};
void GrowableTextReserve(GrowableTextBuffer* b, size_t more);
void GrowableTextAppend(GrowableTextBuffer* b, const char* text, size_t n);
void GrowableTextFree(GrowableTextBuffer* b);
