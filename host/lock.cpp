#include "host/lock.h"

#include <utility>

namespace host {

RecursiveLock::RecursiveLock(std::string label)
    : m_label(std::move(label))
{
}

void RecursiveLock::lock()
{
    m_mutex.lock();
}

void RecursiveLock::unlock()
{
    m_mutex.unlock();
}

bool RecursiveLock::try_lock()
{
    return m_mutex.try_lock();
}

}
