// Shell commands in the background, each handing its output back through a
// Promise filed in shell_requests; and programs started through the shell,
// fire and forget.

#include <string>

#include "app/core/async/async.h"
#include "app/core/hashing/hashing.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(shell_requests);
VSL_VAR(error_type);
VSL_VAR(error_data);

namespace {

constexpr double PROCESS_FINISHED = 12;
constexpr double ERROR_SHELL_RESULT = 4;


// Whether the caller's record asks for the output.
bool wants_output(const Value& context) {
    if (!app::is_struct(context.raw())) return false;
    const Value type = context.member("type");
    if (!type.is_string()) return false;
    if (app::text_of(type.raw()) == "internal") return true;
    if (app::text_of(type.raw()) != "command") return false;
    const Value name = context.member("saveAsVariable");
    return !name.is_undefined() && !(name.is_string() && name.as_string().empty());
}

}  // namespace

// The executor, bound to the request record {prog, arg, context}.
VSL_SCRIPT(shell_request_start) {
    const Value request = app::self_value(self);
    const Value promise = app::arg_value(argc, args, 0);
    const std::string id = app::string_of(vsl::run_script(vsl_Script_generate_numeric_id, 16));
    vsl::dll_ProcessExecuteAsync(id, app::string_of(request.member("prog")) + app::string_of(request.member("arg")));
    vsl::variable_struct_set(vsl::global(vsl::vars::shell_requests), id, promise);
    return result;
}

// execute_shell_async(prog, arg, context): a Promise of the command's output.
VSL_SCRIPT(execute_shell_async) {
    Value prog = app::arg_value(argc, args, 0);
    if (prog.is_undefined()) prog = Value::string("cmd /c ");
    const Value context = app::arg_value(argc, args, 2);
    Value request = app::new_struct();
    request.set_member("prog", prog);
    request.set_member("arg", app::arg_value(argc, args, 1));
    request.set_member("context", context);
    return app::give(result, vsl::construct(vsl_Script_Promise, vsl::method_value(vsl_Script_shell_request_start, request),
                                            context));
}

// dll_ExecuteShell(file, parameters, directory, verb, show)
VSL_SCRIPT(dll_ExecuteShell) {
    Value show = app::arg_value(argc, args, 4);
    if (show.is_undefined()) show = Value::real(0);
    const std::string verbAndShow = app::string_of(app::arg_value(argc, args, 3)) + "|" + app::string_of(show);
    vsl::dllraw_ExecuteShell(app::string_of(app::arg_value(argc, args, 0)), app::string_of(app::arg_value(argc, args, 1)),
                             app::string_of(app::arg_value(argc, args, 2)), verbAndShow);
    return result;
}

// The native-library event of the main object hands each finished process
// here with async_load: the promise filed under its identifier is settled
// with a ShellResult and removed, and the process handle is released once.
VSL_SCRIPT(shell_request_finished) {
    const Value map = app::arg_value(argc, args, 0);
    if (vsl::ds_map_find_value(map, "Type").to_real() != PROCESS_FINISHED) return result;
    const Value id = vsl::ds_map_find_value(map, "uuid");
    if (id.is_undefined()) return result;
    const Value handle = vsl::ds_map_find_value(map, "Data");
    if (handle.is_undefined()) return result;

    const Value registry = vsl::global(vsl::vars::shell_requests);
    const std::string key = app::string_of(id);
    if (app::is_struct(registry.raw()) && vsl::variable_struct_exists(registry, key).to_bool()) {
        const Value promise = vsl::variable_struct_get(registry, key);
        if (promise.is_undefined()) {
            vsl::dll_TerminateExecutedProcess(handle.to_real());
            return result;
        }
        // What the crash report says about the work in hand.
        Value errorData = vsl::ds_map_create();
        vsl::ds_map_set(errorData, "uuid", key);
        vsl::set_global(vsl::vars::error_type, ERROR_SHELL_RESULT);
        vsl::set_global(vsl::vars::error_data, errorData);

        const Value context = promise.member("context");
        Value output = Value::string("");
        if (wants_output(context)) {
            try {
                output = vsl::string_replace_all(vsl::dll_ExecutedProcessReadOutput(handle.to_real()), "\r\n",
                                                 "\n");
            } catch (const ZBVSLException&) {
                output = Value{};
            }
        }
        Value shellResult = app::new_struct();
        shellResult.set_member("result", output);
        shellResult.set_member("context", context);
        vsl::call_method(promise.member(output.is_undefined() ? "reject" : "resolve"), shellResult);
        vsl::variable_struct_remove(registry, key);
        vsl::set_global(vsl::vars::error_type, -1);
        vsl::ds_map_destroy(errorData);
    }
    vsl::dll_TerminateExecutedProcess(handle.to_real());
    return result;
}
