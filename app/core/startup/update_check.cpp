// The update check: the manifest of the release branch, the newest
// release's version against ours, and the question whether to update. The
// makers' repository has no host of ours, so an empty updateRepo (the
// default) keeps the check off, quietly.

#include <string>

#include "app/core/async/async.h"
#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(updateRepo);
VSL_VAR(currentFork);

namespace {

constexpr const char* OUR_VERSION = "2026.1.10";

Value lan(const char* key, const Value& placeholder = Value{}) {
    return vsl::run_script(vsl_Script_src_lan_message, "VersionCheck", key, placeholder);
}

void tell(const Value& text) {
    try {
        vsl::show_message_async(text);
    } catch (const ZBVSLException&) {
    }
}

std::string digits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

}  // namespace

namespace update {

bool is_newer(std::string_view latest, std::string_view current) { return digits(latest) > digits(current); }

}  // namespace update

VSL_SCRIPT(version_check_answer) {
    const Value response = app::arg_value(argc, args, 0);
    try {
        const Value versions = response.member("result").member("versions");
        const Value newest = vsl::array_get(versions, vsl::array_length(versions).to_real() - 1);
        const Value core = newest.member("components").member("KOVLA Core");
        const Value latest = core.member("version");
        if (!latest.is_string()) throw ZBVSLException(Value::string("the newest release names no version").raw());
        const bool startup = response.member("context").member("startup").to_bool();
        if (!update::is_newer(app::text_of(latest.raw()), OUR_VERSION)) {
            if (!startup) tell(lan("noNewVersion"));
            return result;
        }
        if (vsl::show_question(lan(startup ? "newVersionStartUp" : "newVersion")).to_bool())
            vsl::run_script(vsl_Script_scr_init_update, newest, Value{});
    } catch (const ZBVSLException& e) {
        const Value error = Value::copy_of(e.value());
        tell(lan("getVersionFailed", app::is_struct(error.raw()) ? error.member("message") : error));
    }
    return result;
}

VSL_SCRIPT(version_check_failed) {
    tell(lan("errorParseRetrieveJSON"));
    return result;
}

VSL_SCRIPT(scr_get_version) {
    const std::string repo(app::text_of(vsl::global(vsl::vars::updateRepo).raw()));
    if (repo.empty()) return result;
    const bool startup = app::arg_value(argc, args, 0).to_bool();
    Value context = app::new_struct();
    context.set_member("startup", Value::boolean(startup));
    const std::string address = repo + std::string(app::text_of(vsl::global(vsl::vars::currentFork).raw())) + "update.json";
    const Value promise = vsl::run_script(vsl_Script_http_get_async, address, true, context);
    vsl::call_method(promise.member("next"), vsl::method_value(vsl_Script_version_check_answer, Value{}));
    vsl::call_method(promise.member("error"), vsl::method_value(vsl_Script_version_check_failed, Value{}));
    return result;
}
