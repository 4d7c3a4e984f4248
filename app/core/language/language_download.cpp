// Language-pack download: the pack is a zip of the update repository's main
// branch. Only plain ".ini" files of its "languages" folder are installed,
// into the program's languages folder; nothing else of a downloaded archive
// reaches the program folder. The new texts apply at the next start.
#include "app/core/language/language_download.h"

#include "app/core/async/async.h"
#include "app/core/language/language.h"
#include "app/core/language/language_support.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

VSL_VAR(allow_click);

namespace {

constexpr std::string_view PACK_PATH = "languages/languages.zip";
constexpr std::string_view TARGET = "update\\languages.zip";
constexpr std::string_view STAGING = "update/languages_pack/";

std::string pack_address(const Value& context) {
    return std::string(app::text_of(vsl::member(context.raw().obj, vsl::vars::url).raw())) + std::string(PACK_PATH);
}

Value context_of(int argc, RValue** args) {
    if (argc < 1 || KindOf(*args[0]) != VALUE_OBJECT || args[0]->obj == nullptr) return Value();
    const Value context = vsl::member(args[0]->obj, vsl::vars::context);
    return context.is_object() ? context : Value();
}

void offer_manual_download(const Value& context) {
    const Value text = vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "languageUpdateFailed");
    if (vsl::show_question(text).to_real() < 0.5 || !context.is_object()) return;
    vsl::url_open(std::string_view(pack_address(context)));
}

// A name from the archive that may become a language file: no folder part,
// no way out of the folder, and the ".ini" ending.
bool is_plain_ini_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    return name.size() > 4 && name.substr(name.size() - 4) == ".ini";
}

// Copies the staged pack's language files into the languages folder.
void install_staged_files(const std::string& folder) {
    const std::string staged = folder + std::string(STAGING) + "languages/";
    for (const std::string& name : language::read_files(staged, ".ini")) {
        if (!is_plain_ini_name(name)) continue;
        vsl::file_copy(std::string_view(staged + name), std::string_view(folder + "languages/" + name));
    }
}

// The start-up area's relaunch, found by name so this area does not need it
// at link time; false when the program has none.
bool relaunch_program() {
    int32_t id = FUNCTION_ID_NONE;
    if (!FindFunctionIdByName("relaunch_kovla", &id)) return false;
    Value ignored;
    vsl::Dispatch(id, 0, nullptr, ignored.out());
    return true;
}

}  // namespace

VSL_SCRIPT(scr_update_languages) {
    // A flag: numbers and booleans above one half; anything else is false.
    const Value flag = app::arg_value(argc, args, 0);
    const bool restart = flag.is_number() && flag.as_number() > 0.5;
    const std::string repository = std::string(app::text_of(vsl::global(vsl::vars::updateRepo).raw()));
    if (repository.empty()) return result;  // no pack address: the feature is off

    Value context;
    SetStructValue(context.out());
    vsl::set_member(context.raw().obj, vsl::vars::restart, restart);
    vsl::set_member(context.raw().obj, vsl::vars::url, std::string_view(repository + "main/"));
    const std::string target = language::program_folder() + std::string(TARGET);
    const Value promise = vsl::run_script(vsl_Script_http_get_file_async, std::string_view(pack_address(context)),
                                          std::string_view(target), context);
    vsl::call_method(promise.member("next"),
                     vsl::method_value(vsl_Script_scr_update_languages_success, Value{}));
    vsl::call_method(promise.member("error"),
                     vsl::method_value(vsl_Script_scr_update_languages_failure, Value{}));
    return result;
}

VSL_SCRIPT(scr_update_languages_success) {
    const Value context = context_of(argc, args);
    const std::string folder = language::program_folder();
    const std::string target = folder + std::string(TARGET);
    const std::string staging = folder + std::string(STAGING);

    const double entries = vsl::zip_unzip(std::string_view(target), std::string_view(staging)).to_real();
    vsl::file_delete(std::string_view(target));
    if (entries > 0) install_staged_files(folder);
    vsl::directory_destroy(std::string_view(staging));
    if (!(entries > 0)) {
        offer_manual_download(context);
        return result;
    }
    if (!context.is_object() || vsl::member(context.raw().obj, vsl::vars::restart).to_real() < 0.5) return result;
    const Value text = vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "languageUpdateSuccessful");
    if (vsl::show_question(text).to_real() < 0.5) return result;
    if (!relaunch_program()) return result;  // never end without a new instance
    if (self != nullptr) vsl::set_member(self, vsl::vars::allow_click, 1);
    vsl::game_end();
    return result;
}

VSL_SCRIPT(scr_update_languages_failure) {
    offer_manual_download(context_of(argc, args));
    return result;
}
