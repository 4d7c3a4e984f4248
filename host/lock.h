#pragma once

#include <mutex>
#include <string>

namespace host {

// A recursive lock with a name, so a deadlock or a wrong lock order can be told apart in a debugger.
// Lockable: works with std::lock_guard, std::scoped_lock and std::unique_lock.
class RecursiveLock {
public:
    explicit RecursiveLock(std::string label);
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void lock();
    void unlock();
    bool try_lock();

    const std::string& label() const { return m_label; }

private:
    std::recursive_mutex m_mutex;
    std::string m_label;
};

using LockGuard = std::lock_guard<RecursiveLock>;

}
