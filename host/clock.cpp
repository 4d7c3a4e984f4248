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

int64_t start_us()
{
    static const int64_t s_start_us = raw_monotonic_us();
    return s_start_us;
}

// An absolute deadline lets an interrupted sleep resume without drifting.
void sleep_until_raw(const timespec& deadline)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}

int64_t monotonic_us()
{
    // The start is read first: on the first call it must not be later than now.
    const int64_t start = start_us();
    return raw_monotonic_us() - start;
}

void sleep_us(int64_t us)
{
    if (us <= 0)
        return;
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const int64_t nsec = deadline.tv_nsec + (us % US_PER_SECOND) * 1000;
    deadline.tv_sec += static_cast<time_t>(us / US_PER_SECOND + nsec / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(nsec % 1'000'000'000);
    sleep_until_raw(deadline);
}

void sleep_until_us(int64_t deadline_us)
{
    if (deadline_us <= monotonic_us())
        return;
    const int64_t raw = deadline_us + start_us();
    timespec deadline {};
    deadline.tv_sec = static_cast<time_t>(raw / US_PER_SECOND);
    deadline.tv_nsec = static_cast<long>(raw % US_PER_SECOND * 1000);
    sleep_until_raw(deadline);
}

int64_t Clock::now_us()
{
    return monotonic_us();
}

void Clock::sleep_us(int64_t us)
{
    host::sleep_us(us);
}

void Clock::sleep_until_us(int64_t deadline_us)
{
    host::sleep_until_us(deadline_us);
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
    if (us > 0)
        sleep_for(us);
}

void FakeClock::sleep_until_us(int64_t deadline_us)
{
    const int64_t us = deadline_us - m_now_us.load();
    if (us > 0)
        sleep_for(us);
}

void FakeClock::sleep_for(int64_t us)
{
    us += m_oversleep_us.load();
    ++m_sleeps;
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

int64_t FakeClock::sleeps() const
{
    return m_sleeps.load();
}

void FakeClock::set_oversleep_us(int64_t us)
{
    m_oversleep_us.store(us);
}

}
