#include "host/clock.h"

#include <cerrno>
#include <ctime>

namespace host {

namespace {

constexpr int64_t US_PER_SECOND = 1'000'000;

int64_t raw_monotonic_us()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * US_PER_SECOND + ts.tv_nsec / 1000;
}

Clock s_real_clock;
std::atomic<Clock*> s_current_clock { nullptr };

}

int64_t monotonic_us()
{
    static const int64_t s_start_us = raw_monotonic_us();
    return raw_monotonic_us() - s_start_us;
}

void sleep_us(int64_t us)
{
    if (us <= 0)
        return;
    // An absolute deadline lets an interrupted sleep resume without drifting.
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const int64_t nsec = deadline.tv_nsec + (us % US_PER_SECOND) * 1000;
    deadline.tv_sec += static_cast<time_t>(us / US_PER_SECOND + nsec / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(nsec % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

int64_t Clock::now_us()
{
    return monotonic_us();
}

void Clock::sleep_us(int64_t us)
{
    host::sleep_us(us);
}

Clock& clock()
{
    Clock* current = s_current_clock.load(std::memory_order_acquire);
    return current ? *current : s_real_clock;
}

void set_clock(Clock* clock)
{
    s_current_clock.store(clock, std::memory_order_release);
}

int64_t FakeClock::now_us()
{
    return m_now_us.load();
}

void FakeClock::sleep_us(int64_t us)
{
    if (us <= 0)
        return;
    m_slept_us += us;
    m_now_us += us;
}

void FakeClock::advance_us(int64_t us)
{
    m_now_us += us;
}

int64_t FakeClock::slept_us() const
{
    return m_slept_us.load();
}

}
