#include "host/lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

bool try_lock_from_other_thread(host::RecursiveLock& lock)
{
    bool acquired = false;
    std::thread other([&] {
        acquired = lock.try_lock();
        if (acquired)
            lock.unlock();
    });
    other.join();
    return acquired;
}

}

TEST(RecursiveLock, OwnerReentersOthersWaitUntilFullyReleased)
{
    host::RecursiveLock lock("gc");
    EXPECT_EQ(lock.label(), "gc");

    lock.lock();
    {
        host::LockGuard again(lock);
        EXPECT_TRUE(lock.try_lock());
        EXPECT_FALSE(try_lock_from_other_thread(lock));
        lock.unlock();
    }
    EXPECT_FALSE(try_lock_from_other_thread(lock));
    lock.unlock();
    EXPECT_TRUE(try_lock_from_other_thread(lock));
}

TEST(RecursiveLock, ExcludesOtherThreads)
{
    host::RecursiveLock first("async events");
    host::RecursiveLock second("http");
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 20000;
    long counter = 0; // unprotected except by the locks under test
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < ROUNDS; ++i) {
                std::scoped_lock both(first, second);
                const long seen = counter;
                counter = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long { THREADS } * ROUNDS);
}
