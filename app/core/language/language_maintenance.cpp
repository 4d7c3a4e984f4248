// Maintenance of the language files against the built-in English table:
// a report of new, changed and stale texts, a map of renamed keys, and the
// renames applied to every language file. Nothing in the program runs these;
// they are tools for whoever keeps the translations.
#include "app/core/language/language.h"

#include "app/core/script_values.h"
#include "app/core/language/language_support.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <string>
#include <vector>

namespace {

std::string languages_path(std::string_view name) { return language::program_folder() + "languages/" + std::string(name); }

// en.ini as a table; a missing or refused file counts as one without sections.
Value english_file_table() {
    Value table = vsl::run_script(vsl_Script_ini_to_struct, std::string_view(languages_path("en.ini")));
    if (table.is_undefined()) SetStructValue(table.out());
    return table;
}

bool is_section(const Value& v) { return v.is_object(); }

// The member, or an empty section when it is missing or not a table.
Value section_of(const Value& table, std::string_view name) {
    Value section = vsl::variable_struct_get(table, name);
    if (!is_section(section)) SetStructValue(section.out());
    return section;
}

// Line breaks written as the two-character escapes the reader decodes.
Value escaped(const Value& text) {
    const Value noReturns = vsl::string_replace_all(vsl::string(text), "\r", "\\r");
    return vsl::string_replace_all(noReturns, "\n", "\\n");
}

bool same_value(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.is_string()) return app::text_of(a.raw()) == app::text_of(b.raw());
    if (a.is_real()) return a.as_real() == b.as_real();
    return false;
}

void debug_line(const std::string& line) { vsl::show_debug_message(std::string_view(line)); }

}  // namespace

VSL_SCRIPT(scr_lang_changes) {
    const Value file = english_file_table();
    const Value builtIn = vsl::global(vsl::vars::qf_lan_default);
    vsl::ini_open(std::string_view(languages_path("newLines.ini")));

    for (const std::string& name : language::member_names(builtIn)) {
        const Value section = vsl::variable_struct_get(builtIn, std::string_view(name));
        if (!is_section(section)) continue;
        const Value fileSection = section_of(file, name);
        for (const std::string& key : language::member_names(section)) {
            const Value text = vsl::variable_struct_get(section, std::string_view(key));
            const Value stored = vsl::variable_struct_get(fileSection, std::string_view(key));
            const char* mark = stored.is_undefined() ? "(NEW LINE)" : !same_value(text, stored) ? "(MODIFIED LINE)" : nullptr;
            if (mark == nullptr) continue;
            const std::string line = std::string(app::text_of(escaped(text).raw())) + mark;
            vsl::ini_write_string(std::string_view(name), std::string_view(key), std::string_view(line));
        }
    }
    for (const std::string& name : language::member_names(file)) {
        const Value fileSection = vsl::variable_struct_get(file, std::string_view(name));
        if (!is_section(fileSection)) continue;
        const Value section = vsl::variable_struct_get(builtIn, std::string_view(name));
        if (!is_section(section)) {
            vsl::ini_write_string(std::string_view(name), "delete", "DELETE COMPLETE SECTION");
            continue;
        }
        for (const std::string& key : language::member_names(fileSection))
            if (vsl::variable_struct_get(section, std::string_view(key)).is_undefined())
                vsl::ini_write_string(std::string_view(name), std::string_view(key), "KEY TO DELETE");
    }
    vsl::ini_close();
    return result;
}

VSL_SCRIPT(scr_lan_get_changed_keys) {
    // A flag: numbers and booleans above one half; anything else is false.
    const Value flag = app::arg_value(argc, args, 0);
    const bool reset = flag.is_number() && flag.as_number() > 0.5;
    const std::string mapPath = languages_path("changedKeys.ini");
    if (reset && vsl::file_exists(std::string_view(mapPath)).to_real() != 0)
        vsl::file_delete(std::string_view(mapPath));

    const Value file = english_file_table();
    const Value builtIn = vsl::global(vsl::vars::qf_lan_default);
    vsl::ini_open(std::string_view(mapPath));
    for (const std::string& name : language::member_names(builtIn)) {
        const Value section = vsl::variable_struct_get(builtIn, std::string_view(name));
        if (!is_section(section)) continue;
        const Value fileSection = section_of(file, name);
        const std::vector<std::string> builtInKeys = language::member_names(section);
        const std::vector<std::string> fileKeys = language::member_names(fileSection);
        for (const std::string& newKey : builtInKeys) {
            const Value text = vsl::variable_struct_get(section, std::string_view(newKey));
            for (const std::string& oldKey : fileKeys) {
                if (oldKey == newKey || language::array_contains(builtInKeys, oldKey) ||
                    language::array_contains(fileKeys, newKey))
                    continue;
                if (!same_value(vsl::variable_struct_get(fileSection, std::string_view(oldKey)), text)) continue;
                language::dMSG(Value::string("Ini Key [" + oldKey + "]is the same as Def Key " + newKey + " in " + name));
                vsl::ini_write_string(std::string_view(name), std::string_view(oldKey), std::string_view(newKey));
            }
        }
    }
    vsl::ini_close();
    return result;
}

VSL_SCRIPT(scr_lan_update_keys) {
    vsl::run_script(vsl_Script_scr_lan_get_changed_keys, true);
    const std::string mapPath = languages_path("changedKeys.ini");
    if (vsl::file_exists(std::string_view(mapPath)).to_real() == 0) {
        debug_line("NO CHANGED KEYS INI FOUND.");
        return result;
    }
    const Value map = vsl::run_script(vsl_Script_ini_to_struct, std::string_view(mapPath));
    const std::vector<std::string> files = language::read_files(language::program_folder() + "languages/", ".ini");
    const std::vector<std::string> sections = language::member_names(map);
    language::dMSG(vsl::variable_struct_get_names(map));

    for (const std::string& fileName : files) {
        if (fileName == "changedKeys.ini" || fileName == "newLines.ini") continue;
        vsl::ini_open(std::string_view(languages_path(fileName)));
        for (const std::string& section : sections) {
            const Value renames = vsl::variable_struct_get(map, std::string_view(section));
            for (const std::string& oldKey : language::member_names(renames)) {
                const std::string newKey = std::string(
                    app::text_of(vsl::string(vsl::variable_struct_get(renames, std::string_view(oldKey))).raw()));
                const Value value = vsl::ini_read_string(std::string_view(section), std::string_view(oldKey), "KEY NOT FOUND");
                if (app::text_of(value.raw()) == "KEY NOT FOUND") {
                    debug_line("Key [" + oldKey + "] Not Found In [" + fileName + "]; Could not Modify");
                    continue;
                }
                debug_line("Updated Key [" + oldKey + "] to [" + newKey + "] in section [" + section + "] in " + fileName);
                vsl::ini_key_delete(std::string_view(section), std::string_view(oldKey));
                vsl::ini_write_string(std::string_view(section), std::string_view(newKey), value);
            }
        }
        vsl::ini_close();
    }
    return result;
}
