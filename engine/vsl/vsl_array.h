#pragma once
// Facade entries of the array built-ins.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(array_create);
inline Value array_create(const Arg& size) { return call(link_array_create, size); }
inline Value array_create(const Arg& size, const Arg& value) { return call(link_array_create, size, value); }
VSL_BUILTIN_LINK(array_delete);
inline Value array_delete(const Arg& array, const Arg& index, const Arg& count) { return call(link_array_delete, array, index, count); }
VSL_BUILTIN_LINK(array_get);
inline Value array_get(const Arg& array, const Arg& index) { return call(link_array_get, array, index); }
VSL_BUILTIN_LINK(array_length);
inline Value array_length(const Arg& array) { return call(link_array_length, array); }
VSL_BUILTIN_LINK(array_push);
inline Value array_push(const Arg& array, const Arg& value) { return call(link_array_push, array, value); }
VSL_BUILTIN_LINK(array_set);
inline Value array_set(const Arg& array, const Arg& index, const Arg& value) { return call(link_array_set, array, index, value); }
// clang-format on

}  // namespace vsl
