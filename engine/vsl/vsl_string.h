#pragma once
// Facade entries of the string built-ins. Positions count characters from 1.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(chr);
inline Value chr(const Arg& code) { return call(link_chr, code); }
VSL_BUILTIN_LINK(string);
inline Value string(const Arg& value) { return call(link_string, value); }
VSL_BUILTIN_LINK(string_byte_at);
inline Value string_byte_at(const Arg& text, const Arg& position) { return call(link_string_byte_at, text, position); }
VSL_BUILTIN_LINK(string_byte_length);
inline Value string_byte_length(const Arg& text) { return call(link_string_byte_length, text); }
VSL_BUILTIN_LINK(string_char_at);
inline Value string_char_at(const Arg& text, const Arg& position) { return call(link_string_char_at, text, position); }
VSL_BUILTIN_LINK(string_copy);
inline Value string_copy(const Arg& text, const Arg& position, const Arg& count) { return call(link_string_copy, text, position, count); }
VSL_BUILTIN_LINK(string_count);
inline Value string_count(const Arg& part, const Arg& text) { return call(link_string_count, part, text); }
VSL_BUILTIN_LINK(string_delete);
inline Value string_delete(const Arg& text, const Arg& position, const Arg& count) { return call(link_string_delete, text, position, count); }
VSL_BUILTIN_LINK(string_digits);
inline Value string_digits(const Arg& text) { return call(link_string_digits, text); }
VSL_BUILTIN_LINK(string_insert);
inline Value string_insert(const Arg& part, const Arg& text, const Arg& position) { return call(link_string_insert, part, text, position); }
VSL_BUILTIN_LINK(string_length);
inline Value string_length(const Arg& text) { return call(link_string_length, text); }
VSL_BUILTIN_LINK(string_letters);
inline Value string_letters(const Arg& text) { return call(link_string_letters, text); }
VSL_BUILTIN_LINK(string_lower);
inline Value string_lower(const Arg& text) { return call(link_string_lower, text); }
VSL_BUILTIN_LINK(string_ord_at);
inline Value string_ord_at(const Arg& text, const Arg& position) { return call(link_string_ord_at, text, position); }
VSL_BUILTIN_LINK(string_pos);
inline Value string_pos(const Arg& part, const Arg& text) { return call(link_string_pos, part, text); }
VSL_BUILTIN_LINK(string_pos_ext);
inline Value string_pos_ext(const Arg& part, const Arg& text, const Arg& start) { return call(link_string_pos_ext, part, text, start); }
VSL_BUILTIN_LINK(string_replace);
inline Value string_replace(const Arg& text, const Arg& substring, const Arg& replacement) { return call(link_string_replace, text, substring, replacement); }
VSL_BUILTIN_LINK(string_replace_all);
inline Value string_replace_all(const Arg& text, const Arg& part, const Arg& replacement) { return call(link_string_replace_all, text, part, replacement); }
VSL_BUILTIN_LINK(string_upper);
inline Value string_upper(const Arg& text) { return call(link_string_upper, text); }
// clang-format on

}  // namespace vsl
