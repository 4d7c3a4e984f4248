#include "host/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <latch>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

std::string current_thread_name()
{
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

void wait_for_stop(const std::atomic<bool>& stop)
{
    while (!stop.load())
        std::this_thread::yield();
}

}

TEST(Thread, OsThreadCarriesTheNameCutTo15Bytes)
{
    struct Case {
        const char* name;
        const char* given;
        const char* seen;
    };
    const Case cases[] = {
        { "short", "http", "http" },
        { "exactly 15", "websocket-io-01", "websocket-io-01" },
        { "long is cut", "asynchronous-event-queue", "asynchronous-ev" },
        // "é" would straddle byte 15; it is dropped whole.
        { "utf-8 not split", "abcdefghijklmn\xC3\xA9", "abcdefghijklmn" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        host::Thread thread;
        ASSERT_FALSE(thread.start(c.given, host::ThreadPriority::Normal, [&](const std::atomic<bool>&) {
                               seen = current_thread_name();
                           }).is_error());
        thread.join();
        EXPECT_EQ(seen, c.seen);
    }
}

TEST(Thread, SetCurrentThreadName)
{
    std::string seen;
    std::thread plain([&] {
        host::set_current_thread_name("collector-thread-1");
        seen = current_thread_name();
    });
    plain.join();
    EXPECT_EQ(seen, "collector-threa");
}

TEST(Thread, RunsUntilAskedToStop)
{
    host::Thread thread;
    EXPECT_FALSE(thread.is_running());
    std::latch started(1);
    std::atomic<bool> finished { false };
    ASSERT_FALSE(thread.start("worker", host::ThreadPriority::Normal, [&](const std::atomic<bool>& stop) {
                           started.count_down();
                           wait_for_stop(stop);
                           finished = true;
                       }).is_error());
    started.wait();
    EXPECT_TRUE(thread.is_running());
    EXPECT_TRUE(thread.start("again", host::ThreadPriority::Normal, [](const std::atomic<bool>&) {}).is_error());

    thread.request_stop();
    thread.join();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(thread.is_running());
    thread.join(); // second join is harmless
}

TEST(Thread, BodyReturningOnItsOwnEndsRunningAndAllowsRestart)
{
    host::Thread thread;
    int runs = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(thread.start("once", host::ThreadPriority::Normal, [&](const std::atomic<bool>&) { ++runs; }).is_error());
        thread.join();
        EXPECT_FALSE(thread.is_running());
    }
    EXPECT_EQ(runs, 2);
}

TEST(Thread, DestructorStopsAndJoins)
{
    std::atomic<bool> finished { false };
    {
        host::Thread thread;
        ASSERT_FALSE(thread.start("scoped", host::ThreadPriority::Normal, [&](const std::atomic<bool>& stop) {
                               wait_for_stop(stop);
                               finished = true;
                           }).is_error());
    }
    EXPECT_TRUE(finished);
}

TEST(Thread, PriorityIsAppliedOrQuietlyIgnored)
{
    errno = 0;
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_EQ(errno, 0);
    struct Case {
        const char* name;
        host::ThreadPriority priority;
    };
    const Case cases[] = {
        { "below normal", host::ThreadPriority::BelowNormal },
        { "normal", host::ThreadPriority::Normal },
        { "time critical", host::ThreadPriority::TimeCritical },
    };
    int seen[3] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        host::Thread thread;
        ASSERT_FALSE(thread.start("prio", cases[i].priority, [&, i](const std::atomic<bool>&) {
                               seen[i] = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
                           }).is_error());
        thread.join();
    }
    if (base < 19) {
        EXPECT_GT(seen[0], base);
    }
    EXPECT_EQ(seen[1], base);
    EXPECT_LE(seen[2], base);
}
