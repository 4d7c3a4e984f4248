#pragma once
// Facade entries of the encrypted map files. Kept apart from vsl_ds.h: the
// engine has no rows for them yet, and an included link that cannot resolve
// stops start-up.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(ds_map_secure_save);
inline Value ds_map_secure_save(const Arg& map, const Arg& file) { return call(link_ds_map_secure_save, map, file); }
VSL_BUILTIN_LINK(ds_map_secure_load);
inline Value ds_map_secure_load(const Arg& file) { return call(link_ds_map_secure_load, file); }
VSL_BUILTIN_LINK(ds_map_secure_save_buffer);
inline Value ds_map_secure_save_buffer(const Arg& map, const Arg& buffer) { return call(link_ds_map_secure_save_buffer, map, buffer); }
VSL_BUILTIN_LINK(ds_map_secure_load_buffer);
inline Value ds_map_secure_load_buffer(const Arg& buffer) { return call(link_ds_map_secure_load_buffer, buffer); }
// clang-format on

}  // namespace vsl
