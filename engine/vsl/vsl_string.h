#pragma once
// Facade entries of the string built-ins.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(string);
inline Value string(const Arg& value) { return call(link_string, value); }
VSL_BUILTIN_LINK(string_replace_all);
inline Value string_replace_all(const Arg& text, const Arg& old_text, const Arg& new_text) { return call(link_string_replace_all, text, old_text, new_text); }
// clang-format on

}  // namespace vsl
