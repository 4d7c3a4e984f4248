// The development debug line and the connection status of the main window.
#include <string>

#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(event_number);
VSL_VAR(event_type);
VSL_VAR(object_index);
VSL_VAR(runningFromIDE);

namespace {

// The log's own numbering of event kinds; it matches the engine's event
// types only for create and destroy.
const char* event_label(double type) {
    static constexpr const char* LABELS[] = {"Create",     "Destroy", "Step",      "Alarm", "Keyboard", "Keypress",
                                             "Keyrelease", "Mouse",   "Collision", "Other", "Draw"};
    if (type < 0 || type > 10 || type != static_cast<double>(static_cast<int>(type))) return nullptr;
    return LABELS[static_cast<int>(type)];
}

// "<object> | <label> <number>", or "Unknown" when either part cannot be had.
std::string log_prefix() {
    try {
        const char* label = event_label(vsl::builtin(vsl::vars::event_type).to_real());
        if (label == nullptr) return "Unknown";
        const Value object = vsl::object_get_name(vsl::builtin(vsl::vars::object_index));
        if (!object.is_string()) return "Unknown";
        std::string prefix(app::text_of(object.raw()));
        prefix += " | ";
        prefix += label;
        prefix += " ";
        prefix += vsl::string(vsl::builtin(vsl::vars::event_number)).as_string();
        return prefix;
    } catch (const ZBVSLException&) {
        return "Unknown";
    }
}

}  // namespace

// One line on the debug output, only under the development runner.
VSL_SCRIPT(log) {
    if (!vsl::global(vsl::vars::runningFromIDE).to_bool()) return result;
    std::string line = log_prefix();
    for (int i = 0; i < argc; ++i) {
        line += " | ";
        line += vsl::string(app::arg_value(argc, args, i)).as_string();
    }
    vsl::show_debug_message(line);
    return result;
}

VSL_SCRIPT(getConnectInfo) {
    const bool connected = ValueToBool(app::arg(argc, args, 0));
    Value status = app::new_struct();
    status.set_member("color", Value::real(connected ? 56576 : 13277));
    status.set_member("text", Value::string(connected ? "Connected" : "Disconnected"));
    return app::give(result, std::move(status));
}
