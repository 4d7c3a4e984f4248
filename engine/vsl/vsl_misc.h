#pragma once
// Facade entries of the general built-ins (events, debugging, variables,
// dates, the collector).

#include "engine/vsl/vsl.h"

namespace vsl {

VSL_BUILTIN_LINK(debug_get_callstack);
// The frames of the script call chain, innermost first, ending with 0.
inline Value debug_get_callstack() { return call(link_debug_get_callstack); }
inline Value debug_get_callstack(int32_t maxFrames) { return call(link_debug_get_callstack, maxFrames); }

}  // namespace vsl
