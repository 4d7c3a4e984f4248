// The handler of script errors that nothing caught: it describes the work in
// hand, logs the error with its secrets redacted, tells the user, raises the
// crash trigger, restarts the program unless it keeps crashing, and closes
// the sockets.
//
// [SECTION] Error context
// [SECTION] Context blocks
// [SECTION] Restart
// [SECTION] Handler

#include <cmath>
#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/dates/dates.h"
#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/startup/crash_report.h"
#include "app/core/startup/startup.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(createKovlaTrigger);
VSL_SCRIPT_LINK(relaunch_kovla);
VSL_SCRIPT_LINK(send_error_to_rollbar);

VSL_VAR(obswsErrors);
VSL_VAR(error_type);
VSL_VAR(error_data);
VSL_VAR(osType);
VSL_VAR(real_directory);
VSL_VAR(http_requests);
VSL_VAR(http_demands);
VSL_VAR(shell_requests);
VSL_VAR(command_list);
VSL_VAR(main_json);
VSL_VAR(optOutAnalytics);
VSL_VAR(flags);
VSL_VAR(autoRestart);
VSL_VAR(async_load);

namespace {

constexpr char CR = '\r';
const std::string HASH_RULE(52, '#');
const std::string DASH_RULE(43, '-');

std::string lan(const char* key) {
    return app::string_of(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", key));
}

std::string replaced(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

std::string without(std::string s, char gone) {
    std::erase(s, gone);
    return s;
}

// The first 100 characters (not bytes) of an already redacted text.
std::string excerpt(const std::string& redacted) {
    return app::string_of(vsl::string_copy(redacted, 1, 100));
}

bool is_map(const Value& v) { return v.is_real() && vsl::ds_exists(v, 1).to_bool(); }

// The exception as the error report carries it: its texts redacted, so a
// secret quoted by a conversion error does not leave the machine.
Value redacted_exception(const Value& exception) {
    if (!app::is_struct(exception.raw())) return exception;
    Value copy = app::new_struct();
    for (const char* name : {"message", "longMessage", "script", "stacktrace"}) {
        const Value value = exception.member(name);
        copy.set_member(name, value.is_string() ? Value::string(vsl::redact_secrets(value.as_string())) : value);
    }
    return copy;
}

}  // namespace

// [SECTION] Error context
VSL_SCRIPT(init_error_log_variables) {
    vsl::set_global(vsl::vars::obswsErrors, app::new_struct());
    vsl::set_global(vsl::vars::error_type, -1);
    vsl::set_global(vsl::vars::error_data, vsl::ds_map_create());
    vsl::run_script(vsl_Script_get_os);
    return result;
}

VSL_SCRIPT(scr_error_message) {
    try {
        vsl::exception_unhandled_handler(vsl::method_value(vsl_Script_scr_crash_handler, Value{}));
    } catch (const ZBVSLException&) {
        vsl::show_debug_message("the crash handler could not be registered");
    }
    return result;
}

// [SECTION] Context blocks
namespace {

struct Texts {
    std::string display;
    std::string full;
};

void button_block(Texts& t) {
    const Value instance = vsl::ds_map_find_value(vsl::global(vsl::vars::error_data), "id");
    try {
        const Value buttonId = vsl::variable_instance_get(instance, "button_id");
        const Value map = vsl::variable_instance_get(instance, "map");
        std::string deck = "Unknown";
        const Value commands = vsl::global(vsl::vars::command_list);
        const Value command = vsl::ds_list_find_value(commands, vsl::ds_map_find_value(map, "cmd"));
        const std::string commandName = app::string_of(vsl::ds_map_find_value(command, "name"));
        const std::string commandLine = app::string_of(vsl::ds_map_find_value(map, "pos"));
        const Value decks = vsl::global(vsl::vars::main_json);
        const int64_t deckCount = vsl::ds_list_size(decks).to_int64();
        for (int64_t d = 0; d < deckCount; ++d) {
            const Value deckMap = vsl::ds_list_find_value(decks, static_cast<double>(d));
            const Value buttons = vsl::ds_map_find_value(deckMap, "button_list");
            const int64_t buttonCount = vsl::ds_list_size(buttons).to_int64();
            for (int64_t b = 0; b < buttonCount; ++b) {
                const Value button = vsl::ds_list_find_value(buttons, static_cast<double>(b));
                if (app::string_of(vsl::ds_map_find_value(button, "button_id")) == app::string_of(buttonId))
                    deck = app::string_of(vsl::ds_map_find_value(deckMap, "deck_name"));
            }
        }
        t.display += std::string("Button Command Error") + CR + "Deck Name: " + deck + CR + "Button ID: " +
                     app::string_of(buttonId) + CR + "Command Name: " + commandName + CR + "Command Line: " + commandLine + CR;
    } catch (const ZBVSLException&) {
        t.display += std::string("Button Command Error") + CR + "Unknown Error";
        try {
            vsl::set_global(vsl::vars::error_type, -1);
            static constexpr const char* SNAPSHOT[] = {"map",         "persist",    "destroy",     "current_timing_ms",
                                                       "wildcard",    "button_duration", "trigger_data", "overlappable",
                                                       "action_list", "wait_until", "start_time",  "count",
                                                       "next_ms",     "button_id"};
            Value snapshot = app::new_struct();
            for (const char* name : SNAPSHOT) snapshot.set_member(name, vsl::variable_instance_get(instance, name));
            vsl::set_global(vsl::vars::error_data, vsl::json_decode(vsl::json_stringify(snapshot)));
        } catch (const ZBVSLException&) {
        }
    }
    t.full = t.display;
}

void http_block(Texts& t) {
    const size_t displayMark = t.display.size(), fullMark = t.full.size();
    try {
        const Value event = vsl::builtin(vsl::vars::async_load);
        const Value id = vsl::ds_map_find_value(event, "id");
        const Value demands = vsl::global(vsl::vars::http_demands);
        std::string demand;
        if (is_map(demands) && vsl::ds_map_exists(demands, id).to_bool()) {
            demand = app::string_of(vsl::json_encode(vsl::ds_map_find_value(demands, id)));
        } else {
            const Value promise = vsl::variable_struct_get(vsl::global(vsl::vars::http_requests), vsl::string(id));
            demand = app::string_of(vsl::json_stringify(promise.member("context")));
        }
        const Value headers = vsl::ds_map_find_value(event, "response_headers");
        if (headers.is_real() && headers.as_real() >= 0) {
            vsl::ds_map_delete(event, "response_headers");
            vsl::ds_map_add_map(event, "response_headers", headers);
        }
        const std::string result = vsl::redact_secrets(app::string_of(vsl::json_encode(event)));
        demand = vsl::redact_secrets(demand);
        t.display += std::string("HTTP error") + CR + "HTTP result map: " + excerpt(result) + "..." + CR +
                     "HTTP demand map: " + excerpt(demand) + "..." + CR;
        t.full += std::string("HTTP error") + CR + "HTTP result map: " + result + CR + "HTTP demand map: " + demand + CR;
    } catch (const ZBVSLException&) {
        (void)displayMark;
        (void)fullMark;
        t.display += std::string("HTTP error") + CR + "HTTP result map: Unknown";
        t.full += std::string("HTTP error") + CR + "HTTP result map: Unknown";
    }
}

void chat_block(Texts& t) {
    try {
        const std::string data = vsl::redact_secrets(app::string_of(vsl::ds_map_find_value(vsl::global(vsl::vars::error_data), "data")));
        t.display += std::string("Twitch Chat Error") + CR + "Message: " + without(excerpt(data), '\n') + "..." + CR;
        t.full += std::string("Twitch Chat Error") + CR + "Message: " + data + CR;
    } catch (const ZBVSLException&) {
        t.display += "Twitch Chat Error. No data provided.";
        t.full += "Twitch Chat Error. No data provided.";
    }
}

// The context of a shell promise is a struct: its JSON text stands for it.
void shell_block(Texts& t) {
    try {
        const Value key = vsl::ds_map_find_value(vsl::global(vsl::vars::error_data), "uuid");
        const Value promise = vsl::variable_struct_get(vsl::global(vsl::vars::shell_requests), vsl::string(key));
        const std::string output = vsl::redact_secrets(app::string_of(vsl::json_stringify(promise.member("context"))));
        t.display += std::string("Execute Async Shell Error") + CR + "Output map: " + without(excerpt(output), '\n') +
                     "..." + CR;
        t.full += std::string("Execute Async Shell Error") + CR + "Output map: " + output + CR;
    } catch (const ZBVSLException&) {
        t.display += std::string("Execute Async Shell Error") + CR + "Output map: Unknown";
        t.full += std::string("Execute Async Shell Error") + CR + "Output map: Unknown";
    }
}

// A dialog that cannot be shown counts as answered No. Whatever a dialog
// shows passes the redaction whole, lookups and context alike.
bool ask(const std::string& question) {
    try {
        return vsl::show_question(vsl::redact_secrets(question)).to_bool();
    } catch (const ZBVSLException&) {
        return false;
    }
}

void tell(const std::string& message) {
    try {
        vsl::show_message(vsl::redact_secrets(message));
    } catch (const ZBVSLException&) {
    }
}

}  // namespace

namespace crash {

std::string describe(const Value& exception, std::string* outDisplay) {
    Texts t;
    t.display = std::string("FATAL ERROR") + CR + HASH_RULE + CR + "KOVLA Version: 2026.1.1.0" + CR + "OS Type: " +
                app::string_of(vsl::global(vsl::vars::osType)) + CR;
    t.full = t.display;
    const double type = vsl::global(vsl::vars::error_type).to_real();
    if (type == -1) {
        t.display += std::string("Unknown Error") + CR;
        t.full = t.display;
    } else if (type == 0) {
        button_block(t);
    } else if (type == 1) {
        http_block(t);
    } else if (type == 3) {
        chat_block(t);
    } else if (type == 4) {
        shell_block(t);
    }
    std::string part = HASH_RULE + CR + replaced(app::string_of(exception.member("longMessage")), '\n', CR) + CR +
                       HASH_RULE + CR;
    const Value trace = exception.member("stacktrace");
    if (trace.is_array()) {
        const int64_t n = vsl::array_length(trace).to_int64();
        for (int64_t i = 0; i < n; ++i) part += without(app::string_of(vsl::array_get(trace, static_cast<double>(i))), '\n') + CR;
    }
    part += HASH_RULE + CR;
    t.display += part;
    t.full += part;
    // Last, over the whole texts: the exception's message can quote a
    // secret as much as the context can.
    if (outDisplay != nullptr) *outDisplay = vsl::redact_secrets(t.display);
    return vsl::redact_secrets(t.full);
}

// [SECTION] Restart
std::string restart_arguments(const Value& flags, double now, bool& outRestart) {
    auto member = [&](const char* name) {
        const Value v = app::is_struct(flags.raw()) ? vsl::variable_struct_get(flags, name) : Value{};
        return v.is_undefined() ? 0.0 : std::floor(vsl::real(v).to_real());
    };
    double count = member("crash");
    const double time = member("crash_time");
    count = now - time <= 30 ? count + 1 : 1;
    outRestart = count < 3;
    return "/crash_" + app::string_of(Value::real(count)) + " /crash_time_" + app::string_of(Value::real(now));
}

}  // namespace crash

// [SECTION] Handler
VSL_SCRIPT(scr_crash_handler) {
    const Value exception = app::arg_value(argc, args, 0);
    std::string display;
    // The crash marker comes before anything that could fail.
    const std::string folder = app::string_of(vsl::global(vsl::vars::real_directory));
    vsl::ini_open(folder + "settings.ini");
    vsl::ini_write_real("settings", "crashed", 1);
    vsl::ini_close();

    const std::string full = crash::describe(exception, &display);
    const Value log = vsl::file_text_open_append(folder + "error.log");
    if (log.to_real() >= 0) {
        const double since = vsl::run_script(vsl_Script_scr_time_since_2020).to_real();
        const std::string entry = DASH_RULE + CR + "Since 2020: " + app::string_of(Value::real(since)) + CR +
                                  "Crash Datetime: " +
                                  app::string_of(vsl::date_datetime_string(vsl::date_current_datetime())) + CR + full;
        vsl::file_text_write_string(log, vsl::redact_secrets(entry));
        vsl::file_text_close(log);
    }

    const double type = vsl::global(vsl::vars::error_type).to_real();
    const bool optedOut = vsl::global(vsl::vars::optOutAnalytics).to_bool();
    if (type != 0 && !optedOut) {
        if (ask(display + CR + replaced(lan("crashedNotButtonError"), '\n', CR))) {
            std::string comment;
            try {
                comment = vsl::redact_secrets(app::string_of(vsl::get_string(lan("addACommentError"), "")));
                vsl::clipboard_set_text(full);
            } catch (const ZBVSLException&) {
            }
            const std::string data = type == -1 ? app::string_of(vsl::json_encode(vsl::global(vsl::vars::error_data))) : full;
            const char* reportType = type == -1 ? "Internal Error" : type == 1 ? "HTTP Error"
                                                                 : type == 3 ? "Twitch Chat Error"
                                                                             : "Internal (1) Error";
            Value report = app::new_struct();
            report.set_member("errorType", Value::string(reportType));
            report.set_member("data", Value::string(vsl::redact_secrets(data)));
            report.set_member("userComment", Value::string(comment));
            vsl::run_script(vsl::scripts::send_error_to_rollbar, redacted_exception(exception), report);
            tell(lan("crashLogSubmitted"));
        }
    } else if (type != 0) {
        tell(display + CR + lan("crashedNotButtonErrorOptedOut"));
    } else if (ask(display + CR + replaced(lan("crashedButtonError"), '\n', CR))) {
        try {
            vsl::clipboard_set_text(full);
        } catch (const ZBVSLException&) {
        }
    }

    // No notification-area icon exists here to remove.
    vsl::run_script(vsl::scripts::createKovlaTrigger, "Quillfen Crash", Value{}, Value{});

    ZBObjectBase* main = vsl::first_instance_of("obj_main");
    if (main != nullptr && vsl::member(main, vsl::vars::autoRestart).to_bool()) {
        bool restart = false;
        const double now = vsl::run_script(vsl_Script_scr_time_since_2020).to_real();
        const std::string arguments = crash::restart_arguments(vsl::global(vsl::vars::flags), now, restart);
        if (restart) vsl::run_script(vsl::scripts::relaunch_kovla, arguments);
        else tell(lan("crashedThreeTimes"));
    }
    try {
        vsl::run_script(vsl_Script_destroy_all_sockets);
    } catch (const ZBVSLException&) {
    }
    return app::give(result, 0.0);
}
