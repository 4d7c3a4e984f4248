#pragma once
// Values in a binary buffer, as saved games and global-variable snapshots
// keep them: the kind as s32, then number and bool an f64, string its text
// with a NUL, array an s32 count and each element in the same form, ptr and
// int64 a u64, int32 an s32; other kinds nothing more.

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

class IBuffer;

// Nesting deeper than this is neither written nor read: a written array that
// deep, or one that contains itself, is stored as undefined.
constexpr int32_t SERIALISED_VALUE_MAX_DEPTH = 512;
// One read never makes more than this many bytes of values and texts, so a
// hostile count cannot make it allocate without bound (wrap buffers never run
// out of bytes).
constexpr int64_t SERIALISED_VALUE_MAX_BYTES = int64_t{1} << 28;

// 0, or the first failing result of the buffer's writes.
int32_t WriteValueToBuffer(IBuffer* buffer, const RValue& value);
// out is released first. False when the data is cut short or unusable: out
// then holds what could be read, with an unreadable array left empty. A
// negative element count reads as an empty array.
bool ReadValueFromBuffer(IBuffer* buffer, RValue* out);
