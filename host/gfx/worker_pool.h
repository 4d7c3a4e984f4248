#pragma once
// A fixed set of threads that run numbered jobs with the caller. Which thread
// runs which job varies; callers make each job's result independent of that.

#include <cstdint>
#include <memory>
#include <vector>

namespace host {
class Thread;
}

namespace host::gfx {

struct PoolShared;

class WorkerPool {
public:
    using JobFn = void (*)(void* context, uint32_t job);

    // Threads in all, the calling one included; at least 1.
    explicit WorkerPool(int32_t thread_count);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t thread_count() const { return m_thread_count; }
    // Runs jobs 0 .. job_count - 1 and returns when all are done.
    void run(uint32_t job_count, JobFn fn, void* context);

private:
    int32_t m_thread_count = 1;
    std::unique_ptr<PoolShared> m_shared;
    std::vector<std::unique_ptr<Thread>> m_threads;
};

}
