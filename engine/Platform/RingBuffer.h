#pragma once
// A byte ring between one writer thread and one reader thread. One byte
// always stays free, so it holds at most size - 1 bytes; a full ring drops
// the newest bytes, never the oldest.

#include <cstdint>

class Mutex;

struct RingBuffer {
    uint8_t* storage = nullptr;
    int32_t size = 0;
    int32_t read = 0;
    int32_t write = 0;
    Mutex* mutex = nullptr;
};

RingBuffer* RingBufferCreate(int32_t size);
void RingBufferFree(RingBuffer* ring);
int32_t RingBufferUsed(RingBuffer* ring);
int32_t RingBufferRead(RingBuffer* ring, void* destination, int32_t bytes);
int32_t RingBufferWrite(RingBuffer* ring, const void* source, int32_t bytes);
