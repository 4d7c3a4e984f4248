#pragma once
// A map or list tree written in one fixed form for comparisons: keys in
// byte order, marked entries as nested {...} or [...], unmarked values as
// "text", numbers, true/false, null (a pointer) or undefined.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/vsl/vsl_ds.h"

namespace tree_text {

inline std::string scalar(const Value& v) {
    switch (v.kind()) {
        case VALUE_STRING: return "\"" + std::string(v.as_string()) + "\"";
        case VALUE_BOOL: return v.raw().i64 != 0 ? "true" : "false";
        case VALUE_PTR: return "null";
        case VALUE_UNDEFINED: return "undefined";
        case VALUE_ARRAY: return "<array>";
        default: {
            char text[64];
            std::snprintf(text, sizeof text, "%.10g", v.to_real());
            return text;
        }
    }
}

std::string of_list(const Value& list);

inline std::string of_map(const Value& map) {
    std::vector<std::pair<std::string, std::string>> members;
    const int32_t size = static_cast<int32_t>(vsl::ds_map_size(map).as_real());
    Value key = vsl::ds_map_find_first(map);
    for (int32_t i = 0; i < size; ++i, key = vsl::ds_map_find_next(map, key)) {
        const Value v = vsl::ds_map_find_value(map, key);
        std::string text = vsl::ds_map_is_map(map, key).to_bool()    ? of_map(v)
                           : vsl::ds_map_is_list(map, key).to_bool() ? of_list(v)
                                                                              : scalar(v);
        members.emplace_back(std::string(key.as_string()), std::move(text));
    }
    std::sort(members.begin(), members.end());
    std::string out = "{";
    for (size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i].first + ":" + members[i].second;
    return out + "}";
}

inline std::string of_list(const Value& list) {
    std::string out = "[";
    const int32_t size = static_cast<int32_t>(vsl::ds_list_size(list).as_real());
    for (int32_t i = 0; i < size; ++i) {
        const Value v = vsl::ds_list_find_value(list, i);
        out += i ? "," : "";
        out += vsl::ds_list_is_map(list, i).to_bool()    ? of_map(v)
               : vsl::ds_list_is_list(list, i).to_bool() ? of_list(v)
                                                                  : scalar(v);
    }
    return out + "]";
}

}  // namespace tree_text
