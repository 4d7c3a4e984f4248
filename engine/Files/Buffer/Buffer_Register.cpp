// The buffer group of the built-in table. The order fixes the rows of these
// built-ins.
#include "engine/Files/Buffer/Buffer_Builtins.h"

#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_BuiltinArea.h"

namespace {


#define ROW(name, argc) \
    { #name, F_##name, argc }

constexpr BuiltinRow BUFFER_ROWS[] = {
    ROW(buffer_create, 3),
    ROW(buffer_delete, 1),
    ROW(buffer_write, 3),
    ROW(buffer_read, 2),
    ROW(buffer_poke, 4),
    ROW(buffer_peek, 3),
    ROW(buffer_seek, 3),
    ROW(buffer_tell, 1),
    ROW(buffer_get_size, 1),
    ROW(buffer_exists, 1),
    ROW(buffer_get_type, 1),
    ROW(buffer_get_alignment, 1),
    ROW(buffer_get_address, 1),
    ROW(buffer_sizeof, 1),
    ROW(buffer_resize, 2),
    ROW(buffer_set_used_size, 2),
    ROW(buffer_fill, 5),
    ROW(buffer_copy, 5),
    ROW(buffer_md5, 3),
    ROW(buffer_sha1, 3),
    ROW(buffer_crc32, 3),
    ROW(buffer_base64_encode, 3),
    ROW(buffer_base64_decode, 1),
    ROW(buffer_base64_decode_ext, 3),
    ROW(buffer_save, 2),
    ROW(buffer_save_ext, 4),
    ROW(buffer_load, 1),
    ROW(buffer_load_ext, 3),
    ROW(buffer_load_partial, 5),
    ROW(buffer_save_async, 4),
    ROW(buffer_load_async, 4),
    ROW(buffer_async_group_begin, 1),
    ROW(buffer_async_group_end, 0),
    ROW(buffer_async_group_option, 2),
    ROW(buffer_get_surface, 3),
    ROW(buffer_set_surface, 3),
    ROW(buffer_compress, 3),
    ROW(buffer_decompress, 1),
    ROW(buffer_create_from_vertex_buffer, 3),
    ROW(buffer_create_from_vertex_buffer_ext, 5),
    ROW(buffer_copy_from_vertex_buffer, 5),
};

#undef ROW

}  // namespace

void RegisterBufferBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    // Both locks exist before any second thread can want them.
    BufferMutex();
    BufferAllocMutex();
    RegisterBuiltinRows(BUFFER_ROWS, reg, true);
}
static const BuiltinArea BUFFER_AREA(RegisterBufferBuiltins);
