// Asks whether to start anyway when another copy of the program runs. The
// count comes from pgrep, run through the shell service; its output is the
// bare number followed by a line break, which is trimmed before the test.

#include <string>

#include "app/core/async/async.h"
#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(flags);

namespace {

// The process name the program runs under (the executable's base name).
constexpr const char* COUNT_COMMAND = "pgrep -x -c kovla";

}  // namespace

VSL_SCRIPT(already_running_answer) {
    try {
        const Value shellResult = app::arg_value(argc, args, 0);
        std::string output(app::text_of(shellResult.member("result").raw()));
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        const Value number = vsl::real(output);
        if (vsl::string(number).as_string() != output) return result;
        if (number.to_real() <= 1) return result;
        const Value flags = vsl::global(vsl::vars::flags);
        if (app::is_struct(flags.raw()) && !vsl::variable_struct_get(flags, "autoRestart").is_undefined()) return result;
        if (!vsl::show_question(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "alreadyRunning"))
                 .to_bool())
            vsl::game_end();
    } catch (const ZBVSLException&) {
        // Nothing is shown: the program runs on.
    }
    return result;
}

VSL_SCRIPT(init_check_already_running) {
    Value context = app::new_struct();
    context.set_member("type", Value::string("internal"));
    const Value promise = vsl::run_script(vsl_Script_execute_shell_async, "", COUNT_COMMAND, context);
    vsl::call_method(promise.member("next"), vsl::method_value(vsl_Script_already_running_answer, Value{}));
    return result;
}
