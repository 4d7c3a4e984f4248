#pragma once
// Facade entries of the buffer built-ins, addressed by their indexes.

#include "engine/Files/Buffer/Buffer_IBuffer.h"  // the kinds and value types scripts name
#include "engine/vsl/vsl.h"

#include <string>
#include <string_view>

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(buffer_base64_decode);
inline Value buffer_base64_decode(const Arg& text) { return call(link_buffer_base64_decode, text); }
VSL_BUILTIN_LINK(buffer_base64_encode);
inline Value buffer_base64_encode(const Arg& buffer, const Arg& offset, const Arg& size) { return call(link_buffer_base64_encode, buffer, offset, size); }
VSL_BUILTIN_LINK(buffer_copy);
inline Value buffer_copy(const Arg& source, const Arg& offset, const Arg& size, const Arg& destination, const Arg& destinationOffset) { return call(link_buffer_copy, source, offset, size, destination, destinationOffset); }
VSL_BUILTIN_LINK(buffer_crc32);
inline Value buffer_crc32(const Arg& buffer, const Arg& offset, const Arg& size) { return call(link_buffer_crc32, buffer, offset, size); }
VSL_BUILTIN_LINK(buffer_create);
inline Value buffer_create(const Arg& size, const Arg& kind, const Arg& alignment) { return call(link_buffer_create, size, kind, alignment); }
VSL_BUILTIN_LINK(buffer_delete);
inline Value buffer_delete(const Arg& buffer) { return call(link_buffer_delete, buffer); }
VSL_BUILTIN_LINK(buffer_exists);
inline Value buffer_exists(const Arg& buffer) { return call(link_buffer_exists, buffer); }
VSL_BUILTIN_LINK(buffer_get_address);
inline Value buffer_get_address(const Arg& buffer) { return call(link_buffer_get_address, buffer); }
VSL_BUILTIN_LINK(buffer_get_size);
inline Value buffer_get_size(const Arg& buffer) { return call(link_buffer_get_size, buffer); }
VSL_BUILTIN_LINK(buffer_load);
inline Value buffer_load(const Arg& path) { return call(link_buffer_load, path); }
VSL_BUILTIN_LINK(buffer_peek);
inline Value buffer_peek(const Arg& buffer, const Arg& offset, const Arg& type) { return call(link_buffer_peek, buffer, offset, type); }
VSL_BUILTIN_LINK(buffer_poke);
inline Value buffer_poke(const Arg& buffer, const Arg& offset, const Arg& type, const Arg& value) { return call(link_buffer_poke, buffer, offset, type, value); }
VSL_BUILTIN_LINK(buffer_read);
inline Value buffer_read(const Arg& buffer, const Arg& type) { return call(link_buffer_read, buffer, type); }
VSL_BUILTIN_LINK(buffer_resize);
inline Value buffer_resize(const Arg& buffer, const Arg& size) { return call(link_buffer_resize, buffer, size); }
VSL_BUILTIN_LINK(buffer_save);
inline Value buffer_save(const Arg& buffer, const Arg& path) { return call(link_buffer_save, buffer, path); }
VSL_BUILTIN_LINK(buffer_seek);
inline Value buffer_seek(const Arg& buffer, const Arg& base, const Arg& offset) { return call(link_buffer_seek, buffer, base, offset); }
VSL_BUILTIN_LINK(buffer_sha1);
inline Value buffer_sha1(const Arg& buffer, const Arg& offset, const Arg& size) { return call(link_buffer_sha1, buffer, offset, size); }
VSL_BUILTIN_LINK(buffer_tell);
inline Value buffer_tell(const Arg& buffer) { return call(link_buffer_tell, buffer); }
VSL_BUILTIN_LINK(buffer_write);
inline Value buffer_write(const Arg& buffer, const Arg& type, const Arg& value) { return call(link_buffer_write, buffer, type, value); }
// clang-format on

// Whole byte ranges for application code that speaks wire protocols, where
// one gate call per byte would not do. The range is clipped to the buffer;
// the bytes are appended to `out` (which keeps its capacity between calls).
void buffer_bytes(int32_t buffer, int32_t offset, int32_t count, std::string& out);
// Writes the bytes at the buffer's position, as a run of one-byte writes
// would (a grow buffer grows); false when there is no such buffer.
bool buffer_write_bytes(int32_t buffer, std::string_view bytes);

}  // namespace vsl
