#include "engine/Files/Buffer/Buffer_Table.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"
#include "engine/Services/Services_RunSteps.h"
#include "host/verify.h"

#include <cstring>

namespace {

struct Slot {
    IBuffer* buffer;
    bool reserved;
    uint32_t generation;
};

Slot* g_slots = nullptr;
int32_t g_capacity = 0;

constexpr int32_t FIRST_CAPACITY = 32;

bool valid_handle(int32_t handle) { return handle >= 0 && handle < g_capacity; }

void store(int32_t handle, IBuffer* buffer) {
    g_slots[handle].buffer = buffer;
    g_slots[handle].reserved = false;
}

IBuffer* construct(int32_t size, int32_t type, int32_t alignment) {
    switch (type) {
    case buffer_fixed:
    case buffer_grow:
    case buffer_wrap:
    case buffer_vbuffer: return new Buffer_Standard(size, type, alignment);
    case buffer_fast: return new Buffer_Fast(size, type, alignment);
    default: return nullptr;
    }
}

void report_unknown_type() {
    ReportRuntimeErrorText(
        "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
}

}  // namespace

Mutex* BufferAllocMutex() {
    static Mutex* const mutex = MutexCreate(nullptr, "Buffer_Alloc");
    return mutex;
}

host::RecursiveLock& BufferMutex() {
    static host::RecursiveLock lock("g_pBufferMutex");
    return lock;
}

int32_t AllocBufferIndex() {
    MutexGuard guard(BufferAllocMutex());
    for (int32_t i = 0; i < g_capacity; ++i) {
        if (g_slots[i].buffer == nullptr && !g_slots[i].reserved) {
            g_slots[i].reserved = true;
            return i;
        }
    }
    const int32_t first = g_capacity;
    const int32_t capacity = g_capacity == 0 ? FIRST_CAPACITY : g_capacity * 2;
    g_slots = static_cast<Slot*>(MEM_REALLOC(g_slots, sizeof(Slot) * static_cast<size_t>(capacity)));
    VERIFY(g_slots != nullptr);
    std::memset(g_slots + first, 0, sizeof(Slot) * static_cast<size_t>(capacity - first));
    g_capacity = capacity;
    g_slots[first].reserved = true;
    return first;
}

int32_t CreateBuffer(int32_t size, int32_t type, int32_t alignment) {
    // Built before the slot is reserved, so a failed allocation leaves no slot behind.
    IBuffer* buffer = construct(size, type, alignment);
    if (buffer == nullptr) {
        report_unknown_type();
        return -1;
    }
    return AddBufferToTable(buffer);
}

int32_t CreateBufferFromData(uint8_t* bytes, int32_t length, bool owns, int32_t type, int32_t alignment) {
    IBuffer* buffer = nullptr;
    if (type == buffer_fast) {
        buffer = new Buffer_Fast(length, type, alignment);
        buffer->WriteData(BUFFER_U8, bytes, length);
        // Reading starts at the first byte, as with the other kinds.
        buffer->position = 0;
    } else if (type == buffer_fixed || type == buffer_grow || type == buffer_wrap || type == buffer_vbuffer) {
        buffer = new Buffer_Standard(bytes, length, type, alignment, owns);
    }
    if (buffer == nullptr) {
        report_unknown_type();
        return -1;
    }
    buffer->used = buffer->size;
    return AddBufferToTable(buffer);
}

int32_t AddBufferToTable(IBuffer* buffer) {
    VERIFY(buffer != nullptr);
    const int32_t handle = AllocBufferIndex();
    store(handle, buffer);
    return handle;
}

IBuffer* GetBuffer(int32_t handle) { return valid_handle(handle) ? g_slots[handle].buffer : nullptr; }

void FreeBuffer(int32_t handle) {
    if (!valid_handle(handle) || g_slots[handle].buffer == nullptr) return;
    IBuffer* buffer = g_slots[handle].buffer;
    g_slots[handle].buffer = nullptr;
    ++g_slots[handle].generation;
    delete buffer;
}

void FreeAllBuffers() {
    for (int32_t i = 0; i < g_capacity; ++i) FreeBuffer(i);
}

void ReleaseBufferTable() {
    FreeAllBuffers();
    MutexGuard guard(BufferAllocMutex());
    MemFree(g_slots);
    g_slots = nullptr;
    g_capacity = 0;
}

int32_t CountBuffers(int32_t* outCapacity) {
    int32_t n = 0;
    for (int32_t i = 0; i < g_capacity; ++i) n += g_slots[i].buffer != nullptr ? 1 : 0;
    if (outCapacity != nullptr) *outCapacity = g_capacity;
    return n;
}

uint32_t BufferSlotGeneration(int32_t handle) { return valid_handle(handle) ? g_slots[handle].generation : 0; }

int32_t BufferWriteBytesByIndex(int32_t handle, const uint8_t* bytes, int32_t count) {
    IBuffer* buffer = GetBuffer(handle);
    if (buffer == nullptr) {
        ReportRuntimeError("Illegal Buffer Index %d", handle);
        return -1;
    }
    return buffer->WriteData(BUFFER_U8, bytes, count);
}

int32_t BufferWriteDirect(int32_t handle, int32_t valueType, const RValue& value) {
    IBuffer* buffer = GetBuffer(handle);
    if (buffer == nullptr) {
        ReportRuntimeError("Illegal Buffer Index %d", handle);
        return -1;
    }
    return buffer->Write(valueType, value);
}

// The shell's steps this area acts on.
namespace {

const RunStepAction FREE_BUFFERS(RunStep::FreeBuffers, FreeAllBuffers);

}  // namespace
