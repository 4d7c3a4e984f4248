#include "engine/Platform/Platform_Lock.h"

Mutex* MutexCreate(Mutex** out, const char* name) {
    auto* mutex = new Mutex(name);
    if (out != nullptr) *out = mutex;
    return mutex;
}

void MutexInit(Mutex** out, const char* name) { MutexCreate(out, name); }

void MutexDestroy(Mutex* mutex) { delete mutex; }

bool MutexLock(Mutex* mutex) {
    mutex->Lock().lock();
    return true;
}

void MutexUnlock(Mutex* mutex) { mutex->Lock().unlock(); }
