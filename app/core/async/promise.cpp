// Promise: a small callback chain, not a general promise library. It keeps
// no settled state and no result: success, failure and final steps sit in
// three arrays that are consumed as they run, each step receiving the value
// the step before it returned. A step that returns a Promise hands the rest
// of the success chain over to it.
//
// [SECTION] Helpers
// [SECTION] Running steps
// [SECTION] Registering steps
// [SECTION] Settling
// [SECTION] Constructor

#include "app/core/async/async.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

namespace {

// [SECTION] Helpers
constexpr const char* SUCCESS = "__success_callbacks";
constexpr const char* FAILURE = "__error_callbacks";
constexpr const char* FINALLY = "__finally_callbacks";

Value empty_array() { return vsl::array_create(0, Value{}); }

bool is_promise(const Value& v) {
    return app::is_struct(v.raw()) && vsl::instanceof(v).as_string() == "Promise";
}

// __exec of a list: one step runs, and its runner starts the next.
void exec(const Value& promise, const Value& list, const Value& value) {
    vsl::call_method(app::get_member(promise, "__exec"), list, value);
}

}  // namespace

// [SECTION] Running steps
VSL_SCRIPT(promise_exec) {
    const Value promise = app::self_value(self);
    const Value list = app::arg_value(argc, args, 0);
    const Value value = app::arg_value(argc, args, 1);
    if (is_promise(value)) {
        // Adoption: the other promise settles this one; the list waits.
        vsl::call_method(app::get_member(value, "next"), app::get_member(promise, "resolve"));
        vsl::call_method(app::get_member(value, "error"), app::get_member(promise, "reject"));
        return result;
    }
    if (!list.is_array() || vsl::array_length(list).to_real() <= 0) return result;
    const Value first = vsl::array_get(list, 0);
    vsl::array_delete(list, 0, 1);
    vsl::call_method(first, value);
    return result;
}

namespace {

// The runner of one step: its record holds the function, the promise's
// __exec and the lists as they were when the step was registered.
RValue& run_step(CInstance* self, RValue& result, int argc, RValue** args, const char* list) {
    const Value step = app::self_value(self);
    const Value returned = vsl::call_method(app::get_member(step, "func"), app::arg_value(argc, args, 0));
    vsl::call_method(app::get_member(step, "__exec"), app::get_member(step, list), returned);
    return result;
}

}  // namespace

VSL_SCRIPT(promise_step_success) { return run_step(self, result, argc, args, SUCCESS); }
VSL_SCRIPT(promise_step_error) { return run_step(self, result, argc, args, FAILURE); }
VSL_SCRIPT(promise_step_finally) { return run_step(self, result, argc, args, FINALLY); }

// The two halves of addCallback: (undefined, result) and (error).
VSL_SCRIPT(promise_callback_success) {
    vsl::call_method(app::get_member(app::self_value(self), "callback"), Value{}, app::arg_value(argc, args, 0));
    return result;
}
VSL_SCRIPT(promise_callback_error) {
    vsl::call_method(app::get_member(app::self_value(self), "callback"), app::arg_value(argc, args, 0));
    return result;
}

// [SECTION] Registering steps
namespace {

RValue& register_step(CInstance* self, RValue& result, int argc, RValue** args, const char* list,
                      TCompiledFunction runner) {
    const Value promise = app::self_value(self);
    const Value step = app::new_struct();
    app::set_member(step, "func", app::arg_value(argc, args, 0));
    app::set_member(step, "__exec", app::get_member(promise, "__exec"));
    app::set_member(step, SUCCESS, app::get_member(promise, SUCCESS));
    app::set_member(step, FAILURE, app::get_member(promise, FAILURE));
    app::set_member(step, FINALLY, app::get_member(promise, FINALLY));
    vsl::array_push(app::get_member(promise, list), vsl::method_value(runner, step));
    return app::give(result, promise);
}

}  // namespace

VSL_SCRIPT(promise_next) { return register_step(self, result, argc, args, SUCCESS, vsl_Script_promise_step_success); }
VSL_SCRIPT(promise_error) { return register_step(self, result, argc, args, FAILURE, vsl_Script_promise_step_error); }
VSL_SCRIPT(promise_and_finally) {
    return register_step(self, result, argc, args, FINALLY, vsl_Script_promise_step_finally);
}

VSL_SCRIPT(promise_add_callback) {
    const Value promise = app::self_value(self);
    const Value record = app::new_struct();
    app::set_member(record, "callback", app::arg_value(argc, args, 0));
    vsl::call_method(app::get_member(promise, "next"), vsl::method_value(vsl_Script_promise_callback_success, record));
    vsl::call_method(app::get_member(promise, "error"), vsl::method_value(vsl_Script_promise_callback_error, record));
    return result;
}

// [SECTION] Settling
VSL_SCRIPT(promise_resolve) {
    const Value promise = app::self_value(self);
    const Value value = app::arg_value(argc, args, 0);
    exec(promise, app::get_member(promise, SUCCESS), value);
    exec(promise, app::get_member(promise, FINALLY), value);
    return result;
}

VSL_SCRIPT(promise_reject) {
    const Value promise = app::self_value(self);
    const Value value = app::arg_value(argc, args, 0);
    // A new array: step records made earlier keep the old one.
    app::set_member(promise, SUCCESS, empty_array());
    exec(promise, app::get_member(promise, FAILURE), value);
    exec(promise, app::get_member(promise, FINALLY), value);
    return result;
}

// [SECTION] Constructor
VSL_CONSTRUCTOR(Promise) {
    const Value promise = app::self_value(self);
    app::set_member(promise, "context", app::arg_value(argc, args, 1));
    app::set_member(promise, SUCCESS, empty_array());
    app::set_member(promise, FAILURE, empty_array());
    app::set_member(promise, FINALLY, empty_array());
    app::set_member(promise, "__exec", vsl::method_value(vsl_Script_promise_exec, promise));
    app::set_member(promise, "resolve", vsl::method_value(vsl_Script_promise_resolve, promise));
    app::set_member(promise, "reject", vsl::method_value(vsl_Script_promise_reject, promise));
    app::set_member(promise, "next", vsl::method_value(vsl_Script_promise_next, promise));
    app::set_member(promise, "error", vsl::method_value(vsl_Script_promise_error, promise));
    app::set_member(promise, "andFinally", vsl::method_value(vsl_Script_promise_and_finally, promise));
    app::set_member(promise, "addCallback", vsl::method_value(vsl_Script_promise_add_callback, promise));
    vsl::call_method(app::arg_value(argc, args, 0), promise);
    return result;
}
