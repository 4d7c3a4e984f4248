// Language start-up: the built-in English table, then the chosen language's
// file, falling back to languages/en.ini and then to the built-in table. The
// code in use is written back to settings.ini.
#include "app/core/language/language.h"

#include "app/core/language/language_support.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

namespace {

// The file's table when it exists and reads; undefined otherwise. A file
// that exists but is refused is named on the debug log, so a translator
// finds out why the language did not load.
Value read_language_file(const std::string& path) {
    const bool found = !std::string(app::text_of(vsl::file_find_first(std::string_view(path), 0).raw())).empty();
    vsl::file_find_close();
    if (!found) return Value();
    Value table = vsl::run_script(vsl_Script_ini_to_struct, std::string_view(path));
    if (table.is_undefined()) vsl::run_script(vsl_Script_log, std::string_view("Language file refused: " + path));
    return table;
}

}  // namespace

VSL_SCRIPT(src_lan_init) {
    vsl::run_script(vsl_Script_src_lan_default);
    const std::string folder = language::program_folder();
    const std::string settings = folder + "settings.ini";

    vsl::ini_open(std::string_view(settings));
    const Value code = vsl::ini_read_string("settings", "language", vsl::os_get_language());
    const std::string codeText = std::string(app::text_of(code.raw()));

    const Value chosen = read_language_file(folder + "/languages/" + codeText + ".ini");
    if (!chosen.is_undefined()) {
        vsl::set_global(vsl::vars::qf_lan, chosen);
        vsl::set_global(vsl::vars::qf_lan_name, code);
        vsl::ini_open(std::string_view(settings));
        vsl::ini_write_string("settings", "language", code);
        vsl::ini_close();
        return result;
    }
    vsl::ini_write_string("settings", "language", "en");
    vsl::ini_close();

    const Value english = read_language_file(folder + "/languages/en.ini");
    vsl::set_global(vsl::vars::qf_lan, english.is_undefined() ? vsl::global(vsl::vars::qf_lan_default) : english);
    vsl::set_global(vsl::vars::qf_lan_name, "en");
    return result;
}
