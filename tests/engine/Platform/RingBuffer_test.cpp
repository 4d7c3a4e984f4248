// The capture ring: one byte stays free, wrapping keeps order, and a writer
// that outruns the reader loses its newest bytes, not the oldest.
#include "engine/Platform/RingBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(RingBuffer, HoldsSizeLessOneAndDropsTheNewest) {
    RingBuffer* ring = RingBufferCreate(64000);
    std::vector<uint8_t> in(70000);
    std::iota(in.begin(), in.end(), 0);
    EXPECT_EQ(RingBufferWrite(ring, in.data(), 70000), 63999);
    EXPECT_EQ(RingBufferUsed(ring) / 2, 31999);
    std::vector<uint8_t> out(100);
    EXPECT_EQ(RingBufferRead(ring, out.data(), 100), 100);
    EXPECT_EQ(out, std::vector<uint8_t>(in.begin(), in.begin() + 100));
    RingBufferFree(ring);
}

TEST(RingBuffer, WrapsAroundInOrder) {
    RingBuffer* ring = RingBufferCreate(10);
    uint8_t next = 0, expect = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        uint8_t chunk[7];
        for (uint8_t& b : chunk) b = next++;
        ASSERT_EQ(RingBufferWrite(ring, chunk, 7), 7);
        uint8_t out[9] = {};
        ASSERT_EQ(RingBufferRead(ring, out, 9), 7);
        for (int i = 0; i < 7; ++i) ASSERT_EQ(out[i], expect++);
    }
    EXPECT_EQ(RingBufferUsed(ring), 0);
    RingBufferFree(ring);
}

}
