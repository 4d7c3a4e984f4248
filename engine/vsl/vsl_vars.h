#pragma once
// Reading and writing variables by their link, and calling another script of
// the application with the current self and other. Application code reaches
// globals and instance variables only through these, so JSON, the variable
// built-ins and the viewer see the same cells by name.
//
//     VSL_VAR(json_count);
//     vsl::set_global(vsl::vars::json_count, -1);
//     Value n = vsl::global(vsl::vars::json_count);
//     Value hex = vsl::run_script(vsl_Script_scr_dig_to_hex, 255);

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

namespace vsl {

// Undefined when the global has never been set.
Value global(const VariableLink& var);
void set_global(const VariableLink& var, const Arg& value);

// A member of an instance or struct (the global struct included); undefined
// when it has none.
Value member(ZBObjectBase* target, const VariableLink& var);
void set_member(ZBObjectBase* target, const VariableLink& var, const Arg& value);

// A built-in variable (event_type, current_time, object_index...) as the
// current self sees it; undefined for a name that is no built-in variable.
Value builtin(const VariableLink& var);

// The first instance of the named object, whose variables `object.name`
// reads and writes; null when the object or its instance does not exist.
ZBObjectBase* first_instance_of(const char* objectName);

// The instance with that id; null when none exists.
ZBObjectBase* instance_of_id(double id);

// Runs user event `number` of the instance with that id, as `with` on it
// would; nothing when no such instance exists.
void perform_user_event(double instance, int32_t number);

template <class... Args>
Value run_script(TCompiledFunction script, const Args&... args) {
    ArgPack<sizeof...(Args)> pack(args...);
    Value result;
    script(CurrentSelf(), CurrentOther(), *result.out(), pack.argc(), pack.pointers);
    return result;
}

// A script another area may provide; undefined, doing nothing, when none does.
template <class... Args>
Value run_script(ScriptLink& script, const Args&... args) {
    const TCompiledFunction function = script.function();
    if (function == nullptr) return Value{};
    return run_script(function, args...);
}

// A method value that runs `function` with `boundSelf` as self.
inline Value method_value(TCompiledFunction function, const Value& boundSelf) {
    Value out;
    MakeMethodValue(out.out(), function, KindOf(boundSelf.raw()) == VALUE_OBJECT ? boundSelf.raw().obj : nullptr);
    return out;
}

// Calls a method value (or a number naming a script or built-in) as a
// script would; a value that is not callable raises the runtime error.
template <class... Args>
Value call_method(const Value& method, const Args&... args) {
    constexpr size_t COUNT = sizeof...(Args);
    constexpr size_t SLOTS = COUNT > 0 ? COUNT : 1;
    [[maybe_unused]] RValue values[SLOTS];
    [[maybe_unused]] Value keep[SLOTS];
    RValue* pointers[SLOTS];
    size_t i = 0;
    ((detail::set_arg(values[i], keep[i], args), pointers[i] = &values[i], ++i), ...);
    Value result;
    CallMethodValue(CurrentSelf(), CurrentOther(), result.out(), static_cast<int32_t>(COUNT), method.raw(), pointers);
    return result;
}

// `new constructor(args...)`: a fresh struct as self, returned after the
// constructor ran.
template <class... Args>
Value construct(TCompiledFunction constructor, const Args&... args) {
    constexpr size_t COUNT = sizeof...(Args);
    constexpr size_t SLOTS = COUNT > 0 ? COUNT : 1;
    [[maybe_unused]] RValue values[SLOTS];
    [[maybe_unused]] Value keep[SLOTS];
    RValue* pointers[SLOTS];
    size_t i = 0;
    ((detail::set_arg(values[i], keep[i], args), pointers[i] = &values[i], ++i), ...);
    Value made;
    ZBObjectBase* obj = SetStructValue(made.out());
    Value ignored;
    constructor(reinterpret_cast<CInstance*>(obj), CurrentOther(), *ignored.out(), static_cast<int>(COUNT), pointers);
    return made;
}

}  // namespace vsl
