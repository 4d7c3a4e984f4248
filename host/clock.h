#pragma once

#include <atomic>
#include <cstdint>

namespace host {

// Microseconds on CLOCK_MONOTONIC, counted from the first call in this process.
int64_t monotonic_us();
// Sleeps at least `us` microseconds; a signal does not cut it short.
void sleep_us(int64_t us);
// Sleeps until monotonic_us() reaches `deadline_us`, in one wake-up: the
// deadline is absolute, so time lost before or during the call is not added.
void sleep_until_us(int64_t deadline_us);

// The process clock. The base class is the real clock; tests swap in a FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now_us();
    virtual void sleep_us(int64_t us);
    // `deadline_us` on this clock's own time line; returns at once when it has passed.
    virtual void sleep_until_us(int64_t deadline_us);
};

Clock& clock();
// Null restores the real clock. The caller keeps `clock` alive while it is installed.
void set_clock(Clock* clock);

// Time moves only when a test says so; sleeping returns at once and moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t start_us = 0)
        : m_now_us(start_us)
    {
    }

    int64_t now_us() override;
    void sleep_us(int64_t us) override;
    void sleep_until_us(int64_t deadline_us) override;

    void advance_us(int64_t us);
    int64_t slept_us() const;
    // Sleeps that waited at all: each is one wake-up of the sleeping thread.
    int64_t sleeps() const;
    // Every later sleep wakes this much past its time, as a busy machine's do.
    void set_oversleep_us(int64_t us);

private:
    void sleep_for(int64_t us);

    std::atomic<int64_t> m_now_us;
    std::atomic<int64_t> m_slept_us { 0 };
    std::atomic<int64_t> m_sleeps { 0 };
    std::atomic<int64_t> m_oversleep_us { 0 };
};

}
