#pragma once
// Facade entries of the JSON built-ins.

#include "engine/Files/Function/Function_Json.h"
#include "engine/vsl/vsl.h"

#include <string>
#include <string_view>

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(json_decode);
inline Value json_decode(const Arg& text) { return call(link_json_decode, text); }
VSL_BUILTIN_LINK(json_encode);
inline Value json_encode(const Arg& map) { return call(link_json_encode, map); }
VSL_BUILTIN_LINK(json_parse);
inline Value json_parse(const Arg& text) { return call(link_json_parse, text); }
VSL_BUILTIN_LINK(json_stringify);
inline Value json_stringify(const Arg& value) { return call(link_json_stringify, value); }
// clang-format on

// Whether json_decode(text) would give a map whose member key is a list; the
// text is read but no map or list is made (a cheap check of a written file).
inline bool json_decode_gives_list(const std::string& text, std::string_view key) {
    return JsonDecodeGivesList(text.c_str(), key);
}

}  // namespace vsl
