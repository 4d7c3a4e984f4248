#include "host/gfx/worker_pool.h"

#include "host/thread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host::gfx {

namespace {

// Threads (and the caller, waiting for them) poll a few dozen times before
// they sleep, and spin no longer: a frame runs the pool many times, every
// thread would spin after each run, and measured frames cost up to twice the
// CPU for a spin of 50-300 microseconds while still fitting their 60 Hz slot
// without it. The program runs beside streaming software that needs the CPU.
constexpr int32_t POLLS_BEFORE_SLEEP = 64;

void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Polls until `done` holds, a few dozen times; true if it holds.
template<class Done>
bool spin_until(const Done& done)
{
    for (int32_t i = 0; i < POLLS_BEFORE_SLEEP; ++i) {
        if (done())
            return true;
        cpu_relax();
    }
    return done();
}

}

// A run is done when its jobs are, not when every thread has looked in: a
// thread the system keeps waiting never holds up the caller. Jobs are handed
// out by one counter that also carries the run's job count, so a thread that
// looks in late either takes a job of the current run or none.
struct PoolShared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    alignas(64) std::atomic<uint64_t> generation { 0 }; // bumped per run
    alignas(64) std::atomic<uint64_t> ticket { 0 };     // job count << 32 | next job
    alignas(64) std::atomic<uint32_t> jobs_done { 0 };
    std::atomic<bool> stopping { false };

    // Written before the ticket is published; read only while holding a job
    // of that run, which the caller waits for before writing them again.
    WorkerPool::JobFn fn = nullptr;
    void* context = nullptr;

    void run_jobs()
    {
        for (;;) {
            const uint64_t t = ticket.fetch_add(1, std::memory_order_acq_rel);
            const uint32_t job = static_cast<uint32_t>(t);
            const uint32_t count = static_cast<uint32_t>(t >> 32);
            if (job >= count)
                return;
            fn(context, job);
            if (jobs_done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                std::lock_guard lock(mutex);
                done.notify_one();
            }
        }
    }
};

namespace {

void worker_loop(PoolShared& shared, const std::atomic<bool>& stop)
{
    uint64_t seen = 0;
    const auto has_news = [&] {
        return shared.generation.load(std::memory_order_acquire) != seen || shared.stopping.load() || stop.load();
    };
    for (;;) {
        if (!spin_until(has_news)) {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, has_news);
        }
        if (shared.stopping.load() || stop.load())
            return;
        seen = shared.generation.load(std::memory_order_acquire);
        shared.run_jobs();
    }
}

}

WorkerPool::WorkerPool(int32_t thread_count)
    : m_shared(std::make_unique<PoolShared>())
{
    const int32_t wanted = std::max(thread_count, 1);
    for (int32_t i = 1; i < wanted; ++i) {
        auto thread = std::make_unique<Thread>();
        PoolShared* shared = m_shared.get();
        const auto started = thread->start("gfx " + std::to_string(i), ThreadPriority::Normal,
            [shared](const std::atomic<bool>& stop) { worker_loop(*shared, stop); });
        // Fewer threads only makes rendering slower, never different.
        if (started.is_error())
            break;
        m_threads.push_back(std::move(thread));
    }
    m_thread_count = static_cast<int32_t>(m_threads.size()) + 1;
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping.store(true);
    }
    m_shared->wake.notify_all();
    m_threads.clear(); // joins
}

void WorkerPool::run(uint32_t job_count, JobFn fn, void* context)
{
    if (job_count == 0)
        return;
    PoolShared& shared = *m_shared;
    if (m_threads.empty() || job_count == 1) {
        for (uint32_t job = 0; job < job_count; ++job)
            fn(context, job);
        return;
    }
    shared.fn = fn;
    shared.context = context;
    shared.jobs_done.store(0, std::memory_order_relaxed);
    shared.ticket.store(static_cast<uint64_t>(job_count) << 32, std::memory_order_release);
    {
        std::lock_guard lock(shared.mutex);
        shared.generation.fetch_add(1, std::memory_order_release);
    }
    shared.wake.notify_all();
    shared.run_jobs();
    const auto is_done = [&] { return shared.jobs_done.load(std::memory_order_acquire) == job_count; };
    if (!spin_until(is_done)) {
        std::unique_lock lock(shared.mutex);
        shared.done.wait(lock, is_done);
    }
}

}
