// Alerts: a toast in the main window and, when the user keeps one, a line
// in alert.log. Nothing is shown or logged while the window is in the tray.

#include <string>

#include "app/core/main/main_object.h"
#include "app/core/main/main_objects.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(window_visible);
VSL_VAR(alertLog);

VSL_SCRIPT(scr_alert) {
    Value message = app::arg_value(argc, args, 0);
    if (message.is_undefined()) message = Value::string("undefined");
    ZBObjectBase* main = vsl::first_instance_of("obj_main");
    if (main != nullptr && app::script_equals(vsl::member(main, vsl::vars::window_visible).raw(), 0))
        return app::give(result, Value{});

    // The toast sets itself up from `text` in user event 0.
    const Value toast = vsl::instance_create_depth(0, 0, -1000, main_objects::OBJ_ALERT);
    if (toast.to_real() >= 0) vsl::variable_instance_set(toast, "text", message);
    // The debug output keeps what a program running without a display showed.
    vsl::show_debug_message(message);

    if (vsl::global(vsl::vars::alertLog).to_bool()) {
        const Value path = vsl::run_script(vsl_Script_scr_getfilepath, "alert", "log");
        const Value file = vsl::file_text_open_append(path);
        if (file.to_real() >= 0) {
            vsl::file_text_write_string(file, app::string_of(vsl::date_datetime_string(vsl::date_current_datetime())) +
                                                  " - " + app::string_of(message) + "\n");
            vsl::file_text_close(file);
        }
    }
    vsl::perform_user_event(toast.to_real(), 0);
    return app::give(result, Value{});
}
