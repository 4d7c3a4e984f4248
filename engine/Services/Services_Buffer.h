#pragma once
// What values need of binary buffers: typed writes and reads at the cursor.

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

// Buffer value types, as the buffer built-ins number them.
enum BufferType : int32_t {
    BUFFER_U8 = 1,
    BUFFER_S8 = 2,
    BUFFER_U16 = 3,
    BUFFER_S16 = 4,
    BUFFER_U32 = 5,
    BUFFER_S32 = 6,
    BUFFER_F16 = 7,
    BUFFER_F32 = 8,
    BUFFER_F64 = 9,
    BUFFER_BOOL = 10,
    BUFFER_STRING = 11,
    BUFFER_U64 = 12,
    BUFFER_TEXT = 13,
};

class IBuffer {
public:
    virtual ~IBuffer() = default;
    // 0 on success.
    virtual int32_t Write(int32_t type, const RValue& value) = 0;
    // Reads one value of the type at the cursor into result.
    virtual int32_t Read(int32_t type, RValue* result) = 0;
    virtual int32_t WriteCString(const char* text) = 0;
};
