#include "host/thread.h"

#include <cerrno>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace host {

struct ThreadState {
    pthread_t handle {};
    bool is_joinable = false;
    std::atomic<bool> stop { false };
    std::atomic<bool> running { false };
    std::string name;
    ThreadPriority priority = ThreadPriority::Normal;
    Thread::Body body;
};

namespace {

// The kernel keeps 15 bytes plus the terminator; never cut a UTF-8 sequence in half.
constexpr size_t MAX_THREAD_NAME = 15;

std::string thread_name_for_os(std::string_view name)
{
    if (name.size() <= MAX_THREAD_NAME)
        return std::string(name);
    size_t length = MAX_THREAD_NAME;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return std::string(name.substr(0, length));
}

// Linux has no priority classes for ordinary threads; the per-thread nice value is the nearest thing.
void apply_priority(ThreadPriority priority)
{
    int delta = 0;
    switch (priority) {
    case ThreadPriority::BelowNormal:
        delta = 2;
        break;
    case ThreadPriority::Normal:
        return;
    case ThreadPriority::TimeCritical:
        delta = -10;
        break;
    }
    const id_t tid = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0)
        return;
    // Raising needs privileges we usually lack; the thread still runs at its inherited priority.
    (void)setpriority(PRIO_PROCESS, tid, current + delta);
}

void* thread_main(void* argument)
{
    auto* state = static_cast<ThreadState*>(argument);
    set_current_thread_name(state->name);
    apply_priority(state->priority);
    state->body(state->stop);
    state->running.store(false, std::memory_order_release);
    return nullptr;
}

}

Thread::Thread() = default;

Thread::~Thread()
{
    request_stop();
    join();
}

Result<void> Thread::start(std::string_view name, ThreadPriority priority, Body body)
{
    if (m_state && m_state->is_joinable)
        return Error("thread already started");
    auto state = std::make_unique<ThreadState>();
    state->name = std::string(name);
    state->priority = priority;
    state->body = std::move(body);
    state->running.store(true);
    const int rc = pthread_create(&state->handle, nullptr, thread_main, state.get());
    if (rc != 0)
        return Error::from_errno(("pthread_create " + state->name).c_str(), rc);
    state->is_joinable = true;
    m_state = std::move(state);
    return {};
}

void Thread::request_stop()
{
    if (m_state)
        m_state->stop.store(true, std::memory_order_release);
}

void Thread::join()
{
    if (!m_state || !m_state->is_joinable)
        return;
    VERIFY(!pthread_equal(m_state->handle, pthread_self()));
    pthread_join(m_state->handle, nullptr);
    m_state->is_joinable = false;
}

bool Thread::is_running() const
{
    return m_state && m_state->running.load(std::memory_order_acquire);
}

void set_current_thread_name(std::string_view name)
{
    (void)pthread_setname_np(pthread_self(), thread_name_for_os(name).c_str());
}

}
