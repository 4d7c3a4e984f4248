// The direct buffer built-ins: creation, typed access, sizes, copies,
// digests, base64, files and compression.
//
// [SECTION] Helpers
// [SECTION] Creation and typed access
// [SECTION] Queries and sizes
// [SECTION] Fill and copy
// [SECTION] Digests and base64
// [SECTION] Files
// [SECTION] Compression
#include "engine/Files/Buffer/Buffer_Builtins.h"

#include "engine/Files/Buffer/Buffer_Args.h"
#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Platform/MemoryManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// [SECTION] Helpers

IBuffer* BufferArgument(const RValue* args, int i) {
    const int32_t handle = ArgInt32(args, i);
    IBuffer* buffer = GetBuffer(handle);
    if (buffer == nullptr) ReportRuntimeError("Illegal Buffer Index %d", handle);
    return buffer;
}

void BufferReturnReal(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

namespace {

// buffer_exists and the getters look a handle up from these kinds only.
bool handle_of(const RValue& v, int32_t* out) {
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: *out = static_cast<int32_t>(TruncateToInt64(v.real)); return true;
    case VALUE_INT32: *out = v.i32; return true;
    case VALUE_INT64: *out = static_cast<int32_t>(v.i64); return true;
    case VALUE_STRING: {
        const char* text = StringValueText(v);
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(text, &end, 10);
        if (end == text || errno != 0 || n < INT32_MIN || n > INT32_MAX) return false;
        *out = static_cast<int32_t>(n);
        return true;
    }
    default: return false;
    }
}

IBuffer* quiet_lookup(const RValue& v) {
    int32_t handle = -1;
    return handle_of(v, &handle) ? GetBuffer(handle) : nullptr;
}

}  // namespace

// [SECTION] Creation and typed access

void F_buffer_create(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    const int32_t size = ArgInt32(args, 0);
    const int32_t type = ArgInt32(args, 1);
    const int32_t alignment = ArgInt32(args, 2);
    if (size < 0) {
        ReportRuntimeError("buffer_create: Illegal size %d", size);
        return;
    }
    if (alignment < 1 || alignment > 1024) {
        ReportRuntimeError("buffer_create: Illegal alignment size %d", alignment);
        return;
    }
    BufferReturnReal(result, CreateBuffer(size, type, alignment));
}

void F_buffer_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t handle = ArgInt32(args, 0);
    IBuffer* buffer = GetBuffer(handle);
    if (buffer == nullptr) return;
    if (buffer->inUse > 0) {
        ReportRuntimeError("Cannot delete buffer, it's in use by %d others", buffer->inUse);
        return;
    }
    FreeBuffer(handle);
}

void F_buffer_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    BufferReturnReal(result, buffer->Write(ArgInt32(args, 1), args[2]));
}

void F_buffer_read(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, 0);
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    if (buffer->Read(ArgInt32(args, 1), &result) != BUFFER_OK && KindOf(result) == VALUE_REAL &&
        result.real == BUFFER_READ_OUTSIDE) {
        BufferReturnReal(result, 0);
        ReportRuntimeErrorText("Attempting to read from outside the buffer, returning 0");
    }
}

void F_buffer_poke(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    buffer->Poke(ArgInt32(args, 1), ArgInt32(args, 2), args[3]);
}

void F_buffer_peek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    buffer->Peek(ArgInt32(args, 1), ArgInt32(args, 2), &result);
}

void F_buffer_seek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    BufferReturnReal(result, buffer->Seek(ArgInt32(args, 1), ArgInt32(args, 2)));
}

// [SECTION] Queries and sizes

void F_buffer_tell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    if (IBuffer* buffer = BufferArgument(args, 0)) BufferReturnReal(result, buffer->position);
}

void F_buffer_get_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    if (IBuffer* buffer = BufferArgument(args, 0)) BufferReturnReal(result, buffer->size);
}

void F_buffer_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FreeValue(&result);
    result = MakeBool(quiet_lookup(args[0]) != nullptr);
}

void F_buffer_get_type(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const IBuffer* buffer = quiet_lookup(args[0]);
    BufferReturnReal(result, buffer != nullptr ? buffer->type : -1);
}

void F_buffer_get_alignment(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const IBuffer* buffer = quiet_lookup(args[0]);
    BufferReturnReal(result, buffer != nullptr ? buffer->alignment : -1);
}

void F_buffer_get_address(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    FreeValue(&result);
    result = MakePtr(buffer->data);
}

void F_buffer_sizeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, BufferTypeSize(ArgInt32(args, 0)));
}

void F_buffer_resize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0)) buffer->Resize(ArgInt32(args, 1));
}

void F_buffer_set_used_size(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    const int32_t size = ArgInt32(args, 1);
    if (size < 0) {
        ReportRuntimeError("Illegal size passed to buffer_set_used_size %d", size);
        return;
    }
    // Raised, never lowered.
    buffer->used = std::min(std::max(buffer->used, size), buffer->size);
}

// [SECTION] Fill and copy

void F_buffer_fill(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    buffer->Fill(ArgInt32(args, 1), ArgInt32(args, 4), ArgInt32(args, 2), args[3], -1, true);
}

void F_buffer_copy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, 0);
    const int32_t sourceHandle = ArgInt32(args, 0);
    const int32_t destinationHandle = ArgInt32(args, 3);
    IBuffer* source = GetBuffer(sourceHandle);
    if (source == nullptr) {
        ReportRuntimeError("Illegal Source Buffer Index %d", sourceHandle);
        return;
    }
    IBuffer* destination = GetBuffer(destinationHandle);
    if (destination == nullptr) {
        ReportRuntimeError("Illegal Destination Buffer Index %d", destinationHandle);
        return;
    }
    if (source == destination) {
        ReportRuntimeErrorText("Source and Destination buffers can't be the same");
        return;
    }
    source->CopyTo(ArgInt32(args, 1), ArgInt32(args, 2), destination, ArgInt32(args, 4));
}

// [SECTION] Digests and base64

void F_buffer_md5(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0)) buffer->MD5(&result, ArgInt32(args, 1), ArgInt32(args, 2));
}

void F_buffer_sha1(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0)) buffer->SHA1(&result, ArgInt32(args, 1), ArgInt32(args, 2));
}

void F_buffer_crc32(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0)) buffer->CRC32(&result, ArgInt32(args, 1), ArgInt32(args, 2));
}

void F_buffer_base64_encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0)) buffer->Base64Encode(&result, ArgInt32(args, 1), ArgInt32(args, 2));
}

void F_buffer_base64_decode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    auto* buffer = new Buffer_Standard();
    if (!buffer->Base64Decode(ArgString(args, 0), 0, -1)) {
        delete buffer;
        return;
    }
    BufferReturnReal(result, AddBufferToTable(buffer));
}

void F_buffer_base64_decode_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0)) buffer->Base64Decode(ArgString(args, 1), ArgInt32(args, 2), -1);
}

// [SECTION] Files

namespace {

// A failed write is said on the console; scripts get the same result.
void save_range(IBuffer* buffer, const char* name, int32_t offset, int32_t size) {
    if (!buffer->SaveToFile(name, offset, size))
        g_DebugConsole->Output("ERROR!!! :: Failed to save buffer to file: %s\n", name != nullptr ? name : "");
}

}  // namespace

void F_buffer_save(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, 0);
    if (IBuffer* buffer = BufferArgument(args, 0)) save_range(buffer, ArgString(args, 1), 0, -1);
}

void F_buffer_save_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0))
        save_range(buffer, ArgString(args, 1), ArgInt32(args, 2), ArgInt32(args, 3));
}

void F_buffer_load(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    const char* name = ArgString(args, 0);
    auto* buffer = new Buffer_Standard();
    if (!buffer->LoadFromFile(name, 0, -1, 0)) {
        delete buffer;
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
        return;
    }
    BufferReturnReal(result, AddBufferToTable(buffer));
}

void F_buffer_load_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0)) buffer->LoadFromFile(ArgString(args, 1), 0, -1, ArgInt32(args, 2));
}

void F_buffer_load_partial(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IBuffer* buffer = BufferArgument(args, 0))
        buffer->LoadFromFile(ArgString(args, 1), ArgInt32(args, 2), ArgInt32(args, 3), ArgInt32(args, 4));
}

// [SECTION] Compression

namespace {

// The new block becomes a buffer of the source's kind; a fast buffer copies
// it, so the block is freed afterwards.
void block_to_buffer(RValue& result, const IBuffer* source, uint8_t* block, int32_t length) {
    if (block == nullptr) return;
    if (length <= 0) {
        MemFree(block);
        return;
    }
    BufferReturnReal(result, CreateBufferFromData(block, length, true, source->type, source->alignment));
    if (source->type == buffer_fast) MemFree(block);
}

}  // namespace

void F_buffer_compress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    IBuffer* buffer = GetBuffer(ArgInt32(args, 0));
    if (buffer == nullptr) {
        ReportRuntimeErrorText("Error in buffer_compress(): Illegal Buffer Index");
        return;
    }
    int32_t length = 0;
    uint8_t* block = buffer->Compress(ArgInt32(args, 1), ArgInt32(args, 2), &length);
    block_to_buffer(result, buffer, block, length);
}

void F_buffer_decompress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    IBuffer* buffer = GetBuffer(ArgInt32(args, 0));
    if (buffer == nullptr) {
        ReportRuntimeErrorText("Error in buffer_decompress(): Illegal Buffer Index");
        return;
    }
    int32_t length = 0;
    uint8_t* block = buffer->Decompress(&length);
    block_to_buffer(result, buffer, block, length);
}
