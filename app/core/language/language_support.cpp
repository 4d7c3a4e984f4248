// Helpers of the localisation scripts.
#include "app/core/language/language_support.h"

#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <algorithm>

namespace language {

std::string program_folder() { return std::string(app::text_of(vsl::global(vsl::vars::real_directory).raw())); }

void dMSG(const Value& value) { vsl::show_debug_message(vsl::string(value)); }

void dMSG(const Value& value, std::string_view label) {
    const std::string line = std::string(label) + ": " + std::string(app::text_of(vsl::string(value).raw()));
    vsl::show_debug_message(std::string_view(line));
}

bool array_contains(const std::vector<std::string>& array, std::string_view value) {
    return std::find(array.begin(), array.end(), value) != array.end();
}

std::vector<std::string> read_files(std::string_view folder, std::string_view extension, std::string_view mask) {
    const std::string pattern = std::string(folder) + std::string(mask) + std::string(extension);
    std::vector<std::string> names;
    for (std::string name = std::string(app::text_of(vsl::file_find_first(std::string_view(pattern), 0).raw()));
         !name.empty(); name = std::string(app::text_of(vsl::file_find_next().raw())))
        names.push_back(name);
    vsl::file_find_close();
    return names;
}

std::vector<std::string> member_names(const Value& target) {
    std::vector<std::string> names;
    if (!target.is_object()) return names;
    const Value array = vsl::variable_struct_get_names(target);
    const int32_t count = static_cast<int32_t>(vsl::array_length(array).to_real());
    for (int32_t i = 0; i < count; ++i) names.push_back(std::string(app::text_of(vsl::array_get(array, i).raw())));
    return names;
}

}  // namespace language
