// After the user agreed to update. The updater the repository offers is a
// Windows program ("KOVLA Updater.exe"): this build cannot start it, and
// nothing downloaded is ever started here. What remains is the language
// update and the offer to fetch the release by hand in the browser.

#include <string>

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(updateRepo);
VSL_VAR(currentFork);

VSL_SCRIPT(scr_init_update) {
    vsl::run_script(vsl_Script_scr_update_languages, Value{});
    const std::string repo(app::text_of(vsl::global(vsl::vars::updateRepo).raw()));
    if (repo.empty()) return result;
    const std::string archive =
        repo + std::string(app::text_of(vsl::global(vsl::vars::currentFork).raw())) + "download/KOVLA Updater.zip";
    try {
        const Value question =
            vsl::run_script(vsl_Script_src_lan_message, "VersionCheck", "updaterDownloadFailedDownloadManually");
        if (vsl::show_question(question).to_bool()) vsl::url_open(archive);
    } catch (const ZBVSLException&) {
        // No dialog here: nothing more to offer.
    }
    return result;
}
