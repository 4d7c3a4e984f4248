// Checks of values and request parameters: whether a value was really
// given, the local API's parameter tests, JSON texts and the protected
// settings file.
#include <string>
#include <string_view>

#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/text_helpers.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(real_directory);
VSL_VAR(scopes);

namespace {

// True when json_parse takes the text; its errors mean false. The empty
// text, which json_parse reads as undefined, is no JSON either.
bool parses_as_json(const Value& text) {
    try {
        return !vsl::json_parse(text).is_undefined();
    } catch (const ZBVSLException&) {
        return false;
    }
}

bool converts_to_number(const Value& v) {
    try {
        vsl::real(v);
        return true;
    } catch (const ZBVSLException&) {
        return false;
    }
}

void alert(const char* key, const Value& position) {
    const Value text = vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", key, "Current Button",
                                       "Send OBS Request", position);
    app::alert(text);
}

}  // namespace

// False for undefined and pointer values (a JSON null among them).
VSL_SCRIPT(exists) {
    const uint32_t kind = KindOf(app::arg(argc, args, 0));
    return app::give(result, kind != VALUE_UNDEFINED && kind != VALUE_PTR);
}

// True when a required parameter reads as undefined; a JSON null is given.
VSL_SCRIPT(isAnyParamUndefined) {
    const RValue& required = app::arg(argc, args, 0);
    const Value params = app::arg_value(argc, args, 1);
    for (int32_t i = 0; i < app::array_length_of(required); ++i)
        if (vsl::variable_struct_get(params, app::array_element(required, i)).is_undefined())
            return app::give(result, true);
    return app::give(result, false);
}

// Parameters the type table lists must be texts ("string") or convert to a
// number; any other parameter is not tested.
VSL_SCRIPT(isAnyParamWrongType) {
    const Value types = app::arg_value(argc, args, 0);
    const Value params = app::arg_value(argc, args, 1);
    const Value names = vsl::variable_struct_get_names(params);
    for (int32_t i = 0; i < app::array_length_of(names.raw()); ++i) {
        const Value name = app::array_element(names.raw(), i);
        const Value expected = vsl::variable_struct_get(types, name);
        if (expected.is_undefined()) continue;
        const Value value = vsl::variable_struct_get(params, name);
        const bool passes =
            expected.is_string() && expected.as_string() == "string" ? value.is_string() : converts_to_number(value);
        if (!passes) return app::give(result, true);
    }
    return app::give(result, false);
}

// The program's own settings file is refused with an alert, under any name
// the file built-ins would take for it: the paths are compared as they
// resolve on disk ("./", "..", repeated separators, links), not as texts.
VSL_SCRIPT(isSettingsINI) {
    const Value folder = vsl::global(vsl::vars::real_directory);
    const std::string target = app::replace_all(app::text_of(folder.raw()), "\\", "/") + "settings.ini";
    const RValue& path = app::arg(argc, args, 0);
    if (!app::is_string(path)) return app::give(result, false);
    const std::string given = vsl::canonical_save_path(app::text_of(path));
    if (given.empty() || given != vsl::canonical_save_path(target)) return app::give(result, false);
    app::alert(vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", "settingsIniProtected"));
    return app::give(result, true);
}

// Any JSON value json_parse accepts, a bare number included.
VSL_SCRIPT(is_array_object) { return app::give(result, parses_as_json(app::arg_value(argc, args, 0))); }

// The text must parse and carry no trailing comma in the plain forms the
// command editor produces; either fault is shown to the user.
VSL_SCRIPT(verifyJson) {
    const Value text = app::arg_value(argc, args, 0);
    const Value position = app::arg_value(argc, args, 1);
    if (!parses_as_json(text)) {
        alert("jsonWrong", position);
        return app::give(result, false);
    }
    static constexpr std::string_view TRAILING[] = {",}", ", }", ",]", ", ]", ",\n}", ",\n]"};
    const std::string_view body = app::text_of(text.raw());
    for (std::string_view sequence : TRAILING) {
        if (body.find(sequence) != std::string_view::npos) {
            alert("jsonTrailingCommas", position);
            return app::give(result, false);
        }
    }
    return app::give(result, true);
}

// The 20th flag of the stored Twitch scope choice. The text also stays in
// the calling instance's `scopes`.
VSL_SCRIPT(check_email_scope) {
    const std::string folder(app::text_of(vsl::global(vsl::vars::real_directory).raw()));
    vsl::ini_open(folder + "settings.ini");
    const Value stored = vsl::ini_read_string("settings", "scopes", "0");
    vsl::set_member(vsl::CurrentSelf(), vsl::vars::scopes, stored);
    vsl::ini_close();
    const std::string_view text = app::text_of(stored.raw());
    const std::optional<double> number = app::leading_decimal(text);
    if (number && *number == 0) return app::give(result, false);
    // A 20th character that is no digit reads as no flag.
    const Value flag = vsl::string_char_at(stored, 20);
    const std::string_view c = app::text_of(flag.raw());
    return app::give(result, c.size() == 1 && c[0] >= '1' && c[0] <= '9');
}
