#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

#include "host/result.h"

namespace host {

struct ThreadState;

enum class ThreadPriority {
    BelowNormal,
    Normal,
    TimeCritical,
};

// A worker thread that is asked to stop rather than killed: the body polls `stop` and returns.
// The destructor asks it to stop and joins, so a Thread never outlives its owner.
class Thread {
public:
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The OS thread is named `name` (cut to 15 bytes). Raising the priority is best-effort.
    Result<void> start(std::string_view name, ThreadPriority priority, Body body);
    void request_stop();
    void join();
    // True from start() until the body returns.
    bool is_running() const;

private:
    std::unique_ptr<ThreadState> m_state;
};

// Names the calling thread as seen by debuggers and /proc (cut to 15 bytes).
void set_current_thread_name(std::string_view name);

}
