// The memory manager: which requests are pooled and which tracked, freeing
// foreign blocks, reallocation, aligned blocks, page growth, totals, the
// out-of-memory path and concurrent use. The sanitizer build also checks that
// every tracked block really goes back to the C runtime and that pool
// elements are poisoned while free.
#include "engine/Platform/MemoryManager.h"

#include "engine/Files/Code/Code_Console.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int POOL_8 = 0;
constexpr int POOL_16 = 1;
constexpr int POOL_32 = 2;
constexpr int POOL_64 = 3;
constexpr int POOL_128 = 4;
constexpr int POOL_256 = 5;
constexpr int POOL_512 = 6;
constexpr int POOL_16384 = 7;
constexpr int POOL_VALUE_CELLS = 8;
constexpr int POOL_STACKS = 9;
constexpr int TRACKED = -1;

constexpr uint32_t ELEMENTS_PER_PAGE[MEM_POOL_COUNT] = {16383, 16383, 8191, 8191, 4095,
                                                        4095,  4095,  15,   65535, 31};

class CaptureConsole final : public tagIConsole {
public:
    int VOutput(const char* format, va_list args) override {
        char buffer[2048];
        const int n = vsnprintf(buffer, sizeof buffer, format, args);
        text += buffer;
        return n;
    }
    std::string text;
};

using AllStats = std::array<MemPoolStats, MEM_POOL_COUNT>;

AllStats all_stats() {
    AllStats s{};
    for (int i = 0; i < MEM_POOL_COUNT; ++i) s[i] = MemGetPoolStats(i);
    return s;
}

// In-use counts of every pool, offset by one for `pool` (none when -1).
void expect_in_use(const AllStats& before, int pool, int delta) {
    const AllStats now = all_stats();
    for (int i = 0; i < MEM_POOL_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(now[i].inUse, before[i].inUse + (i == pool ? delta : 0));
    }
}

void expect_pools_add_up() {
    const AllStats s = all_stats();
    for (int i = 0; i < MEM_POOL_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(uint64_t{s[i].inUse} + s[i].freeCount, uint64_t{s[i].pages} * ELEMENTS_PER_PAGE[i]);
    }
}

bool all_zero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

uint32_t word_before(const void* p, size_t back) {
    uint32_t v;
    memcpy(&v, static_cast<const char*>(p) - back, sizeof v);
    return v;
}

class MemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemEnablePools();
        m_savedMain = g_MainConsole;
        m_savedDebug = g_DebugConsole;
        g_MainConsole = &mainConsole;
        g_DebugConsole = &debugConsole;
    }
    void TearDown() override {
        g_MainConsole = m_savedMain;
        g_DebugConsole = m_savedDebug;
        MemSetOutOfMemoryHandler(nullptr);
    }

    CaptureConsole mainConsole;
    CaptureConsole debugConsole;

private:
    tagIConsole* m_savedMain = nullptr;
    tagIConsole* m_savedDebug = nullptr;
};

using MemoryManagerDeathTest = MemoryManagerTest;

TEST_F(MemoryManagerTest, RequestsGoToThePoolOfTheirSizeOrAreTracked) {
    struct Case {
        const char* name;
        size_t size;
        int pool;
    };
    const Case cases[] = {
        {"one byte", 1, POOL_8},         {"eight", 8, POOL_8},          {"nine", 9, POOL_16},
        {"twenty-four", 24, POOL_32},    {"257", 257, POOL_512},        {"512", 512, POOL_512},
        {"513 is tracked", 513, TRACKED}, {"16383 is tracked", 16383, TRACKED},
        {"exactly 16384", 16384, POOL_16384}, {"16385 is tracked", 16385, TRACKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AllStats before = all_stats();
        auto* p = static_cast<unsigned char*>(MemAlloc(c.size, __FILE__, __LINE__, true));
        ASSERT_NE(p, nullptr);
        expect_in_use(before, c.pool, +1);
        EXPECT_EQ(MemIsManagedBlock(p), c.pool == TRACKED);
        EXPECT_TRUE(MemOwnsBlock(p));
        const size_t usable = c.pool == TRACKED ? c.size : before[c.pool].elementSize;
        if (c.pool != TRACKED) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % usable, 0u);
        }
        EXPECT_TRUE(all_zero(p, usable));
        memset(p, 0xA5, usable);
        MemFree(p);
        expect_in_use(before, c.pool, 0);
    }

    const AllStats before = all_stats();
    EXPECT_EQ(MemAlloc(0, __FILE__, __LINE__, true), nullptr);
    EXPECT_EQ(MemAllocAligned(0, 64, __FILE__, __LINE__, true), nullptr);
    expect_in_use(before, TRACKED, 0);
}

TEST(MemoryManagerPoolsOff, EveryRequestIsTrackedUntilPoolsAreOn) {
    // A fresh process, so the pools are still off whatever ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (MemPoolsEnabled()) _exit(2);
            for (size_t size : {size_t{8}, size_t{64}, size_t{16384}}) {
                void* p = MemAlloc(size, __FILE__, __LINE__, false);
                if (!MemIsManagedBlock(p) || MemGetPoolStats(POOL_8).pages != 0) _exit(3);
                MemFree(p);
            }
            void* early = MemAlloc(8, __FILE__, __LINE__, false);
            MemEnablePools();
            void* pooled = MemAlloc(8, __FILE__, __LINE__, false);
            if (MemIsManagedBlock(pooled) || MemGetPoolStats(POOL_8).inUse != 1) _exit(4);
            if (!MemOwnsBlock(early) || !MemOwnsBlock(pooled)) _exit(6);
            MemFree(early);  // a tracked block stays one after the switch
            MemFree(pooled);
            _exit(MemGetPoolStats(POOL_8).inUse == 0 ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MemoryManagerTest, FreeingNullAndCRuntimeBlocks) {
    MemFree(nullptr);
    // A page-sized block starts right after its mapping's header, so the
    // words in front of it may sit on another page.
    for (size_t size : {size_t{1}, size_t{40}, size_t{4096}, size_t{1} << 20}) {
        SCOPED_TRACE(size);
        void* p = malloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(MemIsManagedBlock(p));
        EXPECT_FALSE(MemOwnsBlock(p));
        MemFree(p);  // the sanitizer build reports a wrong address or a leak
    }
    char* copy = strdup("odd-length text");
    MemFree(copy);
    EXPECT_EQ(debugConsole.text, "");
}

TEST_F(MemoryManagerTest, ReallocationCopiesAndZeroFills) {
    struct Case {
        const char* name;
        size_t from;
        size_t oldUsable;  // what the old block really holds
        size_t to;
        bool keepsPointer;  // otherwise it may move
        int newPool;
    };
    const Case cases[] = {
        {"same element size", 24, 32, 32, true, POOL_32},
        {"into the 64 pool", 24, 32, 40, false, POOL_64},
        {"pool to tracked", 100, 128, 1000, false, TRACKED},
        {"tracked grows", 600, 600, 2000, false, TRACKED},
        {"tracked shrinks", 2000, 2000, 700, false, TRACKED},
        {"tracked into a pool", 600, 600, 16, false, POOL_16},
        {"tracked same size", 777, 777, 777, true, TRACKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AllStats before = all_stats();
        auto* old = static_cast<unsigned char*>(MemAlloc(c.from, __FILE__, __LINE__, false));
        ASSERT_NE(old, nullptr);
        for (size_t i = 0; i < c.oldUsable; ++i) old[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* fresh = static_cast<unsigned char*>(MemRealloc(old, c.to, __FILE__, __LINE__));
        ASSERT_NE(fresh, nullptr);
        if (c.keepsPointer) {
            EXPECT_EQ(fresh, old);
        }
        expect_in_use(before, c.newPool, +1);
        const size_t kept = std::min(c.oldUsable, c.to);
        for (size_t i = 0; i < kept; ++i) ASSERT_EQ(fresh[i], static_cast<unsigned char>(i * 7 + 1)) << i;
        if (!c.keepsPointer) {
            EXPECT_TRUE(all_zero(fresh + kept, c.to - kept));
        }
        MemFree(fresh);
        expect_in_use(before, TRACKED, 0);
    }
}

TEST_F(MemoryManagerTest, ReallocationEdges) {
    const AllStats before = all_stats();
    auto* fromNull = static_cast<unsigned char*>(MemRealloc(nullptr, 48, __FILE__, __LINE__));
    ASSERT_NE(fromNull, nullptr);
    EXPECT_TRUE(all_zero(fromNull, 48));
    EXPECT_EQ(MemRealloc(fromNull, 0, __FILE__, __LINE__), nullptr);  // freed
    expect_in_use(before, TRACKED, 0);

    void* foreign = malloc(32);
    EXPECT_EQ(MemRealloc(foreign, 64, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(debugConsole.text, "Why are we reallocing a block that we didn't alloc?!\n");
    void* variable = foreign;
    EXPECT_EQ(MemReallocInto(&variable, 64, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(variable, foreign);  // a failure keeps the only reference
    free(foreign);

    void* block = MemAlloc(600, __FILE__, __LINE__, false);
    void* grown = MemReallocInto(&block, 6000, __FILE__, __LINE__);
    EXPECT_EQ(block, grown);
    EXPECT_EQ(MemReallocInto(&block, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(block, nullptr);
}

TEST_F(MemoryManagerTest, AlignedBlocks) {
    struct Case {
        const char* name;
        size_t size;
        size_t alignment;
        int pool;
    };
    const Case cases[] = {
        {"small from the 256 pool", 8, 128, POOL_256},
        {"no rounding needed", 100, 16, POOL_128},
        {"tracked at 64", 1000, 64, TRACKED},
        {"tracked at a page", 100, 4096, TRACKED},
        {"tracked at 64 KiB", 5000, 65536, TRACKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AllStats before = all_stats();
        auto* p = static_cast<unsigned char*>(MemAllocAligned(c.size, c.alignment, __FILE__, __LINE__, true));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        expect_in_use(before, c.pool, +1);
        EXPECT_EQ(MemIsManagedBlock(p), c.pool == TRACKED);
        EXPECT_TRUE(MemOwnsBlock(p));
        if (c.pool != TRACKED) {  // the element itself, not moved past a marker
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % before[c.pool].elementSize, 0u);
        }
        EXPECT_TRUE(all_zero(p, c.size));
        memset(p, 0x5A, c.size);
        MemFree(p);
        expect_in_use(before, TRACKED, 0);
    }
}

TEST_F(MemoryManagerTest, AlignedMarkerOnlyWhenRoundingMovedThePointer) {
    // The C runtime gives 16-byte alignment, so most of these need rounding.
    std::vector<void*> blocks;
    int marked = 0;
    for (int i = 0; i < 32; ++i) {
        void* p = MemAllocAligned(700, 64, __FILE__, __LINE__, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
        EXPECT_TRUE(MemIsManagedBlock(p));
        if (word_before(p, 8) == 0x1234ABCDu) {
            ++marked;
            const uint32_t distance = word_before(p, 4);
            EXPECT_TRUE(distance & 0x80000000u);
            const uint32_t back = distance & 0x7FFFFFFFu;
            EXPECT_TRUE(back >= 8 && back < 64) << back;
        } else {
            EXPECT_EQ(word_before(p, 20), 0xDEADC0DEu);  // an ordinary tracked block
            EXPECT_EQ(word_before(p, 16), 0xBAADB00Bu);
        }
        blocks.push_back(p);
    }
    EXPECT_GT(marked, 0);
    for (void* p : blocks) MemFree(p);  // a wrong base is a sanitizer report
}

struct PagePool {
    const char* name;
    int pool;
    void* (*take)();
    void (*give)(void*);
};

void* take_8() { return MemAlloc(8, __FILE__, __LINE__, false); }
void* take_16384() { return MemAlloc(16384, __FILE__, __LINE__, false); }

TEST_F(MemoryManagerTest, PagesYieldTheirElementsHighestAddressFirst) {
    const PagePool pools[] = {
        {"8-byte pool", POOL_8, &take_8, &MemFree},
        {"16384-byte pool", POOL_16384, &take_16384, &MemFree},
        {"value cells", POOL_VALUE_CELLS, &MemAllocValueCell, &MemFreeValueCell},
        {"interpreter stacks", POOL_STACKS, &MemAllocInterpreterStack, &MemFreeInterpreterStack},
    };
    for (const PagePool& pp : pools) {
        SCOPED_TRACE(pp.name);
        const MemPoolStats start = MemGetPoolStats(pp.pool);
        const uint32_t perPage = ELEMENTS_PER_PAGE[pp.pool];
        std::vector<void*> taken;
        for (uint32_t i = 0; i < start.freeCount; ++i) taken.push_back(pp.take());
        EXPECT_EQ(MemGetPoolStats(pp.pool).pages, start.pages);

        // A fresh page: all but the first element stay free, handed out
        // downwards from the top.
        taken.push_back(pp.take());
        MemPoolStats s = MemGetPoolStats(pp.pool);
        EXPECT_EQ(s.pages, start.pages + 1);
        EXPECT_EQ(s.freeCount, perPage - 1);
        for (uint32_t i = 1; i < perPage; ++i) {
            taken.push_back(pp.take());
            ASSERT_EQ(static_cast<char*>(taken[taken.size() - 2]) - static_cast<char*>(taken.back()),
                      static_cast<ptrdiff_t>(s.elementSize));
        }
        EXPECT_EQ(MemGetPoolStats(pp.pool).pages, start.pages + 1);
        taken.push_back(pp.take());
        EXPECT_EQ(MemGetPoolStats(pp.pool).pages, start.pages + 2);
        expect_pools_add_up();

        for (void* p : taken) pp.give(p);
        s = MemGetPoolStats(pp.pool);
        EXPECT_EQ(s.inUse, start.inUse);
        EXPECT_EQ(s.freeCount, start.freeCount + 2 * perPage);
    }
}

TEST_F(MemoryManagerTest, UnindexedElementsGoBackThroughMemFree) {
    const AllStats before = all_stats();
    void* cell = MemAllocValueCell();
    void* stack = MemAllocInterpreterStack();
    ASSERT_TRUE(cell && stack);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cell) % 16, 0u);
    memset(stack, 1, 32768);
    EXPECT_FALSE(MemIsManagedBlock(cell));
    EXPECT_FALSE(MemIsManagedBlock(stack));
    // Owned all the same, the inside of an element is not.
    EXPECT_TRUE(MemOwnsBlock(cell));
    EXPECT_TRUE(MemOwnsBlock(stack));
    EXPECT_FALSE(MemOwnsBlock(static_cast<char*>(stack) + 8));
    EXPECT_FALSE(MemOwnsBlock(nullptr));
    MemFree(cell);
    MemFree(stack);
    expect_in_use(before, TRACKED, 0);
    EXPECT_EQ(debugConsole.text, "");
}

TEST_F(MemoryManagerTest, FreeListFiguresFollowAllocations) {
    void* warm = MemAlloc(64, __FILE__, __LINE__, false);  // makes sure a page exists
    MemFree(warm);
    const AllStats before = all_stats();
    const int64_t bucketBytes = MemBucketBytes();

    void* p = MemAlloc(50, __FILE__, __LINE__, false);
    MemPoolStats s = MemGetPoolStats(POOL_64);
    EXPECT_EQ(s.inUse, before[POOL_64].inUse + 1);
    EXPECT_EQ(s.freeCount, before[POOL_64].freeCount - 1);
    EXPECT_EQ(MemBucketBytes(), bucketBytes - 64);

    void* cell = MemAllocValueCell();  // value cells count separately
    EXPECT_EQ(MemBucketBytes(), bucketBytes - 64);
    MemFreeValueCell(cell);

    MemFree(p);
    s = MemGetPoolStats(POOL_64);
    EXPECT_EQ(s.inUse, before[POOL_64].inUse);
    EXPECT_EQ(s.freeCount, before[POOL_64].freeCount);
    EXPECT_EQ(MemBucketBytes(), bucketBytes);
    EXPECT_EQ(MemGetPoolStats(MEM_POOL_COUNT).elementSize, 0u);
    EXPECT_EQ(MemGetPoolStats(-1).elementSize, 0u);
}

struct UsageSeen {
    std::string key;
    int64_t bytes = 0;
    int calls = 0;
};

void record_usage(void* user, const char* key, int64_t bytes) {
    auto* seen = static_cast<UsageSeen*>(user);
    seen->key = key;
    seen->bytes = bytes;
    ++seen->calls;
}

std::string totals_line(int64_t bytes) {
    char line[128];
    snprintf(line, sizeof line, "Total memory used = %lld(0x%08llx) bytes %.2fMB\n", static_cast<long long>(bytes),
             static_cast<unsigned long long>(bytes),
             static_cast<double>(static_cast<float>(bytes) * (1.0f / 1024.0f) * (1.0f / 1024.0f)));
    return line;
}

TEST_F(MemoryManagerTest, UsageReportGivesTotalsToCallbackAndConsole) {
    UsageSeen seen;
    const int64_t used = MemReportUsage(&record_usage, &seen);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.key, "totalUsed");
    EXPECT_EQ(seen.bytes, used);
    EXPECT_GT(used, 0);
    EXPECT_EQ(mainConsole.text, totals_line(used));

    void* big = MemAlloc(4 << 20, __FILE__, __LINE__, true);
    const int64_t withBig = MemReportUsage(nullptr, nullptr);
    EXPECT_GE(withBig - used, int64_t{4 << 20});
    MemFree(big);
}

std::string g_outOfMemoryText;
void capture_out_of_memory(const char* text) { g_outOfMemoryText += text; }

TEST_F(MemoryManagerTest, ExhaustedHeapReportsThroughTheHandler) {
    const size_t absurd = SIZE_MAX - 16;  // size + 32 does not fit
    EXPECT_EQ(MemAlloc(absurd, __FILE__, __LINE__, true), nullptr);
    EXPECT_EQ(mainConsole.text, "");  // no handler: just null

    MemSetOutOfMemoryHandler(&capture_out_of_memory);
    struct Case {
        const char* name;
        void* (*attempt)(void* keep);
    };
    const Case cases[] = {
        {"alloc", [](void*) { return MemAlloc(SIZE_MAX - 16, __FILE__, __LINE__, false); }},
        {"aligned", [](void*) { return MemAllocAligned(SIZE_MAX - 16, 64, __FILE__, __LINE__, false); }},
        {"realloc", [](void* keep) { return MemRealloc(keep, SIZE_MAX - 16, __FILE__, __LINE__); }},
    };
    auto* keep = static_cast<char*>(MemAlloc(700, __FILE__, __LINE__, false));
    strcpy(keep, "still here");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_outOfMemoryText.clear();
        mainConsole.text.clear();
        EXPECT_EQ(c.attempt(keep), nullptr);
        EXPECT_EQ(g_outOfMemoryText, "Memory allocation failed: Attempting to allocate 18446744073709551599 bytes\n");
        EXPECT_EQ(mainConsole.text.rfind("Total memory used = ", 0), 0u) << mainConsole.text;
    }
    EXPECT_STREQ(keep, "still here");
    MemFree(keep);
}

TEST_F(MemoryManagerTest, ThreadsShareThePoolsConsistently) {
    expect_pools_add_up();
    const AllStats before = all_stats();
    constexpr int THREADS = 8;
    constexpr int ROUNDS = 20000;
    constexpr size_t SIZES[] = {8, 24, 64, 200, 512, 513, 3000, 16384};
    std::vector<std::thread> threads;
    std::array<int, THREADS> faults{};
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &faults, &SIZES] {
            struct Live {
                unsigned char* p = nullptr;
                size_t size = 0;
                void* cell = nullptr;
            };
            std::array<Live, 32> live{};
            uint32_t seed = 0x9E3779B9u * (t + 1);
            for (int r = 0; r < ROUNDS; ++r) {
                seed = seed * 1664525u + 1013904223u;
                Live& slot = live[(seed >> 8) % live.size()];
                if (slot.p) {
                    for (size_t i = 0; i < slot.size; i += 61) faults[t] += slot.p[i] != static_cast<unsigned char>(t);
                    MemFree(slot.p);
                    MemFreeValueCell(slot.cell);
                    slot = {};
                } else {
                    slot.size = SIZES[(seed >> 16) % std::size(SIZES)];
                    slot.p = static_cast<unsigned char*>(MemAlloc(slot.size, __FILE__, __LINE__, false));
                    slot.cell = MemAllocValueCell();
                    memset(slot.p, t, slot.size);
                }
            }
            for (Live& slot : live) {
                MemFree(slot.p);
                MemFreeValueCell(slot.cell);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(faults[t], 0) << t;
    expect_in_use(before, TRACKED, 0);
    expect_pools_add_up();
}

TEST_F(MemoryManagerTest, JsonLibraryHooks) {
    auto* zeroed = static_cast<unsigned char*>(MemJsonCalloc(10, 30));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(all_zero(zeroed, 300));
    EXPECT_EQ(MemJsonCalloc(SIZE_MAX / 2, 4), nullptr);  // count x size overflows

    char* copy = MemJsonStrdup("{\"key\":1}");
    EXPECT_STREQ(copy, "{\"key\":1}");
    copy = static_cast<char*>(MemJsonRealloc(copy, 2000));
    EXPECT_STREQ(copy, "{\"key\":1}");
    void* plain = MemJsonMalloc(5);
    EXPECT_NE(plain, nullptr);
    MemFree(plain);
    MemFree(copy);
    MemFree(zeroed);
}

TEST(GrowableTextBuffer, GrowsByHalfOrToWhatIsNeeded) {
    struct Step {
        const char* name;
        size_t append;
        size_t wantCapacity;
    };
    const Step steps[] = {
        {"empty takes 1.5 x n", 10, 15},
        {"fits", 5, 15},
        {"1.5 x old capacity", 1, 22},
        {"1.5 x (length + n) when that is too small", 100, 174},
        {"nothing to add", 0, 174},
    };
    GrowableTextBuffer b;
    std::string expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::string text(s.append, static_cast<char>('a' + expected.size() % 26));
        GrowableTextAppend(&b, text.data(), text.size());
        expected += text;
        EXPECT_EQ(b.capacity, s.wantCapacity);
        ASSERT_EQ(b.length, expected.size());
        EXPECT_EQ(std::string(b.data, b.length), expected);
    }
    GrowableTextFree(&b);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.capacity, 0u);
}

TEST_F(MemoryManagerDeathTest, RepeatedFreeOfAPoolElementStopsTheProcess) {
    EXPECT_DEATH(
        {
            void* p = MemAlloc(40, __FILE__, __LINE__, false);
            MemFree(p);
            MemFree(p);
        },
        "double free of pool element");
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(MemoryManagerDeathTest, SanitizerCatchesMisuseOfFreePoolElements) {
    EXPECT_DEATH(
        {
            void* a = MemAlloc(40, __FILE__, __LINE__, false);
            void* b = MemAlloc(40, __FILE__, __LINE__, false);
            MemFree(a);
            MemFree(b);
            MemFree(a);  // no longer the head of the free list
        },
        "double free of pool element");
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(MemAlloc(200, __FILE__, __LINE__, false));
            MemFree(const_cast<char*>(p));
            p[3] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            auto* cell = static_cast<volatile char*>(MemAllocValueCell());
            MemFreeValueCell(const_cast<char*>(cell));
            (void)cell[0];
        },
        "use-after-poison");
}
#endif

}  // namespace
