// Byte copies between buffers and memory ranges, and fills.
#include "engine/Files/Buffer/Buffer_IBuffer.h"

#include "engine/Files/Buffer/Buffer_Internal.h"
#include "engine/Files/Buffer/Buffer_Values.h"

#include <algorithm>
#include <cstring>

using namespace buffer_detail;

namespace {

// Where a copy lands once both ends are settled.
struct CopyPlan {
    int64_t source;       // offset in the source
    int64_t destination;  // offset in the destination
    int64_t count;
};

// Source side: a wrapping source takes its offset into the block and may run
// round; any other is clamped and clipped.
CopyPlan plan_source(int32_t sourceLength, int32_t sourceOffset, int32_t count, bool sourceWraps) {
    CopyPlan plan{};
    plan.count = count < 0 ? sourceLength : count;
    if (sourceWraps) {
        plan.source = positive_mod(sourceOffset, sourceLength);
    } else {
        plan.source = std::clamp<int64_t>(sourceOffset, 0, sourceLength - 1);
        plan.count = std::min<int64_t>(plan.count, sourceLength - plan.source);
    }
    return plan;
}

// Destination side without growth; false when nothing can land.
bool plan_destination(CopyPlan& plan, int32_t destinationLength, int32_t destinationOffset, bool destinationWraps) {
    if (destinationLength <= 0) return false;
    if (destinationWraps) {
        plan.destination = positive_mod(destinationOffset, destinationLength);
        return true;
    }
    plan.destination = std::max(destinationOffset, 0);
    if (plan.destination >= destinationLength) return false;
    plan.count = std::min<int64_t>(plan.count, destinationLength - plan.destination);
    return true;
}

// Copies in pieces bounded by both ends; marked(end) after each piece.
// Returns the destination offset after the last byte.
template <class Marked>
int32_t copy_pieces(uint8_t* destination, int64_t destinationLength, const uint8_t* source, int64_t sourceLength,
                    CopyPlan plan, bool destinationWraps, bool sourceWraps, Marked&& marked) {
    int64_t s = plan.source;
    int64_t d = plan.destination;
    int64_t left = plan.count;
    int64_t end = d;
    while (left > 0) {
        int64_t piece = left;
        if (sourceWraps) piece = std::min(piece, sourceLength - s);
        if (destinationWraps) piece = std::min(piece, destinationLength - d);
        std::memmove(destination + d, source + s, static_cast<size_t>(piece));
        end = d + piece;
        marked(end);
        left -= piece;
        s += piece;
        d += piece;
        if (sourceWraps && s == sourceLength) s = 0;
        if (destinationWraps && d == destinationLength) d = 0;
    }
    return static_cast<int32_t>(end);
}

}  // namespace

int32_t BufferCopyBytes(IBuffer* destination, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                        int32_t count, int32_t destinationOffset, bool growAllowed, bool destinationWraps,
                        bool sourceWraps) {
    if (destination == nullptr || source == nullptr || sourceLength <= 0) return -1;
    CopyPlan plan = plan_source(sourceLength, sourceOffset, count, sourceWraps);
    if (growAllowed && destination->type == buffer_grow) {
        plan.destination = std::max(destinationOffset, 0);
        const int64_t end = plan.destination + plan.count;
        if (end > destination->size) {
            if (end > BUFFER_MAX_SIZE) return -1;
            destination->Resize(static_cast<int32_t>(end));
            if (end > destination->size) return -1;
        }
        destinationWraps = false;
    } else if (!plan_destination(plan, destination->size, destinationOffset, destinationWraps)) {
        return -1;
    }
    return copy_pieces(destination->data, destination->size, source, sourceLength, plan, destinationWraps, sourceWraps,
                       [destination](int64_t end) { destination->MarkWritten(end); });
}

int32_t CopyBytesBetweenRanges(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                               int32_t sourceLength, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                               bool destinationWraps, bool sourceWraps) {
    if (destination == nullptr || source == nullptr || sourceLength <= 0) return -1;
    CopyPlan plan = plan_source(sourceLength, sourceOffset, count, sourceWraps);
    if (!plan_destination(plan, destinationLength, destinationOffset, destinationWraps)) return -1;
    return copy_pieces(destination, destinationLength, source, sourceLength, plan, destinationWraps, sourceWraps,
                       [](int64_t) {});
}

void IBuffer::CopyTo(int32_t sourceOffset, int32_t rangeSize, IBuffer* destination, int32_t destinationOffset) {
    if (destination == nullptr) return;
    BufferCopyBytes(destination, data, size, sourceOffset, rangeSize, destinationOffset, true,
                    destination->type == buffer_wrap, type == buffer_wrap);
}

// [SECTION] Fill

void IBuffer::Fill(int32_t offset, int32_t rangeSize, int32_t valueType, const RValue& value, int32_t valueLength,
                   bool clearGaps) {
    if (size == 0 || valueType < BUFFER_U8 || valueType > BUFFER_TEXT) return;
    EncodedValue encoded;
    if (!EncodeBufferValue(valueType, value, &encoded)) return;
    const uint8_t* bytes = encoded.bytes();
    int64_t length = encoded.length();
    const bool stride = valueLength > 0;
    if (stride) length = std::min<int64_t>(length, valueLength);

    int64_t total = rangeSize < 0 ? size : rangeSize;
    int64_t start;
    if (IsWrap()) {
        start = positive_mod(offset, size);
    } else {
        if (offset < 0 || offset >= size) return;
        start = offset;
        total = std::min<int64_t>(total, size - start);
    }

    // Range offsets run on past the end of a wrap buffer; bytes land mod size.
    auto put = [&](int64_t at, const uint8_t* src, int64_t n) {
        while (n > 0) {
            const int64_t block = (start + at) % size;
            const int64_t piece = std::min(n, size - block);
            if (src != nullptr) {
                std::memcpy(data + block, src, static_cast<size_t>(piece));
                src += piece;
            } else {
                std::memset(data + block, 0, static_cast<size_t>(piece));
            }
            at += piece;
            n -= piece;
        }
    };
    auto gap_after = [&](int64_t at) -> int64_t {
        if (stride) return valueLength - length;
        const int64_t mod = (start + at) % alignment;
        return mod == 0 ? 0 : alignment - mod;
    };

    int64_t at = 0;
    int64_t touched = 0;  // range bytes written so far, gaps cleared included
    int64_t gap = stride ? 0 : gap_after(0);
    for (;;) {
        gap = std::min(gap, total - at);
        if (gap > 0) {
            if (clearGaps) {
                put(at, nullptr, gap);
                touched = at + gap;
            }
            at += gap;
        }
        if (length == 0 || total - at < length) break;
        put(at, bytes, length);
        at += length;
        touched = at;
        gap = gap_after(at);
    }
    if (touched > 0) MarkWritten(start + touched > size ? size : start + touched);
}
