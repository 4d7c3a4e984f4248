// Helpers of the localisation scripts.
#include "app/core/language/language_support.h"

#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <algorithm>

namespace language {

std::string program_folder() { return text_of(vsl::global(vsl::vars::real_directory)); }

std::string text_of(const Value& v) { return v.is_string() ? std::string(v.as_string()) : std::string(); }

bool is_true(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return v.real > 0.5;
    case VALUE_INT32: return v.i32 > 0;
    case VALUE_INT64: return v.i64 > 0;
    default: return false;
    }
}

void dMSG(const Value& value) { vsl::show_debug_message(vsl::string(value)); }

void dMSG(const Value& value, std::string_view label) {
    const std::string line = std::string(label) + ": " + text_of(vsl::string(value));
    vsl::show_debug_message(std::string_view(line));
}

bool array_contains(const std::vector<std::string>& array, std::string_view value) {
    return std::find(array.begin(), array.end(), value) != array.end();
}

std::vector<std::string> read_files(std::string_view folder, std::string_view extension, std::string_view mask) {
    const std::string pattern = std::string(folder) + std::string(mask) + std::string(extension);
    std::vector<std::string> names;
    for (std::string name = text_of(vsl::file_find_first(std::string_view(pattern), 0)); !name.empty();
         name = text_of(vsl::file_find_next()))
        names.push_back(name);
    vsl::file_find_close();
    return names;
}

std::vector<std::string> member_names(const Value& target) {
    std::vector<std::string> names;
    if (!target.is_object()) return names;
    const Value array = vsl::variable_struct_get_names(target);
    const int32_t count = static_cast<int32_t>(vsl::array_length(array).as_real());
    for (int32_t i = 0; i < count; ++i) names.push_back(text_of(vsl::array_get(array, i)));
    return names;
}

}  // namespace language
