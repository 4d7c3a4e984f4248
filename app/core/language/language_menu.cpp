// The language drop-down of the settings window: one pair of display name
// and code per installed language file, the current language first.
#include "app/core/language/language.h"

#include "app/core/language/language_support.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

namespace {

size_t character_count(std::string_view text) {
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string first_characters(const std::string& text, size_t count) {
    size_t end = 0;
    for (size_t seen = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return text.substr(0, end);
}

// Display names by code, read from each file's own section "language".
Value display_names(const std::string& folder) {
    Value names;
    SetStructValue(names.out());
    vsl::variable_struct_set(names, "en", "English");  // never read from a file

    std::vector<std::string> files;
    for (std::string name =
             std::string(app::text_of(vsl::file_find_first(std::string_view(folder + "/languages/*.ini"), 0).raw()));
         !name.empty(); name = std::string(app::text_of(vsl::file_find_next().raw())))
        files.push_back(name);
    vsl::file_find_close();
    if (files.empty()) vsl::run_script(vsl_Script_log, "No language files found!");

    for (const std::string& name : files) {
        if (character_count(name) != 6) {
            vsl::run_script(vsl_Script_log, std::string_view("Incorrect file name: " + name));
            continue;
        }
        const std::string code = first_characters(name, 2);
        if (code == "en") continue;
        vsl::ini_open(std::string_view(folder + "/languages/" + name));
        const std::string shown = std::string(app::text_of(vsl::ini_read_string("language", "dropdown", "").raw()));
        vsl::ini_close();
        if (!shown.empty()) vsl::variable_struct_set(names, std::string_view(code), std::string_view(shown));
    }
    return names;
}

}  // namespace

VSL_SCRIPT(src_lan_dropDown) {
    const Value current = argc > 0 ? Value::copy_of(*args[0]) : Value();
    const std::string currentCode = std::string(app::text_of(current.raw()));
    const Value names = display_names(language::program_folder());

    const Value list = vsl::ds_list_create();
    const Value currentName = current.is_string() ? vsl::variable_struct_get(names, current) : Value();
    vsl::ds_list_add(list, currentName, current);
    for (const std::string& code : language::member_names(names)) {
        if (code == currentCode) continue;
        vsl::ds_list_add(list, vsl::variable_struct_get(names, std::string_view(code)), std::string_view(code));
    }
    AssignValue(&result, &list.raw());
    return result;
}
