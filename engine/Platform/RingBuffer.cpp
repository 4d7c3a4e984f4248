#include "engine/Platform/RingBuffer.h"

#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"

#include <algorithm>
#include <cstring>

RingBuffer* RingBufferCreate(int32_t size) {
    auto* ring = new RingBuffer();
    ring->size = std::max(size, 1);
    ring->storage = static_cast<uint8_t*>(MEM_ALLOC_ZERO(static_cast<size_t>(ring->size)));
    MutexCreate(&ring->mutex, "ZBRingBufferMutex");
    return ring;
}

void RingBufferFree(RingBuffer* ring) {
    if (ring == nullptr) return;
    MemFree(ring->storage);
    MutexDestroy(ring->mutex);
    delete ring;
}

int32_t RingBufferUsed(RingBuffer* ring) {
    MutexGuard guard(ring->mutex);
    return (ring->size + ring->write - ring->read) % ring->size;
}

int32_t RingBufferRead(RingBuffer* ring, void* destination, int32_t bytes) {
    MutexGuard guard(ring->mutex);
    int32_t used = (ring->size + ring->write - ring->read) % ring->size;
    int32_t n = std::clamp(bytes, 0, used);
    int32_t first = std::min(n, ring->size - ring->read);
    auto* out = static_cast<uint8_t*>(destination);
    std::memcpy(out, ring->storage + ring->read, static_cast<size_t>(first));
    std::memcpy(out + first, ring->storage, static_cast<size_t>(n - first));
    ring->read = (ring->read + n) % ring->size;
    return n;
}

int32_t RingBufferWrite(RingBuffer* ring, const void* source, int32_t bytes) {
    MutexGuard guard(ring->mutex);
    int32_t free = (ring->size + ring->read - ring->write - 1) % ring->size;
    int32_t n = std::clamp(bytes, 0, free);
    int32_t first = std::min(n, ring->size - ring->write);
    const auto* in = static_cast<const uint8_t*>(source);
    std::memcpy(ring->storage + ring->write, in, static_cast<size_t>(first));
    std::memcpy(ring->storage, in + first, static_cast<size_t>(n - first));
    ring->write = (ring->write + n) % ring->size;
    return n;
}
