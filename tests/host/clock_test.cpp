#include "host/clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/time.h>

TEST(FakeClock, MovesOnlyWhenAdvancedOrSlept)
{
    host::FakeClock fake(1000);
    EXPECT_EQ(fake.now_us(), 1000);
    EXPECT_EQ(fake.now_us(), 1000);

    fake.advance_us(250);
    EXPECT_EQ(fake.now_us(), 1250);
    EXPECT_EQ(fake.slept_us(), 0);

    fake.sleep_us(500);
    fake.sleep_us(0);
    fake.sleep_us(-5);
    fake.sleep_us(100);
    EXPECT_EQ(fake.now_us(), 1850);
    EXPECT_EQ(fake.slept_us(), 600);
}

TEST(FakeClock, SleepsUntilADeadlineCountingEachWakeUp)
{
    host::FakeClock fake(1000);
    fake.sleep_until_us(900); // passed: no wait, no wake-up
    EXPECT_EQ(fake.now_us(), 1000);
    fake.sleep_until_us(5000);
    EXPECT_EQ(fake.now_us(), 5000);
    fake.set_oversleep_us(70);
    fake.sleep_until_us(6000);
    EXPECT_EQ(fake.now_us(), 6070);
    EXPECT_EQ(fake.sleeps(), 2);
    EXPECT_EQ(fake.slept_us(), 5070);
}

TEST(FakeClock, InstalledAsProcessClockUntilCleared)
{
    host::Clock& real = host::clock();
    host::FakeClock fake(42);
    host::set_clock(&fake);
    EXPECT_EQ(&host::clock(), &fake);
    host::clock().sleep_us(8);
    EXPECT_EQ(host::clock().now_us(), 50);

    host::set_clock(nullptr);
    EXPECT_EQ(&host::clock(), &real);
    const int64_t before = host::monotonic_us();
    const int64_t now = host::clock().now_us();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 1'000'000);
}

TEST(RealClock, NeverGoesBackwards)
{
    int64_t previous = host::monotonic_us();
    EXPECT_GE(previous, 0);
    for (int i = 0; i < 10000; ++i) {
        const int64_t now = host::monotonic_us();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(RealClock, SleepsAtLeastTheRequestedTime)
{
    for (const int64_t us : { int64_t { 0 }, int64_t { 1 }, int64_t { 1500 }, int64_t { 20'000 } }) {
        SCOPED_TRACE(us);
        const int64_t before = host::monotonic_us();
        host::sleep_us(us);
        EXPECT_GE(host::monotonic_us() - before, us);
    }
}

TEST(RealClock, SleepsUntilAnAbsoluteDeadline)
{
    const int64_t start = host::monotonic_us();
    host::sleep_until_us(start - 1'000'000); // long passed: back at once
    EXPECT_LT(host::monotonic_us() - start, 500'000);
    for (const int64_t ahead : { int64_t { 1 }, int64_t { 1500 }, int64_t { 20'000 } }) {
        SCOPED_TRACE(ahead);
        const int64_t deadline = host::monotonic_us() + ahead;
        host::sleep_until_us(deadline);
        EXPECT_GE(host::monotonic_us(), deadline);
    }
}

namespace {
volatile sig_atomic_t s_alarms = 0;
void count_alarm(int)
{
    s_alarms = s_alarms + 1;
}
}

// A signal interrupts clock_nanosleep with EINTR; the sleep must still last its full length.
TEST(RealClock, SleepResumesAfterSignal)
{
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = count_alarm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);

    itimerval timer {};
    timer.it_value.tv_usec = 2000;
    timer.it_interval.tv_usec = 2000;
    s_alarms = 0;
    ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);

    const int64_t before = host::monotonic_us();
    host::sleep_us(30'000);
    const int64_t elapsed = host::monotonic_us() - before;

    const itimerval off {};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);

    EXPECT_GT(s_alarms, 0);
    EXPECT_GE(elapsed, 30'000);
}
