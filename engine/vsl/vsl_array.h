#pragma once
// Facade entries of the array built-ins.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(array_length);
inline Value array_length(const Arg& array) { return call(link_array_length, array); }
// clang-format on

}  // namespace vsl
