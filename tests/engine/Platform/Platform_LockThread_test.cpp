// Named re-entrant mutexes, thread records and thread-local slots.
#include "engine/Platform/Platform_Lock.h"
#include "engine/Platform/Platform_Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Tells whether another thread can take the mutex right now.
bool free_for_another_thread(Mutex* m) {
    bool took = false;
    std::thread probe([&] {
        took = m->Lock().try_lock();
        if (took) m->Lock().unlock();
    });
    probe.join();
    return took;
}

}  // namespace

TEST(PlatformLock, RelockingOnOneThreadNeedsAsManyUnlocks) {
    Mutex* m = MutexCreate(nullptr, "DsMutex");
    EXPECT_TRUE(MutexLock(m));
    EXPECT_TRUE(MutexLock(m));
    MutexUnlock(m);
    EXPECT_FALSE(free_for_another_thread(m));
    MutexUnlock(m);
    EXPECT_TRUE(free_for_another_thread(m));
    MutexDestroy(m);
}

TEST(PlatformLock, OneNameStillMakesTwoLocks) {
    Mutex* a = nullptr;
    Mutex* b = nullptr;
    EXPECT_EQ(MutexCreate(&a, "HttpMutex"), a);
    MutexInit(&b, "HttpMutex");
    ASSERT_NE(a, b);
    {
        MutexGuard hold(a);
        EXPECT_TRUE(free_for_another_thread(b));
        EXPECT_FALSE(free_for_another_thread(a));
    }
    MutexDestroy(a);
    MutexDestroy(b);
    MutexDestroy(nullptr);
}

TEST(PlatformThread, EveryPriorityStartsAndTheFlagFallsBeforeTheWaitReturns) {
    struct Case {
        const char* name;
        int32_t priority;
    };
    const Case cases[] = {{"below normal", 0}, {"normal", 1}, {"time critical", 2}, {"unknown: default", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static std::atomic<int> ran{0};
        ran = 0;
        Thread record;
        int argument = 41;
        const bool started = ThreadStart(
            &record,
            [](Thread* self) -> int32_t {
                ran = *static_cast<int*>(self->argument) + 1;
                return 0;
            },
            &argument, "worker", c.priority);
        ASSERT_TRUE(started);
        EXPECT_EQ(record.lastError, 0);
        EXPECT_EQ(ThreadWait(&record), 0);
        EXPECT_FALSE(record.running.load());
        EXPECT_EQ(ran.load(), 42);
    }
}

TEST(PlatformThread, TheOwnerSeesTheRoutineRunningUntilItReturns) {
    static std::atomic<bool> release{false};
    release = false;
    Thread record;
    ASSERT_TRUE(ThreadStart(
        &record,
        [](Thread*) -> int32_t {
            while (!release.load()) std::this_thread::yield();
            return 0;
        },
        nullptr, "blocked", 1));
    EXPECT_TRUE(record.running.load());
    release = true;
    ThreadWait(&record);
    EXPECT_FALSE(record.running.load());
    Thread never;
    EXPECT_EQ(ThreadWait(&never), -1);
}

TEST(PlatformThread, NewThreadsStartWithAnEmptyEngineSlot) {
    if (g_EngineTlsSlot < 0) g_EngineTlsSlot = TlsAlloc();
    ASSERT_GE(g_EngineTlsSlot, 0);
    int marker = 0;
    ASSERT_TRUE(TlsSetValue(g_EngineTlsSlot, &marker));
    static std::atomic<bool> emptyThere{false};
    Thread record;
    ASSERT_TRUE(ThreadStart(
        &record,
        [](Thread*) -> int32_t {
            emptyThere = TlsGetValue(g_EngineTlsSlot) == nullptr;
            return 0;
        },
        nullptr, "tls", 1));
    ThreadWait(&record);
    EXPECT_TRUE(emptyThere.load());
    EXPECT_EQ(TlsGetValue(g_EngineTlsSlot), &marker);
    EXPECT_FALSE(TlsSetValue(-1, &marker));
    EXPECT_EQ(TlsGetValue(100000), nullptr);
}
