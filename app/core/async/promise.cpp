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
    return app::is_struct(v.raw()) && app::text_of(vsl::instanceof(v).raw()) == "Promise";
}

// __exec of a list: one step runs, and its runner starts the next.
void exec(const Value& promise, const Value& list, const Value& value) {
    vsl::call_method(promise.member("__exec"), list, value);
}

}  // namespace

// [SECTION] Running steps
VSL_SCRIPT(promise_exec) {
    const Value promise = app::self_value(self);
    const Value list = app::arg_value(argc, args, 0);
    const Value value = app::arg_value(argc, args, 1);
    if (is_promise(value)) {
        // Adoption: the other promise settles this one; the list waits.
        vsl::call_method(value.member("next"), promise.member("resolve"));
        vsl::call_method(value.member("error"), promise.member("reject"));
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
    const Value returned = vsl::call_method(step.member("func"), app::arg_value(argc, args, 0));
    vsl::call_method(step.member("__exec"), step.member(list), returned);
    return result;
}

}  // namespace

VSL_SCRIPT(promise_step_success) { return run_step(self, result, argc, args, SUCCESS); }
VSL_SCRIPT(promise_step_error) { return run_step(self, result, argc, args, FAILURE); }
VSL_SCRIPT(promise_step_finally) { return run_step(self, result, argc, args, FINALLY); }

// The two halves of addCallback: (undefined, result) and (error).
VSL_SCRIPT(promise_callback_success) {
    vsl::call_method(app::self_value(self).member("callback"), Value{}, app::arg_value(argc, args, 0));
    return result;
}
VSL_SCRIPT(promise_callback_error) {
    vsl::call_method(app::self_value(self).member("callback"), app::arg_value(argc, args, 0));
    return result;
}

// [SECTION] Registering steps
namespace {

RValue& register_step(CInstance* self, RValue& result, int argc, RValue** args, const char* list,
                      TCompiledFunction runner) {
    const Value promise = app::self_value(self);
    const Value step = app::new_struct();
    step.set_member("func", app::arg_value(argc, args, 0));
    step.set_member("__exec", promise.member("__exec"));
    step.set_member(SUCCESS, promise.member(SUCCESS));
    step.set_member(FAILURE, promise.member(FAILURE));
    step.set_member(FINALLY, promise.member(FINALLY));
    vsl::array_push(promise.member(list), vsl::method_value(runner, step));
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
    record.set_member("callback", app::arg_value(argc, args, 0));
    vsl::call_method(promise.member("next"), vsl::method_value(vsl_Script_promise_callback_success, record));
    vsl::call_method(promise.member("error"), vsl::method_value(vsl_Script_promise_callback_error, record));
    return result;
}

// [SECTION] Settling
VSL_SCRIPT(promise_resolve) {
    const Value promise = app::self_value(self);
    const Value value = app::arg_value(argc, args, 0);
    exec(promise, promise.member(SUCCESS), value);
    exec(promise, promise.member(FINALLY), value);
    return result;
}

VSL_SCRIPT(promise_reject) {
    const Value promise = app::self_value(self);
    const Value value = app::arg_value(argc, args, 0);
    // A new array: step records made earlier keep the old one.
    promise.set_member(SUCCESS, empty_array());
    exec(promise, promise.member(FAILURE), value);
    exec(promise, promise.member(FINALLY), value);
    return result;
}

// [SECTION] Constructor
VSL_CONSTRUCTOR(Promise) {
    const Value promise = app::self_value(self);
    promise.set_member("context", app::arg_value(argc, args, 1));
    promise.set_member(SUCCESS, empty_array());
    promise.set_member(FAILURE, empty_array());
    promise.set_member(FINALLY, empty_array());
    promise.set_member("__exec", vsl::method_value(vsl_Script_promise_exec, promise));
    promise.set_member("resolve", vsl::method_value(vsl_Script_promise_resolve, promise));
    promise.set_member("reject", vsl::method_value(vsl_Script_promise_reject, promise));
    promise.set_member("next", vsl::method_value(vsl_Script_promise_next, promise));
    promise.set_member("error", vsl::method_value(vsl_Script_promise_error, promise));
    promise.set_member("andFinally", vsl::method_value(vsl_Script_promise_and_finally, promise));
    promise.set_member("addCallback", vsl::method_value(vsl_Script_promise_add_callback, promise));
    vsl::call_method(app::arg_value(argc, args, 0), promise);
    return result;
}
