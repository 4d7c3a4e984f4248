#pragma once
// The buffer built-ins (handlers named F_<built-in name>) and their
// registration. Every handle argument is read as a 32-bit integer; a handle
// that names no buffer raises "Illegal Buffer Index %d" unless a built-in
// says otherwise.
//
// [SECTION] Registration
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"

// [SECTION] Registration
// Makes the buffer locks, then calls reg for every built-in in the order
// that fixes their table rows.
void RegisterBufferBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// [SECTION] Built-ins
#define BUFFER_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

BUFFER_BUILTIN(buffer_create);
BUFFER_BUILTIN(buffer_delete);
BUFFER_BUILTIN(buffer_write);
BUFFER_BUILTIN(buffer_read);
BUFFER_BUILTIN(buffer_poke);
BUFFER_BUILTIN(buffer_peek);
BUFFER_BUILTIN(buffer_seek);
BUFFER_BUILTIN(buffer_tell);
BUFFER_BUILTIN(buffer_get_size);
BUFFER_BUILTIN(buffer_exists);
BUFFER_BUILTIN(buffer_get_type);
BUFFER_BUILTIN(buffer_get_alignment);
BUFFER_BUILTIN(buffer_get_address);
BUFFER_BUILTIN(buffer_sizeof);
BUFFER_BUILTIN(buffer_resize);
BUFFER_BUILTIN(buffer_set_used_size);
BUFFER_BUILTIN(buffer_fill);
BUFFER_BUILTIN(buffer_copy);
BUFFER_BUILTIN(buffer_md5);
BUFFER_BUILTIN(buffer_sha1);
BUFFER_BUILTIN(buffer_crc32);
BUFFER_BUILTIN(buffer_base64_encode);
BUFFER_BUILTIN(buffer_base64_decode);
BUFFER_BUILTIN(buffer_base64_decode_ext);
BUFFER_BUILTIN(buffer_save);
BUFFER_BUILTIN(buffer_save_ext);
BUFFER_BUILTIN(buffer_load);
BUFFER_BUILTIN(buffer_load_ext);
BUFFER_BUILTIN(buffer_load_partial);
BUFFER_BUILTIN(buffer_save_async);
BUFFER_BUILTIN(buffer_load_async);
BUFFER_BUILTIN(buffer_async_group_begin);
BUFFER_BUILTIN(buffer_async_group_end);
BUFFER_BUILTIN(buffer_async_group_option);
BUFFER_BUILTIN(buffer_get_surface);
BUFFER_BUILTIN(buffer_set_surface);
BUFFER_BUILTIN(buffer_compress);
BUFFER_BUILTIN(buffer_decompress);
BUFFER_BUILTIN(buffer_create_from_vertex_buffer);
BUFFER_BUILTIN(buffer_create_from_vertex_buffer_ext);
BUFFER_BUILTIN(buffer_copy_from_vertex_buffer);

#undef BUFFER_BUILTIN
