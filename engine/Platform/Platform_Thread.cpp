#include "engine/Platform/Platform_Thread.h"

#include <chrono>
#include <thread>

int32_t g_EngineTlsSlot = -1;

namespace {

constexpr int32_t TLS_SLOT_COUNT = 64;
std::atomic<int32_t> g_tlsSlotsUsed{0};
thread_local void* t_tlsValues[TLS_SLOT_COUNT] = {};

host::ThreadPriority host_priority(int32_t priority) {
    switch (priority) {
    case THREAD_PRIORITY_BELOW_NORMAL: return host::ThreadPriority::BelowNormal;
    case THREAD_PRIORITY_TIME_CRITICAL: return host::ThreadPriority::TimeCritical;
    default: return host::ThreadPriority::Normal;
    }
}

// The thread's own start: a fresh engine slot, the routine, then the flag the
// owner polls, cleared before the thread can be joined.
void thread_trampoline(Thread* record) {
    if (g_EngineTlsSlot >= 0) TlsSetValue(g_EngineTlsSlot, nullptr);
    (void)record->routine(record);
    record->running.store(false, std::memory_order_release);
}

}  // namespace

bool ThreadStart(Thread* record, ThreadRoutine routine, void* argument, const char* name, int32_t priority) {
    (void)name;
    // A record being restarted first waits for its previous thread.
    record->handle.reset();
    record->routine = routine;
    record->argument = argument;
    record->lastError = 0;
    record->running.store(true, std::memory_order_release);
    record->handle = std::make_unique<host::Thread>();
    auto started = record->handle->start("engine", host_priority(priority),
                                         [record](const std::atomic<bool>&) { thread_trampoline(record); });
    if (started.is_error()) {
        record->handle.reset();
        record->lastError = -1;  // the host reports a message, not a code
        record->running.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

int32_t ThreadWait(Thread* record) {
    if (record->handle == nullptr) return -1;
    record->handle->join();
    return 0;
}

int32_t TlsAlloc() {
    const int32_t slot = g_tlsSlotsUsed.fetch_add(1);
    return slot < TLS_SLOT_COUNT ? slot : -1;
}

bool TlsSetValue(int32_t slot, void* value) {
    if (slot < 0 || slot >= TLS_SLOT_COUNT) return false;
    t_tlsValues[slot] = value;
    return true;
}

void* TlsGetValue(int32_t slot) {
    if (slot < 0 || slot >= TLS_SLOT_COUNT) return nullptr;
    return t_tlsValues[slot];
}

void Sleep(int32_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
