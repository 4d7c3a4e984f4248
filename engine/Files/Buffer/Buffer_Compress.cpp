// zlib streams over buffers.
#include "engine/Files/Buffer/Buffer_IBuffer.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Platform/MemoryManager.h"

#include <zlib.h>

#include <algorithm>

uint8_t* IBuffer::Compress(int32_t offset, int32_t rangeSize, int32_t* outLength) {
    UsedRange(&offset, &rangeSize);
    if (rangeSize <= 0) return nullptr;
    const uLong sourceLength = static_cast<uLong>(rangeSize);
    // zlib's own bound as well, so incompressible input never fails for room.
    uLongf capacity = std::max<uLong>(sourceLength + sourceLength / 100 + 12, compressBound(sourceLength));
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(capacity));
    if (block == nullptr) return nullptr;
    if (compress2(block, &capacity, data + offset, sourceLength, Z_DEFAULT_COMPRESSION) != Z_OK ||
        capacity > static_cast<uLong>(BUFFER_MAX_SIZE)) {
        MemFree(block);
        return nullptr;
    }
    block = static_cast<uint8_t*>(MEM_REALLOC(block, capacity));
    *outLength = static_cast<int32_t>(capacity);
    return block;
}

uint8_t* IBuffer::Decompress(int32_t* outLength) {
    if (data == nullptr || used == 0) return nullptr;
    z_stream stream{};
    stream.next_in = data;
    stream.avail_in = static_cast<uInt>(used);
    if (const int r = inflateInit(&stream); r != Z_OK) {
        g_DebugConsole->Output("inflateInit failed with error:%d\n", r);
        return nullptr;
    }
    // The output may not outgrow what a buffer can hold, however small the input.
    const size_t step = std::max<size_t>(size_t{2} * static_cast<size_t>(used), 8192);
    size_t capacity = std::min(step, static_cast<size_t>(BUFFER_MAX_SIZE));
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(capacity));
    size_t total = 0;
    int result = Z_OK;
    const char* tooLarge = nullptr;
    while (block != nullptr) {
        if (total == capacity) {
            if (capacity >= static_cast<size_t>(BUFFER_MAX_SIZE)) {
                result = Z_MEM_ERROR;
                tooLarge = "output too large";
                break;
            }
            capacity = std::min(capacity + step, static_cast<size_t>(BUFFER_MAX_SIZE));
            block = static_cast<uint8_t*>(MEM_REALLOC(block, capacity));
            if (block == nullptr) break;
        }
        stream.next_out = block + total;
        stream.avail_out = static_cast<uInt>(capacity - total);
        result = inflate(&stream, Z_NO_FLUSH);
        total = capacity - stream.avail_out;
        if (result == Z_STREAM_END) break;
        // No progress with input used up: the stream was cut short.
        if (result == Z_BUF_ERROR && (stream.avail_in == 0 || stream.avail_out != 0)) break;
        if (result != Z_OK && result != Z_BUF_ERROR) break;
    }
    if (block == nullptr) {
        inflateEnd(&stream);
        return nullptr;
    }
    if (result != Z_STREAM_END) {
        const char* message = tooLarge != nullptr ? tooLarge : stream.msg != nullptr ? stream.msg : "";
        g_DebugConsole->Output("inflate failed with error:%d %s\n", result, message);
        inflateEnd(&stream);
        MemFree(block);
        return nullptr;
    }
    inflateEnd(&stream);
    *outLength = static_cast<int32_t>(total);
    return block;
}
