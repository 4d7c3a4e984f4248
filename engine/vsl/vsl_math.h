#pragma once
// Facade entries of the number and conversion built-ins.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(int64);
inline Value int64(const Arg& value) { return call(link_int64, value); }
VSL_BUILTIN_LINK(real);
inline Value real(const Arg& value) { return call(link_real, value); }
// clang-format on

}  // namespace vsl
