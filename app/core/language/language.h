#pragma once
// Localisation: every visible text is looked up by section and key in the
// loaded language, falling back key by key to the built-in English.
//
//     Value text = vsl::run_script(vsl_Script_src_lan_message, "OBS", "failedConnectAutoVariable", name, seconds);

#include "engine/vsl/vsl_register.h"

// The language table in use, the built-in English table and the code of the
// language in use. Set once at start-up; never written afterwards.
VSL_VAR(qf_lan);
VSL_VAR(qf_lan_default);
VSL_VAR(qf_lan_name);

// (section, key, values...) -> the text with its placeholders filled by
// position; the key itself when neither table has it.
VSL_DECLARE_SCRIPT(src_lan_message);
// Builds qf_lan_default from the built-in sections.
VSL_DECLARE_SCRIPT(src_lan_default);
// Start-up: builds the tables and loads the chosen language's file.
VSL_DECLARE_SCRIPT(src_lan_init);
// (current code) -> a new list of display name, code pairs, the current one first.
VSL_DECLARE_SCRIPT(src_lan_dropDown);
// Maintenance of the language files against the built-in English.
VSL_DECLARE_SCRIPT(scr_lang_changes);
VSL_DECLARE_SCRIPT(scr_lan_get_changed_keys);
VSL_DECLARE_SCRIPT(scr_lan_update_keys);
// (optional restart flag) -> starts the language-pack download.
VSL_DECLARE_SCRIPT(scr_update_languages);
