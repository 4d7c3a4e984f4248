// A command's error for the user: the "CommandsAlerts" text of a key with
// its placeholders filled, then which button and command line it was.

#include "app/commands/expressions/expressions.h"

#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_vars.h"

namespace expressions {

void command_error(const char* key, const Value& values, const Value& context) {
    const Value section = Value::string("CommandsAlerts");
    const Value name = Value::string(key);
    Value text;
    // One to three values fill the placeholders; any other count leaves them as written.
    switch (app::array_length_of(values.raw())) {
    case 1: text = vsl::run_script(vsl_Script_src_lan_message, section, name, app::array_element(values.raw(), 0)); break;
    case 2:
        text = vsl::run_script(vsl_Script_src_lan_message, section, name, app::array_element(values.raw(), 0), app::array_element(values.raw(), 1));
        break;
    case 3:
        text = vsl::run_script(vsl_Script_src_lan_message, section, name, app::array_element(values.raw(), 0), app::array_element(values.raw(), 1),
                               app::array_element(values.raw(), 2));
        break;
    default: text = vsl::run_script(vsl_Script_src_lan_message, section, name); break;
    }
    std::string message = app::string_of(text);
    if (app::is_struct(context.raw())) {
        message += app::string_of(vsl::run_script(vsl_Script_src_lan_message, section, "commandNamePos", context.member("buttonID"), context.member("name"),
                                                  context.member("line")));
    }
    app::alert(Value::string(message));
}

}  // namespace expressions

VSL_SCRIPT(handle_user_command_error) {
    const Value key = app::arg_value(argc, args, 0);
    expressions::command_error(app::string_of(key).c_str(), app::arg_value(argc, args, 1), app::arg_value(argc, args, 2));
    return app::give(result, Value{});
}
