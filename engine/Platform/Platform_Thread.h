#pragma once
// Records of the engine's long-lived threads (collector, debugger keep-alive,
// audio, streaming), a few thread-local slots and sleeping.

#include "host/thread.h"

#include <atomic>
#include <cstdint>
#include <memory>

struct Thread;
// Receives its own record and reads its argument from it; the result ends the thread.
using ThreadRoutine = int32_t (*)(Thread* record);

struct Thread {
    std::unique_ptr<host::Thread> handle;  // null until started; joins when the record goes
    int32_t lastError = 0;                 // non-zero after a failed start
    // Written by the thread, read by its owner while it runs.
    std::atomic<bool> running{false};
    void* argument = nullptr;
    ThreadRoutine routine = nullptr;
};

enum ThreadPriorityLevel : int32_t {
    THREAD_PRIORITY_BELOW_NORMAL = 0,
    THREAD_PRIORITY_NORMAL = 1,
    THREAD_PRIORITY_TIME_CRITICAL = 2,
    // Any other value: the platform's default.
};

// Starts routine on a new thread. False when the platform refuses: the
// record then holds the error and is not running. The name is not used.
bool ThreadStart(Thread* record, ThreadRoutine routine, void* argument, const char* name, int32_t priority);
// Waits for the thread to end: 0, or -1 when the record has no thread.
int32_t ThreadWait(Thread* record);

// -1 when no slot is left.
int32_t TlsAlloc();
bool TlsSetValue(int32_t slot, void* value);
// Null for a slot never set on this thread or out of range.
void* TlsGetValue(int32_t slot);
// The engine's own slot, allocated at start-up; -1 before.
extern int32_t g_EngineTlsSlot;

void Sleep(int32_t milliseconds);
