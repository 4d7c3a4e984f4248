// The buffer object: construction, typed writes and reads at the position,
// peek and poke, seeking, resizing and the raw byte reads and writes.
//
// [SECTION] Helpers
// [SECTION] Construction
// [SECTION] Positions
// [SECTION] Typed writes and reads
// [SECTION] Peek and poke
// [SECTION] Raw bytes and texts
// [SECTION] Fast buffers
#include "engine/Files/Buffer/Buffer_IBuffer.h"

#include "engine/Files/Buffer/Buffer_Internal.h"
#include "engine/Files/Buffer/Buffer_Values.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Platform/MemoryManager.h"

#include <algorithm>
#include <cstring>

// [SECTION] Helpers

namespace buffer_detail {

int64_t positive_mod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

int64_t floor_div(int64_t a, int64_t m) {
    const int64_t q = a / m;
    return (a % m != 0 && (a < 0) != (m < 0)) ? q - 1 : q;
}

uint8_t* align_up(uint8_t* p, int32_t alignment) {
    const auto address = reinterpret_cast<uintptr_t>(p);
    const auto mask = static_cast<uintptr_t>(alignment) - 1;
    return reinterpret_cast<uint8_t*>((address + mask) & ~mask);
}

int32_t clamp_to_int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace buffer_detail

using namespace buffer_detail;

namespace {

bool is_text_type(int32_t valueType) { return valueType == BUFFER_STRING || valueType == BUFFER_TEXT; }
bool is_known_type(int32_t valueType) { return valueType >= BUFFER_U8 && valueType <= BUFFER_TEXT; }

void set_number(RValue* out, double d) {
    FreeValue(out);
    *out = MakeReal(d);
}

// The text from offset up to the first 0 byte or the end of the block.
int32_t text_length_at(const uint8_t* data, int32_t size, int32_t offset) {
    if (offset >= size) return 0;
    const void* nul = std::memchr(data + offset, 0, static_cast<size_t>(size - offset));
    return nul != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(nul) - (data + offset)) : size - offset;
}

}  // namespace

// [SECTION] Construction

IBuffer::IBuffer() = default;

IBuffer::IBuffer(int32_t sizeBytes, int32_t bufferType, int32_t requestedAlignment) {
    type = bufferType;
    alignment = NormaliseBufferAlignment(requestedAlignment);
    const int32_t n = std::clamp(sizeBytes, 0, BUFFER_MAX_SIZE);
    memory = static_cast<uint8_t*>(MEM_ALLOC_ZERO(static_cast<size_t>(n) + static_cast<size_t>(alignment)));
    if (memory == nullptr) return;
    allocated = n + alignment;
    data = align_up(memory, alignment);
    size = n;
}

IBuffer::IBuffer(uint8_t* foreign, int32_t sizeBytes, int32_t bufferType, int32_t requestedAlignment, bool ownsMemory) {
    type = bufferType;
    alignment = NormaliseBufferAlignment(requestedAlignment);
    memory = foreign;
    data = foreign;
    size = foreign != nullptr ? std::clamp(sizeBytes, 0, BUFFER_MAX_SIZE) : 0;
    allocated = size + alignment;
    owns = ownsMemory;
}

IBuffer::~IBuffer() {
    if (owns) MemFree(memory);
    FreeValue(&scratch);
    memory = nullptr;
    data = nullptr;
    size = 0;
    allocated = 0;
    used = 0;
}

void IBuffer::MarkWritten(int64_t end) {
    used = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(used, end), size));
}

int32_t IBuffer::Resize(int32_t newSize) {
    if (newSize < 0 || newSize > BUFFER_MAX_SIZE) return used;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC_ZERO(static_cast<size_t>(newSize) + static_cast<size_t>(alignment)));
    if (block == nullptr) return used;
    uint8_t* start = align_up(block, alignment);
    if (data != nullptr) std::memcpy(start, data, static_cast<size_t>(std::min(size, newSize)));
    if (owns) MemFree(memory);
    memory = block;
    data = start;
    size = newSize;
    allocated = newSize + alignment;
    owns = true;
    if (position >= newSize) {
        position = 0;
        wrapBase = 0;
    }
    used = std::min(std::max(used, position), newSize);
    return used;
}

// Doubling from the current size (4 for an empty block) until end fits.
bool IBuffer::GrowToFit(int64_t end) {
    if (end > BUFFER_MAX_SIZE) return false;
    int64_t n = size > 0 ? size * int64_t{2} : 4;
    while (n < end) n *= 2;
    Resize(static_cast<int32_t>(std::min<int64_t>(n, BUFFER_MAX_SIZE)));
    return size >= end;
}

// [SECTION] Positions

void IBuffer::AlignPosition() {
    if (alignment <= 1) return;
    const int64_t mask = alignment - 1;
    const int64_t aligned = ((int64_t{position} + wrapBase + mask) & ~mask) - wrapBase;
    position = clamp_to_int32(aligned);
}

void IBuffer::WrapPosition() {
    if (!IsWrap() || (position >= 0 && position < size)) return;
    const int64_t laps = floor_div(position, size);
    position = static_cast<int32_t>(position - laps * size);
    wrapBase = static_cast<int32_t>(positive_mod(wrapBase + laps * size, alignment));
}

// The position after one byte of a wrap buffer, running round the end.
void IBuffer::StepWrapByte() {
    if (++position == size) {
        position = 0;
        wrapBase = static_cast<int32_t>((int64_t{wrapBase} + size) % alignment);
    }
}

int32_t IBuffer::Seek(int32_t base, int32_t offset) {
    // A wrap buffer without bytes has no position but the start.
    if (type == buffer_wrap && size <= 0) {
        position = 0;
        wrapBase = 0;
        return 0;
    }
    switch (base) {
    case 0:
        position = std::max(offset, 0);
        wrapBase = 0;
        break;
    case 1: {
        const int64_t p = int64_t{position} + offset;
        if (IsWrap()) {
            const int64_t laps = floor_div(p, size);
            position = static_cast<int32_t>(p - laps * size);
            wrapBase = static_cast<int32_t>(positive_mod(wrapBase + laps * size, alignment));
        } else {
            position = static_cast<int32_t>(std::clamp<int64_t>(p, 0, INT32_MAX));
        }
        break;
    }
    case 2:
        position = size - std::min(size, std::max(offset, 0));
        wrapBase = 0;
        break;
    default: break;
    }
    return position;
}

void IBuffer::UsedRange(int32_t* offset, int32_t* rangeSize) const {
    const int32_t start = used > 0 ? std::clamp(*offset, 0, used - 1) : 0;
    int32_t n = *rangeSize < 0 ? used : *rangeSize;
    n = std::min(n, used - start);
    *offset = start;
    *rangeSize = std::max(n, 0);
}

// [SECTION] Typed writes and reads

int32_t IBuffer::Write(int32_t valueType, const RValue& value) {
    AlignPosition();
    if (position >= size) {
        if (IsWrap())
            WrapPosition();
        else if (type != buffer_grow)
            return BUFFER_NO_ROOM;
    }
    if (!is_known_type(valueType)) return BUFFER_ERROR;
    EncodedValue encoded;
    if (!EncodeBufferValue(valueType, value, &encoded)) return BUFFER_ERROR;
    const uint8_t* bytes = encoded.bytes();
    const int32_t length = encoded.length();
    const int64_t end = int64_t{position} + length;
    if (IsWrap()) {
        // Bytes past the end count as written even when the value runs round.
        const bool crosses = end >= size;
        for (int32_t i = 0; i < length; ++i) {
            data[position] = bytes[i];
            StepWrapByte();
        }
        MarkWritten(crosses ? size : position);
        return BUFFER_OK;
    }
    if (end > size && (type != buffer_grow || !GrowToFit(end))) return BUFFER_NO_ROOM;
    if (length > 0) std::memcpy(data + position, bytes, static_cast<size_t>(length));
    position = static_cast<int32_t>(end);
    MarkWritten(position);
    return BUFFER_OK;
}

int32_t IBuffer::WriteData(int32_t valueType, const uint8_t* bytes, int32_t count) {
    if (valueType != BUFFER_U8) return BUFFER_BAD_TYPE;
    if (count <= 0 || bytes == nullptr) return BUFFER_OK;
    const int64_t end = int64_t{position} + count;
    if (end > size) {
        if (type != buffer_grow || end > BUFFER_MAX_SIZE) return BUFFER_NO_ROOM;
        Resize(static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(size * int64_t{2}, end), BUFFER_MAX_SIZE)));
        if (end > size) return BUFFER_NO_ROOM;
    }
    std::memcpy(data + position, bytes, static_cast<size_t>(count));
    position = static_cast<int32_t>(end);
    MarkWritten(position);
    return BUFFER_OK;
}

int32_t IBuffer::Read(int32_t valueType, RValue* out) {
    set_number(out, 0);
    AlignPosition();
    if (position >= size) {
        if (!IsWrap()) {
            *out = MakeReal(BUFFER_READ_OUTSIDE);
            return BUFFER_ERROR;
        }
        WrapPosition();
    }
    if (is_text_type(valueType)) {
        // A text stops at the end of the block; it never runs round.
        const int32_t length = text_length_at(data, size, position);
        SetStringValueN(out, reinterpret_cast<const char*>(data + position), static_cast<size_t>(length));
        position = clamp_to_int32(int64_t{position} + length + 1);
        WrapPosition();
        return BUFFER_OK;
    }
    const int32_t n = BufferTypeSize(valueType);
    if (n == 0) return BUFFER_ERROR;
    uint8_t bytes[8];
    if (IsWrap()) {
        for (int32_t i = 0; i < n; ++i) {
            bytes[i] = data[position];
            StepWrapByte();
        }
    } else {
        if (int64_t{position} + n > size) {
            *out = MakeReal(BUFFER_READ_OUTSIDE);
            return BUFFER_ERROR;
        }
        std::memcpy(bytes, data + position, static_cast<size_t>(n));
        position += n;
    }
    DecodeBufferValue(valueType, bytes, out);
    return BUFFER_OK;
}

// [SECTION] Peek and poke

void IBuffer::Peek(int32_t offset, int32_t valueType, RValue* out) {
    if (offset < 0) return;
    const int32_t at = IsWrap() ? offset % size : offset;
    if (is_text_type(valueType)) {
        if (at > size) return;
        const int32_t length = text_length_at(data, size, at);
        const char* text = length > 0 ? reinterpret_cast<const char*>(data + at) : "";
        SetStringValueN(out, text, static_cast<size_t>(length));
        return;
    }
    const int32_t n = BufferTypeSize(valueType);
    if (n == 0) {
        set_number(out, 0);
        return;
    }
    uint8_t bytes[8];
    if (IsWrap()) {
        for (int32_t i = 0; i < n; ++i) bytes[i] = data[(int64_t{at} + i) % size];
    } else {
        if (at > size - n) return;
        std::memcpy(bytes, data + at, static_cast<size_t>(n));
    }
    FreeValue(out);
    DecodeBufferValue(valueType, bytes, out);
}

void IBuffer::Poke(int32_t offset, int32_t valueType, const RValue& value) {
    if (offset < 0 || !is_known_type(valueType)) return;
    EncodedValue encoded;
    if (!EncodeBufferValue(valueType, value, &encoded)) return;
    const uint8_t* bytes = encoded.bytes();
    const int32_t length = encoded.length();
    if (IsWrap()) {
        const int32_t at = offset % size;
        for (int32_t i = 0; i < length; ++i) data[(int64_t{at} + i) % size] = bytes[i];
        MarkWritten(int64_t{at} + length);
        return;
    }
    if (offset > size - length || (length == 1 && offset >= size)) return;
    if (length > 0) std::memcpy(data + offset, bytes, static_cast<size_t>(length));
    MarkWritten(int64_t{offset} + length);
}

// [SECTION] Raw bytes and texts

int32_t IBuffer::ReadBytes(void* destination, int32_t itemSize, int32_t count) {
    const int64_t wanted = int64_t{itemSize} * count;
    if (wanted <= 0 || destination == nullptr) return 0;
    auto* out = static_cast<uint8_t*>(destination);
    if (IsWrap()) {
        // A request longer than the block reads it round, as the stream runs.
        int64_t at = positive_mod(position, size);
        int64_t left = std::min<int64_t>(wanted, INT32_MAX);
        const int64_t total = left;
        while (left > 0) {
            const int64_t piece = std::min<int64_t>(left, size - at);
            std::memcpy(out, data + at, static_cast<size_t>(piece));
            out += piece;
            left -= piece;
            at = (at + piece) % size;
        }
        position = static_cast<int32_t>(at);
        return static_cast<int32_t>(total);
    }
    const int32_t start = std::max(position, 0);
    if (start >= size) return 0;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(wanted, size - start));
    std::memcpy(out, data + start, static_cast<size_t>(n));
    position = start + n;
    return n;
}

int32_t IBuffer::WriteBytes(const void* source, int32_t itemSize, int32_t count) {
    const int64_t wanted = int64_t{itemSize} * count;
    if (wanted <= 0 || source == nullptr) {
        MarkWritten(position);
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(source);
    if (IsWrap()) {
        int64_t at = positive_mod(position, size);
        int64_t left = std::min<int64_t>(wanted, INT32_MAX);
        const int64_t total = left;
        bool crossed = false;
        while (left > 0) {
            const int64_t piece = std::min<int64_t>(left, size - at);
            std::memcpy(data + at, in, static_cast<size_t>(piece));
            in += piece;
            left -= piece;
            at += piece;
            if (at == size) {
                at = 0;
                crossed = true;
            }
        }
        position = static_cast<int32_t>(at);
        MarkWritten(crossed ? size : position);
        return static_cast<int32_t>(total);
    }
    const int64_t start = std::max(position, 0);
    int64_t n = wanted;
    if (type == buffer_grow) {
        if (start + n > size) {
            if (start + n > BUFFER_MAX_SIZE) return 0;
            Resize(static_cast<int32_t>(start + n));
            if (start + n > size) return 0;
        }
    } else {
        if (start >= size) return 0;
        n = std::min<int64_t>(n, size - start);
    }
    std::memcpy(data + start, in, static_cast<size_t>(n));
    position = static_cast<int32_t>(start + n);
    MarkWritten(position);
    return static_cast<int32_t>(n);
}

char* IBuffer::ReadCString() {
    char* copy = nullptr;
    if (Read(BUFFER_STRING, &scratch) == BUFFER_OK && KindOf(scratch) == VALUE_STRING) {
        const char* text = StringValueText(scratch);
        const size_t length = std::strlen(text);
        copy = static_cast<char*>(MEM_ALLOC(length + 1));
        if (copy != nullptr) std::memcpy(copy, text, length + 1);
    }
    FreeValue(&scratch);
    return copy;
}

int32_t IBuffer::WriteCString(const char* text) {
    SetStringValue(&scratch, text != nullptr ? text : "");
    const int32_t result = Write(BUFFER_STRING, scratch);
    FreeValue(&scratch);
    return result;
}

// [SECTION] Fast buffers

Buffer_Fast::~Buffer_Fast() = default;

int32_t Buffer_Fast::Write(int32_t valueType, const RValue& value) {
    if (valueType != BUFFER_U8) return BUFFER_BAD_TYPE;
    if (position >= size) return BUFFER_NO_ROOM;
    data[position] = static_cast<uint8_t>(ArgInt32(&value, 0));
    MarkWritten(int64_t{position} + 1);
    ++position;
    return BUFFER_OK;
}

int32_t Buffer_Fast::Read(int32_t valueType, RValue* out) {
    set_number(out, 0);
    if (valueType != BUFFER_U8) return BUFFER_BAD_TYPE;
    if (position >= size) return BUFFER_NO_ROOM;
    *out = MakeReal(data[position++]);
    return BUFFER_OK;
}

void Buffer_Fast::Peek(int32_t offset, int32_t valueType, RValue* out) {
    const bool inside = valueType == BUFFER_U8 && offset >= 0 && offset < size;
    set_number(out, inside ? data[offset] : 0);
}

void Buffer_Fast::Poke(int32_t offset, int32_t valueType, const RValue& value) {
    if (valueType != BUFFER_U8 || offset < 0 || offset >= size) return;
    data[offset] = static_cast<uint8_t>(ArgInt32(&value, 0));
    MarkWritten(int64_t{offset} + 1);
}
