#pragma once
// Facade entries of the buffer built-ins, addressed by their indexes.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(buffer_crc32);
inline Value buffer_crc32(const Arg& buffer, const Arg& offset, const Arg& size) { return call(link_buffer_crc32, buffer, offset, size); }
VSL_BUILTIN_LINK(buffer_delete);
inline Value buffer_delete(const Arg& buffer) { return call(link_buffer_delete, buffer); }
VSL_BUILTIN_LINK(buffer_get_size);
inline Value buffer_get_size(const Arg& buffer) { return call(link_buffer_get_size, buffer); }
VSL_BUILTIN_LINK(buffer_load);
inline Value buffer_load(const Arg& path) { return call(link_buffer_load, path); }
VSL_BUILTIN_LINK(buffer_read);
inline Value buffer_read(const Arg& buffer, const Arg& type) { return call(link_buffer_read, buffer, type); }
// clang-format on

}  // namespace vsl
