#pragma once
// Named re-entrant mutexes of the engine ("DsMutex", "HttpMutex",
// "SocketMutex", ...). The name only labels the lock for debuggers; two
// mutexes made with one name are still two locks.
//
// Lock order where several are needed: "HttpMutex" before "DsMutex" (never
// "DsMutex" held while waiting for "HttpMutex"); "SocketMutex" is held by the
// socket poll and the network built-ins while they post; the memory
// manager's lock is always the innermost.

#include "host/lock.h"

class Mutex {
public:
    explicit Mutex(const char* name) : m_lock(name != nullptr ? name : "") {}
    host::RecursiveLock& Lock() { return m_lock; }

private:
    host::RecursiveLock m_lock;
};

// Makes a new mutex, stores it in *out (when out is given) and returns it.
Mutex* MutexCreate(Mutex** out, const char* name);
void MutexInit(Mutex** out, const char* name);
// Null is ignored.
void MutexDestroy(Mutex* mutex);
// Blocks; the holder may lock again and must unlock as often.
bool MutexLock(Mutex* mutex);
void MutexUnlock(Mutex* mutex);

// Holds a mutex for a scope, exceptions included.
class MutexGuard {
public:
    explicit MutexGuard(Mutex* mutex) : m_mutex(mutex) { MutexLock(m_mutex); }
    ~MutexGuard() { MutexUnlock(m_mutex); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    Mutex* m_mutex;
};
